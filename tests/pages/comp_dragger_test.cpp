// Compressor graph dragger: band zones and label-row strips, a drag of one adjuster in the
// parameter's steps, flat and proportional group drags, the grouping menu, the mix-mute cells,
// and no input taken on a locked surface or outside external mode.
#include "pages_fixture.h"

#include "pages/tc_comp_dragger.h"
#include "params/settings_table.h"
#include "skin/tc_gui_kp_graph.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Drives a tcCompDragger by direct calls and reads back its bands, pixels and return codes. The
// fixture takes the graph from a built bench, but gives the dragger a test axis of 20 pixels per
// dB and a page that logs writes instead of storing them. A press picks a band, drags then add up
// in pixels, and the page's two conversions turn the sum into whole steps. Input counts while the
// graph is enabled and in external mode, so SetUp turns that mode on. The mute-cell test is the
// one that goes on to the settings store.
const tsControlDef k_controls[] = {{0, nullptr}};

// Whole-dB steps from -6 (raw 0) to +6 (raw 12); records the writes.
class tcStepPage : public tcControlGroup
{
public:
    struct tsWrite
    {
        int band, raw;
        bool operator==(const tsWrite& o) const { return band == o.band && raw == o.raw; }
    };
    std::vector<tsWrite> writes;

    // The control table holds just its end row, so this page has no widgets of its own.
    explicit tcStepPage(tcKPBench* b) : tcControlGroup(b, k_controls, "FLOW_STEP") {}
    int drag_value_to_raw(float v) override
    {
        // Rounds to the nearest step: from 0 dB, a value of 0.25 gives 6.25 and raw 6, no move,
        // while 0.75 gives 6.75 and raw 7, one step up.
        int raw = static_cast<int>(std::lround(v + 6.0f));
        // Cuts overshoot to the ends of the range: a value of 40 gives 46, then raw 12.
        return raw < 0 ? 0 : raw > 12 ? 12 : raw;
    }
    float drag_raw_to_value(int raw) override { return static_cast<float>(raw - 6); }
    void drag_set_value(int band, int raw) override { writes.push_back({band, raw}); }
};

// Lets a failed comparison print band and step. It must stay in the namespace of tcStepPage, where
// argument-dependent lookup finds it from inside gtest.
std::ostream& operator<<(std::ostream& os, const tcStepPage::tsWrite& w)
{
    return os << "band " << w.band << " raw " << w.raw;
}

class CompDragger : public ::testing::Test
{
protected:
    // Members are destroyed from the last upwards, so the dragger goes before the page and axis it
    // works with, and those before the bench and the world.
    tcPagesWorld world;
    std::unique_ptr<tcTestKP8Bench> bench;
    tcGuiKpGraph* graph = nullptr;
    std::unique_ptr<tcGuiGraphAxis> axis;
    std::unique_ptr<tcStepPage> page;
    std::unique_ptr<tcCompDragger> d;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        graph = static_cast<tcGuiKpGraph*>(bench->find_object("MAIN_GRAPH"));
        ASSERT_TRUE(graph && graph->bottom_axis);
        // The zone table counts on this width: 499 is the last column and 500 the first one
        // outside.
        ASSERT_EQ(500, graph->plot_w);
        // 12 dB over 240 pixels: +6 is pixel 0, 0 dB is pixel 120 and -6 is pixel 240.
        axis.reset(new tcGuiGraphAxis("dB", 0, 0, -6, 6, 240, nullptr));
        page.reset(new tcStepPage(bench.get()));
        d.reset(new tcCompDragger(graph, nullptr, nullptr, 1, page.get(), nullptr, 240));
        graph->display_flags |= tcGuiKpGraph::DISPLAY_EXTERNAL;
        graph->left_axis = axis.get();
        const float zero[5] = {0, 0, 0, 0, 0};
        // Puts the five bands at 0 dB and sets the baseline from which moved() measures.
        d->set_band_values(zero);
    }

    void flags(std::vector<int> f)
    {
        for (int i = 0; i < 5; ++i) d->independent[i] = static_cast<u8>(f[i]);
    }
    std::vector<int> flags() const { return {d->independent, d->independent + 5}; }
    // Pixels travelled from the baseline; positive is down the plot, towards lower values.
    std::vector<int> moved() const
    {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i) out.push_back(d->pixel[i] - d->saved_pixel[i]);
        return out;
    }
};
} // namespace

TEST_F(CompDragger, ZonesAndRowStrips)
{
    const int* bx = d->band_x;
    EXPECT_EQ(graph->bottom_axis->value_to_pixel(630.0), bx[2]);
    // The border between two zones lies halfway between their bands, and the middle pixel itself
    // goes to the right-hand one. Positions outside the plot fall to the nearest end band.
    const int mid12 = bx[1] + (bx[2] - bx[1]) / 2;
    const struct
    {
        int x, band;
    } zones[] = {{-40, 0}, {0, 0}, {mid12 - 1, 1}, {mid12, 2}, {bx[4], 4}, {499, 4}, {500, 4}, {900, 4}};
    for (const auto& z : zones) EXPECT_EQ(z.band, d->band_at(z.x)) << z.x;

    EXPECT_EQ(-1, d->label_row_at(225));
    // With one row shown its strip covers y 220 to 230 inclusive; before this, the same area
    // answers -1.
    d->rows_shown = 1;
    const struct
    {
        int y, row;
    } strips[] = {{219, -1}, {220, 0}, {230, 0}, {231, -1}, {250, -1}};
    for (const auto& s : strips) EXPECT_EQ(s.row, d->label_row_at(s.y)) << s.y;
}

TEST_F(CompDragger, SingleAdjusterMovesInStepsWithinThePlot)
{
    // Takes band 2 out of the group, so that the last check can expect the other four still at 0
    // dB.
    d->independent[2] = 1;
    d->mouse_press(d->band_x[2], 100);
    ASSERT_EQ(2, d->selected);
    EXPECT_EQ(0, d->mouse_drag(0, -5)); // less than half a dB: no step, no write
    EXPECT_TRUE(page->writes.empty());
    EXPECT_EQ(3, d->mouse_drag(0, -10)); // 15 px = 0.75 dB: one step up
    EXPECT_EQ(1.0f, d->value[2]);
    EXPECT_EQ((std::vector<tcStepPage::tsWrite>{{2, 7}}), page->writes);
    // The excess is cut off at the plot's edges: -1000 stops at pixel 0 and 5000 at pixel 240.
    d->mouse_drag(0, -1000);
    EXPECT_EQ(0, d->pixel[2]);
    EXPECT_EQ(6.0f, d->value[2]);
    d->mouse_drag(0, 5000);
    EXPECT_EQ(240, d->pixel[2]);
    EXPECT_EQ(-6.0f, d->value[2]);
    EXPECT_EQ(0, d->drag_group(40, 2)); // an independent band moves alone
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(0.0f, d->value[i]) << i;
}

TEST_F(CompDragger, GroupDragsFlatAndProportional)
{
    // In mode 0 a side that ends at an independent band gets a falling share: with band 4
    // independent and band 1 moved by 30, band 2 gets two thirds (20) and band 3 one third (10),
    // while band 0, on the open side, gets the full 30. In mode 1 members move by the full delta,
    // and an independent band cuts off those beyond it.
    const struct
    {
        int mode;
        std::vector<int> independent;
        int band, delta;
        // The selected band's own entry is 0, because drag_group moves its companions and leaves
        // that band to the caller.
        std::vector<int> moved;
    } cases[] = {
        {1, {0, 0, 0, 0, 0}, 2, 30, {30, 30, 0, 30, 30}},
        {0, {0, 0, 0, 0, 0}, 2, 30, {30, 30, 0, 30, 30}}, // runs to both ends move whole
        {0, {0, 0, 0, 0, 1}, 1, 30, {30, 0, 20, 10, 0}},  // tapers towards band 4
        {0, {0, 0, 0, 0, 1}, 1, -31, {-31, 0, -20, -9, 0}}, // rounding truncates toward zero
        {1, {0, 0, 1, 0, 0}, 0, 24, {0, 24, 0, 0, 0}},
        {0, {1, 0, 0, 0, 1}, 2, 30, {0, 15, 0, 15, 0}},
    };
    for (const auto& c : cases)
    {
        // Builds the bench, page and dragger anew, so each case starts from 0 dB with an empty
        // write list.
        SetUp();
        flags(c.independent);
        d->drag_mode = c.mode;
        d->selected = c.band;
        EXPECT_EQ(1, d->drag_group(c.delta, c.band) & 1);
        EXPECT_EQ(c.moved, moved()) << "band " << c.band << " mode " << c.mode << " delta " << c.delta;
        // Members that changed step were written, with their new step.
        for (const auto& w : page->writes)
            EXPECT_EQ(d->value[w.band], page->drag_raw_to_value(w.raw)) << w.band;
    }
}

TEST_F(CompDragger, WheelMovesTheGroupFromTheLastBaseline)
{
    // No press comes first, so the wheel measures from the baseline that SetUp left.
    d->selected = 1;
    EXPECT_EQ(3, d->mouse_wheel(20)); // 20 px up = +1 dB, the whole group
    for (int i = 0; i < 5; ++i) EXPECT_EQ(1.0f, d->value[i]) << i;
    EXPECT_EQ(5u, page->writes.size());
}

TEST_F(CompDragger, GroupingMenu)
{
    // Ungrouping reaches just the run around the selected band: with band 2 independent and band 0
    // selected, bands 0 and 1 become independent while 3 and 4 stay as they were.
    const struct
    {
        void (tcCompDragger::*slot)();
        int selected;
        std::vector<int> before, after;
    } cases[] = {
        {&tcCompDragger::slot_group, 2, {0, 0, 1, 1, 1}, {0, 0, 1, 0, 0}},
        {&tcCompDragger::slot_group, 2, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
        {&tcCompDragger::slot_group, 1, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 1}}, // already grouped
        {&tcCompDragger::slot_ungroup, 2, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1}},
        {&tcCompDragger::slot_ungroup, 0, {0, 0, 1, 0, 0}, {1, 1, 1, 0, 0}},
        {&tcCompDragger::slot_group_all, 0, {1, 0, 1, 0, 1}, {0, 0, 0, 0, 0}},
        {&tcCompDragger::slot_ungroup_all, 0, {1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        flags(c.before);
        d->selected = c.selected;
        (d.get()->*c.slot)();
        EXPECT_EQ(c.after, flags()) << c.selected;
    }

    // Flatten: the selected band's value over its group, the baseline left alone.
    flags({0, 0, 0, 1, 0});
    // Band 3 is independent, so the group of band 1 is bands 0 to 2. Its value 3 is raw 9, written
    // to bands 0 and 2 but not to band 1, which already has it.
    const float v[5] = {-2, 3, 1, 4, 5};
    d->set_band_values(v);
    d->selected = 1;
    d->slot_flatten();
    EXPECT_EQ((std::vector<float>{3, 3, 3, 4, 5}), std::vector<float>(d->value, d->value + 5));
    EXPECT_EQ(axis->value_to_pixel(-2), d->saved_pixel[0]);
    EXPECT_EQ((std::vector<tcStepPage::tsWrite>{{0, 9}, {2, 9}}), page->writes);
}

TEST_F(CompDragger, MuteCellsToggleOnlyOnTheSameCell)
{
    SETTINGS* st = world.settings();
    ASSERT_TRUE(st);
    st->set_bool(VALUE_ID_COMP00_MIX_MUTE + 3, true, CHANGE_SRC_DEVICE);
    d->rows_shown = 1;
    d->bind_label_row(0, VALUE_ID_COMP00_MIX_MUTE, 0);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), std::vector<int>(d->rows[0].state, d->rows[0].state + 5));
    // Drops what the setup logged, so that the exact comparison below sees the click alone.
    tcChangeLog::take();

    const int y = 225, x3 = d->band_x[3];
    d->mouse_press(x3, y);
    // Holds the pressed row plus one, which leaves 0 to mean no press.
    EXPECT_EQ(1, d->row_press);
    d->mouse_release(x3, y);
    EXPECT_FALSE(st->get_bool(VALUE_ID_COMP00_MIX_MUTE + 3));
    EXPECT_EQ((std::vector<tsChange>{{'s', VALUE_ID_COMP00_MIX_MUTE + 3, 0, 2}}), tcChangeLog::take());

    // Released over another band, or off the row: the press ends without a write.
    const struct
    {
        int x, y;
    } offs[] = {{d->band_x[4], y}, {x3, 100}};
    for (const auto& o : offs)
    {
        d->mouse_press(x3, y);
        EXPECT_EQ(3, d->mouse_release(o.x, o.y));
        EXPECT_EQ(0, d->row_press);
        EXPECT_TRUE(tcChangeLog::take().empty()) << o.x << "," << o.y;
    }
}

TEST_F(CompDragger, NoInputLockedOrOutsideExternalMode)
{
    // The press is taken before the lock goes on, so the drag shows that a lock also stops a
    // gesture already under way.
    d->mouse_press(d->band_x[1], 100);
    bench->set_lock(0x1234u, tcKP8Bench::ACCESS_SETTINGS, true);
    d->mouse_drag(0, -40);
    EXPECT_TRUE(page->writes.empty());
    bench->set_locked(false);

    graph->display_flags &= ~tcGuiKpGraph::DISPLAY_EXTERNAL;
    EXPECT_EQ(0, d->mouse_wheel(40));
    EXPECT_EQ(0, d->mouse_dclick(d->band_x[2], 0));
    EXPECT_EQ(0, d->independent[2]);
    graph->display_flags |= tcGuiKpGraph::DISPLAY_EXTERNAL;
    graph->disable_state = 1;
    EXPECT_EQ(0, d->mouse_press(d->band_x[2], 100));
    EXPECT_EQ(0, d->move_selected(-40));
    graph->disable_state = 0;
    // The list is not cleared along the way, so this covers the refused calls above as well.
    EXPECT_TRUE(page->writes.empty());
}
