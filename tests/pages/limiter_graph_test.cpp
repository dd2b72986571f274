// Limiter page on the Main graph: the drag kinds' titles and axes, the choice that switches the
// graph's controls view on, the overlay's crossovers, its feed from the meter block, and band
// writes.
#include "main_page_fixture.h"

#include "pages/tc_control_group_fm_out.h"
#include "pages/tc_mb_band_curves.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"

namespace
{
const std::string k_skin = std::string(k_page_skin) +
                           "<checkbox id=\"GRAPH_VIEW_CNTRLS\"><position x=\"10\" y=\"440\" w=\"20\" h=\"20\"/>"
                           "<bitmap image=\"STRIP\"/></checkbox>";

class LimiterGraph : public ::testing::Test
{
protected:
    tcPagesWorld world{k_skin.c_str()};
    std::unique_ptr<tcTestKP8Bench> bench;
    tcControlGroupFMOut* page = nullptr;
    tcGuiKpGraph* graph = nullptr;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        page = static_cast<tcControlGroupFMOut*>(bench->page_fm_out);
        graph = bench->main_graph();
        ASSERT_TRUE(page && graph && page->band_curves);
        bench->set_page(tcKP8Bench::PAGE_FM_OUT);
        ASSERT_TRUE(page->shown);
        tcChangeLog::take();
    }
};

TEST_F(LimiterGraph, AxesRunTheirRangesTheRightWayUp)
{
    const struct
    {
        tcGuiGraphAxis* axis;
        double top, bottom;
    } k_cases[] = {{page->threshold_axis, -40, -60},
                   {page->attack_axis, 50, 0.5},
                   {page->release_axis, 300, 3},
                   {page->gr_axis, 0, -10}};
    for (const auto& c : k_cases)
    {
        EXPECT_EQ(0, c.axis->value_to_pixel(c.top)) << c.axis->name.toStdString();
        EXPECT_EQ(page->plot_height, c.axis->value_to_pixel(c.bottom)) << c.axis->name.toStdString();
    }
}

TEST_F(LimiterGraph, RadioChoosesTheKindAndShowsTheControls)
{
    EXPECT_EQ(page->threshold_axis, graph->ext_left_axis);
    EXPECT_EQ(page->gr_axis, graph->ext_gr_axis);
    EXPECT_EQ(QString("Limiter Thresh"), graph->external_title);

    const struct
    {
        int item, kind;
        const char* title;
        tcGuiGraphAxis* axis;
    } k_cases[] = {{11013, 1, "Attack", page->attack_axis},
                   {11014, 2, "Release", page->release_axis},
                   {11015, 0, "Limiter Thresh", page->threshold_axis}};
    for (const auto& c : k_cases)
    {
        graph->set_display(tcGuiKpGraph::DISPLAY_GAIN_RED);
        page->on_radio(11012, c.item);
        EXPECT_EQ(c.kind, page->drag_kind);
        EXPECT_EQ(QString(c.title), graph->external_title);
        EXPECT_EQ(c.axis, graph->ext_left_axis);
        EXPECT_TRUE(graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL) << c.item;
    }

    // The kind already chosen leaves the graph alone, yet the controls view still comes on;
    // so does an item outside the three.
    for (int item : {11015, 11001})
    {
        graph->set_display(tcGuiKpGraph::DISPLAY_GAIN_RED);
        graph->cache_dirty = false;
        page->on_radio(11012, item);
        EXPECT_EQ(0, page->drag_kind);
        EXPECT_TRUE(graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL) << item;
    }
    EXPECT_TRUE(tcChangeLog::take().empty()); // choosing a kind writes no setting

    // Another page's dragger does not stay on the graph.
    tcGuiGraphDragger other(graph);
    graph->set_dragger(&other, false);
    page->on_radio(11012, 11013);
    EXPECT_EQ(nullptr, graph->ext_dragger);

    // The kind survives a page switch and is installed again.
    page->on_radio(11012, 11014);
    bench->set_page(tcKP8Bench::PAGE_INPUT);
    bench->set_page(tcKP8Bench::PAGE_FM_OUT);
    EXPECT_EQ(page->release_axis, graph->ext_left_axis);
    EXPECT_EQ(QString("Release"), graph->external_title);
}

TEST_F(LimiterGraph, CrossoversAndTheMeterFeed)
{
    const int cols[4] = {110, 207, 303, 399}; // about 92 Hz, 347 Hz, 1.32 kHz, 4.98 kHz
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cols[c], page->band_curves->xover_x[c]) << c;

    tsMeterMsg block = meter_block();
    const u8 bands[5] = {215, 235, 255, 235, 215};
    u8* data = reinterpret_cast<u8*>(&block);
    std::memcpy(data + tcMeterBlock::OFS_LIM_BANDS, bands, 5);
    data[tcMeterBlock::OFS_LIM_LOW] = 235;
    bench->page_main->update_meters(&block);
    const int* px = page->band_curves->level_pixel;
    const int low = px[235], mid = px[235], bottom = px[215], top = px[255];
    const struct
    {
        int col, a, b;
    } k_cases[] = {{20, bottom, low}, {170, mid, top}, {260, top, top}, {350, mid, top}, {480, bottom, top}};
    for (const auto& c : k_cases)
    {
        EXPECT_EQ(c.a, page->band_curves->trace_a[c.col]) << c.col;
        EXPECT_EQ(c.b, page->band_curves->trace_b[c.col]) << c.col;
    }

    // Another page current: the overlay keeps what it had.
    bench->set_page(tcKP8Bench::PAGE_INPUT);
    data[tcMeterBlock::OFS_LIM_BANDS + 2] = 215;
    bench->page_main->update_meters(&block);
    EXPECT_EQ(0, page->band_curves->trace_a[260]);
}

TEST_F(LimiterGraph, BandWritesAreEditsOfBandsOneToFive)
{
    SETTINGS* s = tcControlGroup::active_settings();
    const u16 base = tcControlGroupMBLim::kind_base(tcControlGroupMBLim::KIND_ATTACK);
    ASSERT_EQ(VALUE_ID_MB00_ATT, base);
    const int raw = (int)s->get_raw_max(base + 4);
    page->drag_write_band(base, 4, raw);
    EXPECT_EQ((u32)raw, s->get_raw(base + 4));
    auto changes = tcChangeLog::take();
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(base + 4, changes[0].id);
    EXPECT_EQ(2u, changes[0].source);
    for (int band : {-1, 5}) page->drag_write_band(base, band, raw);
    EXPECT_TRUE(tcChangeLog::take().empty());

    // The adjusters' hooks follow the chosen kind: a value round-trips through its raw step and
    // a band write lands on that kind's setting.
    page->on_radio(11012, 11014);
    const u16 rel = VALUE_ID_MB00_REL;
    const int rel_raw = (int)s->get_raw_max(rel + 2);
    EXPECT_EQ(rel_raw, page->drag_value_to_raw(page->drag_raw_to_value(rel_raw)));
    EXPECT_FLOAT_EQ(s->raw_to_float(rel, (u32)rel_raw), page->drag_raw_to_value(rel_raw));
    page->drag_set_value(2, rel_raw);
    EXPECT_EQ((u32)rel_raw, s->get_raw(rel + 2));
    tcChangeLog::take();

    // A surface locked for setting changes, its code not given: nothing is written.
    bench->set_lock(0x1234, tcKP8Bench::ACCESS_SETTINGS, true);
    page->drag_write_band(base, 0, raw);
    EXPECT_NE((u32)raw, s->get_raw(base));
    EXPECT_TRUE(tcChangeLog::take().empty());
}
} // namespace
