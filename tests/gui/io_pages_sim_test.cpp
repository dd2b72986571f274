// The Input and output pages of the built-in skin on line against the simulated processor
// (loopback, 127.0.49.x): what a choice on a page sends, once, and what the processor's values
// show without being sent back.
#include "sim_window_fixture.h"

#include "pages/tc_kp8_bench.h"
#include "params/settings_table.h"
#include "params/tc_live_settings.h"
#include "skin/tc_gui_radio_group.h"

namespace
{
class IoPagesSimTest : public tcSimWindowTest<KP8Widget>
{
protected:
    // On line; the start-up burst has arrived.
    void open(const char* address)
    {
        open_online(address);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w->preset_text == QString::fromStdString(sim->live_summary(0).name); }, 3000));
        ASSERT_TRUE(sync());
    }
    // The setting items the processor received since a frame index.
    std::vector<std::pair<uint16_t, uint32_t>> items_since(size_t from)
    {
        std::vector<std::pair<uint16_t, uint32_t>> all;
        for (const kxsim::Frame& f : sim->frames(kxsim::kMsgSettings, from))
            for (auto& it : f.items(8, f.u8(7)))
                all.push_back(it);
        return all;
    }
    // A radio item chosen as a click on it reaches the page.
    static void choose(tcControlGroup* page, int group_id, int item)
    {
        auto* g = static_cast<tcGuiRadioGroup*>(page->find_control(group_id, GUI_TYPE_RADIOGROUP));
        ASSERT_TRUE(g && g->value_cb) << group_id;
        g->value_cb(g->cb_context, group_id, item);
    }
    SETTINGS* live() { return g_live_settings->get_settings(0); }
};
} // namespace

TEST_F(IoPagesSimTest, InputChoiceSendsTheSourceOnceAndShowsItsGains)
{
    open("127.0.49.1");
    tcKP8Bench* bench = w->kp_bench;
    bench->set_page(tcKP8Bench::PAGE_INPUT);
    tcControlGroup* p = bench->page_input;
    const struct
    {
        int group, item;
        std::vector<std::pair<uint16_t, uint32_t>> sent;
        int shown; // the first gain knob shown
    } rows[] = {
        {2002, 2004, {{VALUE_ID_INPUT_SRC, 1}}, live()->get_int(VALUE_ID_INPUT_DIG) ? 2016 : 2012},
        {2005, 2007, {{VALUE_ID_INPUT_DIG, 1}}, 2016},
        {2005, 2007, {}, 2016},
        {2002, 2003, {{VALUE_ID_INPUT_SRC, 0}}, 2008},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.item);
        if (r.group == 2005 && live()->get_int(VALUE_ID_INPUT_DIG) == 1 && !r.sent.empty())
        {
            // The processor's digital input already is the network: choose AES first.
            choose(p, 2005, 2006);
            ASSERT_TRUE(sync());
        }
        const size_t from = sim->frame_count();
        choose(p, r.group, r.item);
        ASSERT_TRUE(sync());
        EXPECT_EQ(items_since(from), r.sent);
        for (int id : {2008, 2012, 2016})
            EXPECT_EQ(p->find_control(id)->visible, id == r.shown) << id;
    }

    // The processor switches to its digital input: the page follows and sends nothing back.
    const size_t from = sim->frame_count();
    ASSERT_TRUE(sim->send_settings_items(0, {{VALUE_ID_INPUT_SRC, 1}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->find_control(2016)->visible; }, 3000));
    EXPECT_FALSE(p->find_control(2008)->visible);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(items_since(from).empty());
}

TEST_F(IoPagesSimTest, OutputBasebandModeAndBs412Level)
{
    open("127.0.49.2");
    tcKP8Bench* bench = w->kp_bench;
    bench->set_page(tcKP8Bench::PAGE_FM_PLEX);
    tcControlGroup* p = bench->page_fm_plex;

    size_t from = sim->frame_count();
    choose(p, 11532, 11533);
    ASSERT_TRUE(sync());
    EXPECT_EQ(items_since(from), (std::vector<std::pair<uint16_t, uint32_t>>{{VALUE_ID_FM_DIGITAL, 1}}));
    EXPECT_TRUE(p->find_control(11519)->visible);
    EXPECT_FALSE(p->find_control(11517)->visible);

    // BS412 off at the processor: the level takes nothing; on at the page: it does.
    // The switch may already be off here, so the wait is on a marker that comes last in the same
    // frame: otherwise the processor's value could land after the edit below and replace it.
    const u32 marker = live()->get_int(VALUE_ID_FM_BS412_REL) == 3 ? 4 : 3;
    ASSERT_TRUE(sim->send_settings_items(0, {{VALUE_ID_FM_BS412_I, 0}, {VALUE_ID_FM_BS412_REL, marker}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return live()->get_int(VALUE_ID_FM_BS412_REL) == marker; }, 3000));
    ASSERT_FALSE(live()->get_bool(VALUE_ID_FM_BS412_I));
    ASSERT_TRUE(sync());
    from = sim->frame_count();
    p->on_combo_text(11529, "2");
    p->on_combo_select(11529, 1);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(items_since(from).empty());

    from = sim->frame_count();
    p->on_checkbox(11530, 1);
    p->on_combo_text(11529, "2");
    ASSERT_TRUE(sync());
    EXPECT_EQ(items_since(from),
              (std::vector<std::pair<uint16_t, uint32_t>>{{VALUE_ID_FM_BS412_I, 1},
                                                          {VALUE_ID_FM_BS412_L, kxsim::float_bits(2.0f)}}));
}
