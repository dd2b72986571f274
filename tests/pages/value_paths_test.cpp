// Value paths of a page: user input writes the bound parameter once as an edit, a refresh from
// the stores only moves the widgets, typed numbers are parsed and limited before conversion.
#include "pages_fixture.h"

#include "params/settings_table.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_slider.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Each id here has to match a name in k_controls, because the page finds its widgets by that name.
// The two lists and the binding tables below must change together.
const char* const k_value_skin = R"(
<image id="BKGRND" file="bg.png"/>
<image id="STRIP" file="strip.png" sections="6"/>
<knob id="V_KNOB"><position x="10" y="10" w="20" h="20"/><bitmap kimage="STRIP"/></knob>
<display id="V_KNOB_DSPY"><position x="40" y="10" w="60" h="20"/></display>
<slider id="V_SLIDER"><position x="110" y="10" w="20" h="60"/><bitmap rail="STRIP" thumb="STRIP"/></slider>
<display id="V_SLIDER_DSPY"><position x="140" y="10" w="60" h="20"/></display>
<checkbox id="V_CHECK"><position x="210" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<checkbox id="V_GCHECK"><position x="240" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
<combo id="V_LIST"><position x="270" y="10" w="60" h="20"/></combo>
<combo id="V_STEP"><position x="340" y="10" w="60" h="20"/></combo>
<knombo id="V_KNOMBO"><position x="410" y="10" w="20" h="20"/><bitmap kimage="STRIP"/></knombo>
<display id="V_KNOMBO_DSPY"><position x="440" y="10" w="60" h="20"/></display>
<knombo id="V_GKNOMBO"><position x="510" y="10" w="20" h="20"/><bitmap kimage="STRIP"/></knombo>
<checkbox id="V_NONE"><position x="540" y="10" w="20" h="20"/><bitmap image="STRIP"/></checkbox>
)";

// Numbering starts at 1, which leaves 0 free as the end row of k_controls and as the "no display"
// entry in k_knombos.
enum
{
    ID_KNOB = 1,
    ID_KNOB_DSPY,
    ID_SLIDER,
    ID_SLIDER_DSPY,
    ID_CHECK,
    ID_GCHECK,
    ID_LIST,
    ID_STEP,
    ID_KNOMBO,
    ID_KNOMBO_DSPY,
    ID_GKNOMBO,
    ID_NONE,
};

const tsControlDef k_controls[] = {
    {ID_KNOB, "V_KNOB"},
    {ID_KNOB_DSPY, "V_KNOB_DSPY"},
    {ID_SLIDER, "V_SLIDER"},
    {ID_SLIDER_DSPY, "V_SLIDER_DSPY"},
    {ID_CHECK, "V_CHECK"},
    {ID_GCHECK, "V_GCHECK"},
    {ID_LIST, "V_LIST"},
    {ID_STEP, "V_STEP"},
    {ID_KNOMBO, "V_KNOMBO"},
    {ID_KNOMBO_DSPY, "V_KNOMBO_DSPY"},
    {ID_GKNOMBO, "V_GKNOMBO"},
    {ID_NONE, "V_NONE"},
    {0, nullptr},
};
// The second column holds a setting id and the third a global id, with 0 for none. ID_NONE has
// neither, so input on it has no store to write to. The row with -1 ends the table.
const tsSwitchBinding k_switches[] = {
    {ID_CHECK, VALUE_ID_AGC_IN, 0},
    {ID_GCHECK, 0, GLOBAL_ID_INPUT_FOVER},
    {ID_NONE, 0, 0},
    {-1, 0, 0},
};
// Both combos, and the first knombo below, are bound to the same setting. A write through one of
// them therefore changes the starting value for the next, which the order of the test cases relies
// on.
const tsComboBinding k_combos[] = {
    {ID_LIST, VALUE_ID_FM_BS412_REL, COMBO_MODE_LIST, nullptr},
    {ID_STEP, VALUE_ID_FM_BS412_REL, COMBO_MODE_USER, "Src"},
    {-1, 0, 0, nullptr},
};
// A float setting on a knob, an int global on a slider.
const tsKnobBinding k_knobs[] = {
    {ID_KNOB, ID_KNOB_DSPY, VALUE_ID_INPUT_ANA_GAIN_L, "dB"},
    {ID_SLIDER, ID_SLIDER_DSPY, GLOBAL_ID_TEST_LEVEL, nullptr},
    {-1, 0, 0, nullptr},
};
// The setting and the global again have a column each. ID_GKNOMBO has 0 for its display, so this
// row also covers a knombo without one.
const tsKnomboBinding k_knombos[] = {
    {ID_KNOMBO, ID_KNOMBO_DSPY, VALUE_ID_FM_BS412_REL, 0},
    {ID_GKNOMBO, 0, 0, GLOBAL_ID_TEST_FREQ},
    {-1, 0, 0, 0},
};

// A small page that binds one widget of each kind through the four tables, so the tests can drive
// the real binding code without any of the product's pages.
class tcValuePage : public tcControlGroup
{
public:
    // Collects the control ids handed to fill_combo_list, so a test can tell which combos asked
    // for their items.
    QStringList filled;
    explicit tcValuePage(tcKPBench* b) : tcControlGroup(b, k_controls, "FLOW_VALUES")
    {
        // The items first: binding shows the stored values on them.
        for (int id : {ID_KNOMBO, ID_GKNOMBO})
        {
            // The cast is unchecked and the pointer is used at once, so both ids must exist in the
            // skin as knombos.
            auto* k = static_cast<tcGuiKnombo*>(find_knombo(id));
            // Five items give the indexes 0 to 4. On the setting, which starts at 1, index 4
            // stands for the value 5; on the global the index is the value itself.
            for (const char* item : {"Item 0", "Item 1", "Item 2", "Item 3", "Item 4"})
                k->items.append(tcString(item));
        }
        bind(k_switches, k_combos, k_knobs, k_knombos);
        refresh_all(); // as the pages do once bound
    }
    // A virtual call made from the constructor body above already reaches this override, because
    // the object is a tcValuePage by then and filled has been constructed.
    void fill_combo_list(const tsComboBinding* row) override
    {
        filled << QString::number(row->ctrl_id);
        set_combo_items(row->ctrl_id, {"A", "B", "C", "D", "E"});
    }
};

// Builds a fresh world, bench and page for each test. Tests act on the widgets or on the stores,
// then compare the other side and the change log.
class ValuePaths : public testing::Test
{
protected:
    // Declared before the bench, so it is destroyed after it and outlives everything the bench
    // built from it.
    tcPagesWorld world{k_value_skin};
    std::unique_ptr<tcTestKP8Bench> bench = world.make_bench();
    tcValuePage* page = nullptr; // the bench's, so its fan-out reaches it
    // Borrowed from the world, and null until SetUp has run.
    SETTINGS* live = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(0, bench->build());
        live = world.settings();
        // Stored before the page is made, so that binding already finds the value 2 and shows item
        // 1.
        live->set_int(VALUE_ID_FM_BS412_REL, 2, CHANGE_SRC_DEVICE); // item 1 of 1..9
        page = new tcValuePage(bench.get());
        bench->groups.append(page);
        page->show_group(true);
        // Taking the log also empties it. The write above and whatever building and showing the
        // page logged are dropped here, so each test starts with an empty log.
        tcChangeLog::take();
    }
    // The caller vouches for the type: T must be the class of the widget behind the id, and the id
    // must be in k_controls, since nothing checks the cast or a null result.
    template <class T> T* widget(int id) { return static_cast<T*>(page->find_control(id)); }
    tcString display_text(int id) { return widget<tcGuiDisplay>(id)->text; }
};

// The log expected after exactly one user edit. The store is 's' for a setting and 'g' for a
// global.
std::vector<tsChange> edit(char store, u16 id)
{
    return {{store, id, 0, CHANGE_SRC_EDIT}};
}

TEST_F(ValuePaths, BindSetsTheWidgetsUpFromTheStoresWithoutWriting)
{
    // The knob works in raw steps, not in dB, so its range and position are compared with the raw
    // values while the display gets the formatted text.
    EXPECT_EQ((int)live->get_raw_min(VALUE_ID_INPUT_ANA_GAIN_L), widget<tcGuiKnob>(ID_KNOB)->min_value);
    EXPECT_EQ((int)live->get_raw_max(VALUE_ID_INPUT_ANA_GAIN_L), widget<tcGuiKnob>(ID_KNOB)->max_value);
    EXPECT_EQ((int)live->get_raw(VALUE_ID_INPUT_ANA_GAIN_L), widget<tcGuiKnob>(ID_KNOB)->value);
    EXPECT_EQ(live->get_text(VALUE_ID_INPUT_ANA_GAIN_L), display_text(ID_KNOB_DSPY));
    EXPECT_TRUE(widget<tcGuiDisplay>(ID_KNOB_DSPY)->editable);
    EXPECT_EQ(tcString("dB"), widget<tcGuiDisplay>(ID_KNOB_DSPY)->units);
    EXPECT_FALSE(widget<tcGuiDisplay>(ID_SLIDER_DSPY)->editable); // no units
    EXPECT_EQ(100, widget<tcGuiSlider>(ID_SLIDER)->max_value);
    // Nothing in the fixture sets this global, so 25 is the level a new world starts with.
    EXPECT_EQ(25, widget<tcGuiSlider>(ID_SLIDER)->value);

    auto* list = widget<tcGuiCombo>(ID_LIST);
    EXPECT_EQ(COMBO_DROP, list->type);
    EXPECT_FALSE(list->editable);
    EXPECT_EQ(QStringList({QString::number(ID_LIST)}), page->filled); // the page fills list combos only
    auto* step = widget<tcGuiCombo>(ID_STEP);
    EXPECT_EQ(COMBO_USER, step->type);
    EXPECT_TRUE(step->reverse);
    EXPECT_TRUE(step->editable);
    EXPECT_EQ(tcString("Src"), step->units);
    EXPECT_TRUE(tcChangeLog::take().empty());
}

// Calls the callbacks the binding installed on the widgets, with the context stored beside them,
// in place of mouse and keyboard input. Each kind of input is sent twice where a repeat makes
// sense: the first must log one edit, the second nothing.
TEST_F(ValuePaths, EveryKindOfInputWritesOnceAsAnEditAndAnUnchangedValueNotAtAll)
{
    auto knob = [&](int id, int v)
    {
        auto* k = widget<tcGuiKnob>(id);
        k->value_cb(k->cb_context, id, v);
    };
    auto slider = [&](int v)
    {
        auto* s = widget<tcGuiSlider>(ID_SLIDER);
        s->value_cb(s->cb_context, ID_SLIDER, v);
    };
    auto check = [&](int id, int v)
    {
        auto* c = widget<tcGuiCheckBox>(id);
        c->value_cb(c->cb_context, id, v);
    };
    auto combo = [&](int id, int v)
    {
        auto* c = widget<tcGuiCombo>(id);
        c->select_cb(c->cb_context, id, v);
    };
    auto combo_text = [&](const char* t)
    {
        auto* c = widget<tcGuiCombo>(ID_STEP);
        c->text_cb(c->cb_context, ID_STEP, t);
    };
    auto typed = [&](int id, const char* t)
    {
        auto* d = widget<tcGuiDisplay>(id);
        d->text_cb(d->cb_context, id, t);
    };
    auto knombo = [&](int id, int v)
    {
        auto* k = widget<tcGuiKnombo>(id);
        k->commit_cb(k->cb_context, id, v);
    };
    // Read once, before the cases run. Both knob cases then send the same gain + 3; reading it
    // again inside the case would turn the repeat into another change.
    const u32 gain = live->get_raw(VALUE_ID_INPUT_ANA_GAIN_L);
    // The cases share one store, so their order matters and each "again" row depends on the row
    // before it. The shared setting starts at 2, item 3 of the list makes it 4, the step lowers
    // it, the typed "1" makes it 1 and item 4 of the knombo makes it 5.
    const struct
    {
        const char* what;
        // Run later, in the loop, so arguments that read the store see it as it is then. The first
        // check box case sends the opposite of the stored state, and the repeat sends the state
        // just written.
        std::function<void()> input;
        std::vector<tsChange> writes;
    } cases[] = {
        {"knob", [&] { knob(ID_KNOB, gain + 3); }, edit('s', VALUE_ID_INPUT_ANA_GAIN_L)},
        {"knob again", [&] { knob(ID_KNOB, gain + 3); }, {}},
        {"typed into its display", [&] { typed(ID_KNOB_DSPY, "-3.5"); },
         edit('s', VALUE_ID_INPUT_ANA_GAIN_L)},
        {"typed again", [&] { typed(ID_KNOB_DSPY, "-3.5"); }, {}},
        {"slider on a global", [&] { slider(40); }, edit('g', GLOBAL_ID_TEST_LEVEL)},
        {"slider again", [&] { slider(40); }, {}},
        {"check box", [&] { check(ID_CHECK, !live->get_bool(VALUE_ID_AGC_IN)); }, edit('s', VALUE_ID_AGC_IN)},
        {"check box again", [&] { check(ID_CHECK, live->get_bool(VALUE_ID_AGC_IN)); }, {}},
        {"check box on a global", [&] { check(ID_GCHECK, 1); }, edit('g', GLOBAL_ID_INPUT_FOVER)},
        {"check box on a global again", [&] { check(ID_GCHECK, 1); }, {}},
        {"check box bound to nothing", [&] { check(ID_NONE, 1); }, {}},
        {"list combo", [&] { combo(ID_LIST, 3); }, edit('s', VALUE_ID_FM_BS412_REL)},
        {"list combo again", [&] { combo(ID_LIST, 3); }, {}},
        {"stepping combo", [&] { combo(ID_STEP, -1); }, edit('s', VALUE_ID_FM_BS412_REL)},
        {"typed into the stepping combo", [&] { combo_text("1"); }, edit('s', VALUE_ID_FM_BS412_REL)},
        {"typed again", [&] { combo_text("1"); }, {}},
        {"knombo", [&] { knombo(ID_KNOMBO, 4); }, edit('s', VALUE_ID_FM_BS412_REL)},
        {"knombo again", [&] { knombo(ID_KNOMBO, 4); }, {}},
        {"knombo on a global", [&] { knombo(ID_GKNOMBO, 2); }, edit('g', GLOBAL_ID_TEST_FREQ)},
        {"knombo on a global again", [&] { knombo(ID_GKNOMBO, 2); }, {}},
    };
    for (const auto& c : cases)
    {
        c.input();
        // Taking the log per case keeps the writes of one input from being counted for the next.
        EXPECT_EQ(c.writes, tcChangeLog::take()) << c.what;
    }
    // The widgets show what was written.
    EXPECT_EQ(live->get_text(VALUE_ID_INPUT_ANA_GAIN_L), display_text(ID_KNOB_DSPY));
    // The last gain was typed into the display, so the knob can only match if input on one widget
    // of a pair also moves the other.
    EXPECT_EQ((int)live->get_raw(VALUE_ID_INPUT_ANA_GAIN_L), widget<tcGuiKnob>(ID_KNOB)->value);
    EXPECT_EQ(40u, world.globals->get_int(GLOBAL_ID_TEST_LEVEL));
    EXPECT_EQ(world.globals->get_text(GLOBAL_ID_TEST_LEVEL), display_text(ID_SLIDER_DSPY));
    EXPECT_EQ(5u, live->get_int(VALUE_ID_FM_BS412_REL)); // item 4
    // Index 2 is stored as 2 here, without the offset of one that the setting bound to the other
    // knombo has.
    EXPECT_EQ(2u, world.globals->get_int(GLOBAL_ID_TEST_FREQ));
    EXPECT_TRUE(widget<tcGuiCheckBox>(ID_NONE)->checked); // the picture alone
}

TEST_F(ValuePaths, AStepBelowZeroStopsAtTheMinimum)
{
    // Puts the setting on its lowest value. The log is emptied next, so what it holds at the end
    // can come from the two steps alone.
    live->set_int(VALUE_ID_FM_BS412_REL, 1, CHANGE_SRC_DEVICE);
    tcChangeLog::take();
    auto* c = widget<tcGuiCombo>(ID_STEP);
    c->select_cb(c->cb_context, ID_STEP, -1);
    c->select_cb(c->cb_context, ID_STEP, -1);
    EXPECT_EQ(1u, live->get_int(VALUE_ID_FM_BS412_REL));
    EXPECT_TRUE(tcChangeLog::take().empty());
    // The combo must still show the text of the stored value, not of the refused one.
    EXPECT_EQ(live->get_text(VALUE_ID_FM_BS412_REL), c->user_text);
}

TEST_F(ValuePaths, AKnomboPreviewWarnsUntilItIsCommitted)
{
    auto* k = widget<tcGuiKnombo>(ID_KNOMBO);
    auto* d = widget<tcGuiDisplay>(ID_KNOMBO_DSPY);
    // The stored value 2 less the minimum of 1 gives index 1.
    EXPECT_EQ(1, k->committed); // bound at the stored value
    EXPECT_EQ(tcString("Item 1"), d->text);
    // The preview moves relative to the committed index: 1 + 2 gives item 3. The display follows
    // it and shows error state 2 as long as the store does not agree.
    k->step_preview(2);
    EXPECT_EQ(tcString("Item 3"), d->text);
    EXPECT_EQ(2, d->error_state);
    EXPECT_EQ(2u, live->get_int(VALUE_ID_FM_BS412_REL)); // a preview writes nothing
    EXPECT_TRUE(tcChangeLog::take().empty());
    // Commits the item already on show. Index 3 is stored as 3 + 1 = 4, and the error state goes
    // back to 0.
    k->set_index(3, true);
    EXPECT_EQ(4u, live->get_int(VALUE_ID_FM_BS412_REL));
    EXPECT_EQ(0, d->error_state);
    EXPECT_EQ(edit('s', VALUE_ID_FM_BS412_REL), tcChangeLog::take());
}

// What the processor sends moves the widgets on the main window's refresh, and the refresh
// never writes: nothing is marked to go back.
TEST_F(ValuePaths, ReceivedValuesMoveTheWidgetsAndAreNeverSentBack)
{
    // The value has to differ from the one the knob shows at the start, or the check after the
    // broadcast for slot 1 would prove nothing.
    const u32 gain = live->get_raw_min(VALUE_ID_INPUT_ANA_GAIN_L) + 7;
    live->set_raw(VALUE_ID_INPUT_ANA_GAIN_L, gain, CHANGE_SRC_DEVICE);
    live->set_bool(VALUE_ID_AGC_IN, !live->get_bool(VALUE_ID_AGC_IN), CHANGE_SRC_DEVICE);
    live->set_int(VALUE_ID_FM_BS412_REL, 3, CHANGE_SRC_DEVICE);
    world.globals->set_int(GLOBAL_ID_TEST_LEVEL, 77, CHANGE_SRC_DEVICE);
    world.globals->set_bool(GLOBAL_ID_INPUT_FOVER, true, CHANGE_SRC_DEVICE);
    world.globals->set_int(GLOBAL_ID_TEST_FREQ, 3, CHANGE_SRC_DEVICE);
    // The log serves twice: emptied here, it will show any write made by a refresh, and its
    // entries say which ids to broadcast. It must hold all six writes, or some widget would not be
    // told of its new value.
    const std::vector<tsChange> received = tcChangeLog::take();
    ASSERT_EQ(6u, received.size());

    // A live slot other than the active one changes nothing.
    for (const tsChange& c : received)
        if (c.store == 's') bench->broadcast_setting_changed(c.id, 1);
    EXPECT_NE((int)gain, widget<tcGuiKnob>(ID_KNOB)->value);

    // Slot 0 is the active one, so the same ids now reach the widgets. Globals have no slot and go
    // out by their own call.
    for (const tsChange& c : received)
    {
        if (c.store == 's')
            bench->broadcast_setting_changed(c.id, 0);
        else
            bench->broadcast_global_changed(c.id);
    }
    EXPECT_EQ((int)gain, widget<tcGuiKnob>(ID_KNOB)->value);
    EXPECT_EQ(live->get_text(VALUE_ID_INPUT_ANA_GAIN_L), display_text(ID_KNOB_DSPY));
    EXPECT_EQ(live->get_bool(VALUE_ID_AGC_IN), widget<tcGuiCheckBox>(ID_CHECK)->checked);
    // The received 3 is item 2 in the list and in the knombo, while the global's 3 further down is
    // item 3.
    EXPECT_EQ(2, widget<tcGuiCombo>(ID_LIST)->selected);
    EXPECT_EQ(2, widget<tcGuiKnombo>(ID_KNOMBO)->committed);
    EXPECT_EQ(77, widget<tcGuiSlider>(ID_SLIDER)->value);
    EXPECT_TRUE(widget<tcGuiCheckBox>(ID_GCHECK)->checked);
    EXPECT_EQ(3, widget<tcGuiKnombo>(ID_GKNOMBO)->committed);

    page->refresh_all();
    bench->set_page(tcKP8Bench::PAGE_SYSTEM); // the bench's own pages refresh too
    EXPECT_TRUE(tcChangeLog::take().empty());
}

// The processor streams values in while the screen refreshes: a refresh that wrote back what it
// had just read would now and then overwrite a newer value and mark the stale one for sending.
TEST_F(ValuePaths, ARefreshRacingTheReceiveThreadMarksNothing)
{
    // Read before the thread starts; the receiver adds 0 to 49 to it.
    const u32 lo = live->get_raw_min(VALUE_ID_INPUT_ANA_GAIN_L);
    std::atomic<bool> done{false};
    std::thread receiver(
        [&]
        {
            for (int i = 0; i < 20000; i++)
            {
                live->set_raw(VALUE_ID_INPUT_ANA_GAIN_L, lo + (u32)(i % 50), CHANGE_SRC_DEVICE);
                live->set_bool(VALUE_ID_AGC_IN, i & 1, CHANGE_SRC_DEVICE);
                // 0 to 99 stays inside the slider's range of 0 to 100, so no value is altered by
                // limiting.
                world.globals->set_int(GLOBAL_ID_TEST_LEVEL, (u32)(i % 100), CHANGE_SRC_DEVICE);
            }
            done = true;
        });
    int refreshes = 0;
    // Runs on until the receiver is done, but for at least 100 rounds, so a receiver that finishes
    // early still leaves a useful number of refreshes.
    while (!done || refreshes < 100)
    {
        page->refresh_all();
        bench->broadcast_setting_changed(VALUE_ID_INPUT_ANA_GAIN_L, 0);
        bench->broadcast_global_changed(GLOBAL_ID_TEST_LEVEL);
        refreshes++;
    }
    // Joined before the log and the stores are compared, so that both have stopped changing.
    receiver.join();
    // The receiver writes with the device source only, so an entry with another source must come
    // from a refresh.
    for (const tsChange& c : tcChangeLog::take())
        ASSERT_EQ(CHANGE_SRC_DEVICE, c.source) << c;
    // The last round of the loop may have read the stores before the final write. This refresh
    // brings the widgets to the last values, 19999 % 50 = 49 steps above the minimum and a level
    // of 19999 % 100 = 99.
    page->refresh_all();
    EXPECT_EQ((int)live->get_raw(VALUE_ID_INPUT_ANA_GAIN_L), widget<tcGuiKnob>(ID_KNOB)->value);
    EXPECT_EQ((int)world.globals->get_int(GLOBAL_ID_TEST_LEVEL), widget<tcGuiSlider>(ID_SLIDER)->value);
}

TEST_F(ValuePaths, TypedNumbersAreParsedInTheCLocaleAndLimitedBeforeConversion)
{
    const SETTINGS& s = *live;
    const u16 gain = VALUE_ID_INPUT_ANA_GAIN_L;
    const u32 gain_min = s.get_raw_min(gain), gain_max = s.get_raw_max(gain);
    // The ends come from the store, so the rows below hold if the table's range changes.
    const u32 rel_min = s.get_int_min(VALUE_ID_FM_BS412_REL), rel_max = s.get_int_max(VALUE_ID_FM_BS412_REL);
    // The large numbers show why the limit comes before the conversion: 4294967297 is 2 to the
    // power of 32 plus 1 and would wrap to 1 in 32 bits, yet must end at the maximum. A number too
    // large for a float, such as 1e999, ends at the range, while a typed "inf" or "nan" counts as
    // 0.
    const struct
    {
        int ctrl_id; // the display or combo typed into
        const char* text;
        // For the int parameters the raw value is the number itself; for the gain it is the step
        // that float_to_raw gives. In "-3,5" the comma ends the number, so the step for -3 is
        // expected.
        u32 raw;
    } cases[] = {
        // An int global: the integer typed, with blanks, sign and anything after it.
        {ID_SLIDER_DSPY, "5", 5},
        {ID_SLIDER_DSPY, "  +42 %", 42},
        {ID_SLIDER_DSPY, "7.9", 7},
        {ID_SLIDER_DSPY, "1e2", 1},
        {ID_SLIDER_DSPY, "-5", 0},
        {ID_SLIDER_DSPY, "250", 100},
        {ID_SLIDER_DSPY, "99999999999999999999999999", 100},
        {ID_SLIDER_DSPY, "nan", 0},
        {ID_SLIDER_DSPY, "inf", 0},
        {ID_SLIDER_DSPY, "", 0},
        // An int setting through a combo.
        {ID_STEP, "3", 3},
        {ID_STEP, "0", rel_min},
        {ID_STEP, "-2147483649", rel_min},
        {ID_STEP, "4294967297", rel_max},
        // A float setting: its step for the number, out of range ends at the range.
        {ID_KNOB_DSPY, "-3.5", s.float_to_raw(gain, -3.5f)},
        {ID_KNOB_DSPY, "-3,5", s.float_to_raw(gain, -3.0f)},
        {ID_KNOB_DSPY, " 2.5e0dB", s.float_to_raw(gain, 2.5f)},
        {ID_KNOB_DSPY, "1e999", gain_max},
        {ID_KNOB_DSPY, "-1e999", gain_min},
        {ID_KNOB_DSPY, "1e-999", s.float_to_raw(gain, 0.0f)},
        {ID_KNOB_DSPY, "nan", s.float_to_raw(gain, 0.0f)},
        {ID_KNOB_DSPY, "-inf", s.float_to_raw(gain, 0.0f)},
    };
    // Neighbouring rows can lead to the same value, as "250" and the long number both give 100, so
    // the loop compares the stored value and not the number of log entries.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ctrl_id << " '" << c.text << "'");
        tcGuiObject* o = page->find_control(c.ctrl_id);
        // Combos and displays have different classes, so the type code decides the cast. Whatever
        // is not a combo is taken for a display, which a new row has to respect.
        if (o->type_code == GUI_TYPE_COMBO)
        {
            auto* combo = static_cast<tcGuiCombo*>(o);
            combo->text_cb(combo->cb_context, c.ctrl_id, c.text);
            EXPECT_EQ(c.raw, s.get_raw(VALUE_ID_FM_BS412_REL));
            continue;
        }
        auto* d = static_cast<tcGuiDisplay*>(o);
        d->text_cb(d->cb_context, c.ctrl_id, c.text);
        if (c.ctrl_id == ID_SLIDER_DSPY)
        {
            EXPECT_EQ(c.raw, world.globals->get_int(GLOBAL_ID_TEST_LEVEL));
            // The typed number must also move the widget paired with the display, not just the
            // store.
            EXPECT_EQ((int)c.raw, widget<tcGuiSlider>(ID_SLIDER)->value);
        }
        else
        {
            EXPECT_EQ(c.raw, s.get_raw(gain));
            EXPECT_EQ((int)c.raw, widget<tcGuiKnob>(ID_KNOB)->value);
        }
    }
    // Every typed write was an edit.
    for (const tsChange& c : tcChangeLog::take())
        EXPECT_EQ(CHANGE_SRC_EDIT, c.source) << c;
}
} // namespace
