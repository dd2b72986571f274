// The bench's refresh of the globals it shows itself and of the Main page's page and graph-source
// buttons on a page switch and when the EQ page's master switch is flipped.
#include "pages_fixture.h"

#include "params/settings_table.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_kp_graph.h"

#include <functional>
#include <string>

namespace
{
const std::string k_main_skin = std::string(k_page_skin) + R"(
<image id="BUTTONS" file="strip.png" sections="12"/>
<button id="FLOW_INPUT"><position x="10" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_PEQ"><position x="40" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_COMP"><position x="70" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_FM_OUT"><position x="100" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_FM_PLEX"><position x="130" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_SYSTEM"><position x="160" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_TEST"><position x="190" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_TEST_B"><position x="220" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="FLOW_TEST_C"><position x="250" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="GRAPH_INPUT"><position x="280" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<button id="GRAPH_PDOUT"><position x="310" y="300" w="20" h="20"/><bitmap image="BUTTONS"/></button>
<checkbox id="GRAPH_VIEW_LR"><position x="340" y="300" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<checkbox id="GRAPH_VIEW_OSCOPE"><position x="370" y="300" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<knob id="HDPN_KNOB"><position x="400" y="300" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<checkbox id="CNTRL_SYSTEM_FOLLOW"><position x="430" y="300" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
)";

class MainRefresh : public testing::Test
{
protected:
    // The world is declared before the bench, so it is destroyed after it. The bench writes its
    // current page and spectrum range to the world's ini when it goes, so the ini must still exist
    // then.
    tcPagesWorld world{k_main_skin.c_str()};
    std::unique_ptr<tcTestKP8Bench> bench;

    void SetUp() override
    {
        // The strip has to be written before build loads the skin. The final take empties the
        // change log, so that changes recorded while building don't count against a test.
        world.skin.write_strip("strip.png", 20, 20, 12, false);
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        tcChangeLog::take();
    }
    // A missing name records a failure but still returns null, which state and checked would
    // dereference. They may therefore be asked only for names the skin declares, and for objects
    // of the type they cast to.
    tcGuiObject* object(const char* name)
    {
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o) << name;
        return o;
    }
    int state(const char* name) { return static_cast<tcGuiButton*>(object(name))->state; }
    bool checked(const char* name) { return static_cast<tcGuiCheckBox*>(object(name))->checked; }
    // The states of the page buttons, in the order Input, PEQ, Comp, FM out, FM plex, System.
    std::vector<int> page_states()
    {
        std::vector<int> s;
        for (const char* n :
             {"FLOW_INPUT", "FLOW_PEQ", "FLOW_COMP", "FLOW_FM_OUT", "FLOW_FM_PLEX", "FLOW_SYSTEM"})
            s.push_back(state(n));
        return s;
    }
};

TEST_F(MainRefresh, TheBenchShowsItsOwnGlobalsAndNeverWritesThemBack)
{
    // With positions 0 to 36 one step is 1 dB and the position is the level plus 18: -18 dB gives
    // 0, -3 dB gives 15 and 18 dB gives 36.
    bench->page_main->set_knob_range(1037, 0, 36);
    tcGuiKpGraph* graph = bench->main_graph();
    ASSERT_TRUE(graph);
    auto knob = [&] { return static_cast<tcGuiKnob*>(object("HDPN_KNOB"))->value; };
    // The cases share one bench and run in order. The stream case with 0 follows the one with 3,
    // so it also proves that source, channel and buttons move back.
    const struct
    {
        const char* what;
        u16 id;
        std::function<void()> receive;
        std::function<void()> expect;
    } cases[] = {
        {"follow on", GLOBAL_ID_SYS_FOLLOW, [&] { world.globals->set_bool(GLOBAL_ID_SYS_FOLLOW, true, 3); },
         [&] { EXPECT_TRUE(checked("CNTRL_SYSTEM_FOLLOW")); }},
        {"scope on", GLOBAL_ID_OSCOPE, [&] { world.globals->set_bool(GLOBAL_ID_OSCOPE, true, 3); },
         [&] { EXPECT_TRUE(checked("GRAPH_VIEW_OSCOPE")); }},
        {"processed, right", GLOBAL_ID_MAP_STREAM,
         [&] { world.globals->set_int(GLOBAL_ID_MAP_STREAM, 3, 3); },
         [&]
         {
             // Stream 3 is 2 + 1: the 2 selects the processed signal and the 1 the right channel.
             // The two source buttons are exclusive, so one is raised as the other drops.
             EXPECT_TRUE(bench->graph_source);
             EXPECT_EQ(1, graph->channel);
             EXPECT_EQ(1u, bench->page_main->graph_lr);
             EXPECT_EQ(0, state("GRAPH_INPUT"));
             EXPECT_EQ(1, state("GRAPH_PDOUT"));
             EXPECT_TRUE(checked("GRAPH_VIEW_LR"));
         }},
        {"input, left", GLOBAL_ID_MAP_STREAM, [&] { world.globals->set_int(GLOBAL_ID_MAP_STREAM, 0, 3); },
         [&]
         {
             EXPECT_FALSE(bench->graph_source);
             EXPECT_EQ(0, graph->channel);
             EXPECT_EQ(1, state("GRAPH_INPUT"));
             EXPECT_EQ(0, state("GRAPH_PDOUT"));
             EXPECT_FALSE(checked("GRAPH_VIEW_LR"));
         }},
        {"headphones -18 dB", GLOBAL_ID_HDPN_LEVEL,
         [&] { world.globals->set_float(GLOBAL_ID_HDPN_LEVEL, -18.0f, 3); }, [&] { EXPECT_EQ(0, knob()); }},
        {"headphones -3 dB", GLOBAL_ID_HDPN_LEVEL,
         [&] { world.globals->set_float(GLOBAL_ID_HDPN_LEVEL, -3.0f, 3); }, [&] { EXPECT_EQ(15, knob()); }},
        {"headphones 18 dB", GLOBAL_ID_HDPN_LEVEL,
         [&] { world.globals->set_float(GLOBAL_ID_HDPN_LEVEL, 18.0f, 3); }, [&] { EXPECT_EQ(36, knob()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The value goes in first and is then announced by id alone, so the refresh has to read
        // the current global itself.
        c.receive();
        bench->broadcast_global_changed(c.id);
        c.expect();
        // Draining the log in each case ties a stray write to the case that caused it. A control
        // that wrote its value back while being refreshed would leave an entry with a source other
        // than the device.
        for (const tsChange& change : tcChangeLog::take())
            EXPECT_EQ(CHANGE_SRC_DEVICE, change.source) << change;
    }
}

// The expected numbers combine two facts: 2 is added when the block is out and 1 when the page is
// shown. So 0 is in and hidden, 1 in and shown, 2 out and hidden, 3 out and shown. System stays in
// the 2 and 3 pair throughout.
TEST_F(MainRefresh, APageSwitchShowsWhichPageIsShownAndWhichBlocksAreIn)
{
    SETTINGS* live = world.settings();
    live->set_bool(VALUE_ID_AGC_IN, false, 3);
    live->set_bool(VALUE_ID_COMP_IN, true, 3);
    live->set_bool(VALUE_ID_PEQ_MSTR_IN, false, 3);
    live->set_bool(VALUE_ID_OUT_LIM_ENABLE, true, 3);
    bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
    // The compressor button reads 1 although AGC is out, so the compressor setting being in is
    // enough for it. FM out reads 0 because the output limiter is enabled while its page is
    // hidden.
    EXPECT_EQ((std::vector<int>{2, 2, 1, 0, 0, 2}), page_states());
    bench->set_page(tcKP8Bench::PAGE_PARAMETRIC);
    EXPECT_EQ((std::vector<int>{2, 3, 0, 0, 0, 2}), page_states());
    live->set_bool(VALUE_ID_PEQ_MSTR_IN, true, 3);
    live->set_bool(VALUE_ID_OUT_LIM_ENABLE, false, 3);
    // No page switch happens here, so the refresh alone must pick up both settings: PEQ goes from
    // 3 to 1 and FM out from 0 to 2.
    bench->refresh_main();
    EXPECT_EQ((std::vector<int>{2, 1, 0, 2, 0, 2}), page_states());
    bench->set_page(3); // no such page: the System page
    EXPECT_EQ((std::vector<int>{2, 0, 0, 2, 0, 3}), page_states());

    // The test page buttons only with the factory switch.
    for (const char* n : {"FLOW_TEST", "FLOW_TEST_B", "FLOW_TEST_C"})
        EXPECT_FALSE(object(n)->visible) << n;
    // The switch is written after the build and takes effect at the next page switch, so it is
    // read again there and no rebuild is needed.
    world.ini->set_bool("FACTORY", "KTEST02", true);
    bench->set_page(tcKP8Bench::PAGE_TEST_B);
    EXPECT_EQ(tcKP8Bench::PAGE_TEST_B, bench->current_page);
    for (const char* n : {"FLOW_TEST", "FLOW_TEST_B", "FLOW_TEST_C"})
        EXPECT_TRUE(object(n)->visible) << n;
    EXPECT_EQ(3, state("FLOW_TEST_B"));
    EXPECT_EQ(2, state("FLOW_TEST"));
    // The log still holds everything since SetUp, so this covers each page switch and refresh
    // above: none of them may record an edit.
    for (const tsChange& change : tcChangeLog::take())
        EXPECT_EQ(CHANGE_SRC_DEVICE, change.source) << change;
}

TEST_F(MainRefresh, TheEqMasterSwitchMovesThePeqButton)
{
    world.settings()->set_bool(VALUE_ID_PEQ_MSTR_IN, true, CHANGE_SRC_DEVICE);
    bench->set_page(tcKP8Bench::PAGE_PARAMETRIC);
    ASSERT_EQ(1, state("FLOW_PEQ")); // block in, page shown
    // The log is emptied so that the exact comparison in the loop sees nothing but the flip
    // itself.
    tcChangeLog::take();
    const struct
    {
        int value, button;
    } k_flips[] = {{0, 3}, {1, 1}}; // block out, then in again
    for (const auto& f : k_flips)
    {
        // The page's handler is called directly with the control id, without a click on the
        // widget. The check box and the PEQ button must therefore follow from the handling of the
        // change.
        bench->page_parametric->on_checkbox(6022, f.value);
        EXPECT_EQ(f.button, state("FLOW_PEQ")) << f.value;
        EXPECT_EQ(f.value != 0, checked("CNTRL_PEQ_ENABLE"));
        // Comparing the whole log demands exactly one edit per flip. An extra entry from
        // refreshing the button or the check box would fail here.
        EXPECT_EQ((std::vector<tsChange>{{'s', VALUE_ID_PEQ_MSTR_IN, 0, CHANGE_SRC_EDIT}}), tcChangeLog::take());
    }
}
} // namespace
