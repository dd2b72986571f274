// Limiter page on the Main graph: the drag kinds' titles and axes, the choice that switches the
// graph's controls view on, the overlay's crossovers, its feed from the meter block, band writes,
// and the adjusters: their places and heights, drags and Flatten through the page, the overlay
// painted only while the page is current.
#include "main_page_fixture.h"

#include "pages/tc_control_group_fm_out.h"
#include "pages/tc_mb_band_curves.h"
#include "pages/tc_mb_slide_dragger.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"

#include <set>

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

    // Device values for a kind's five bands; the change log starts again.
    void device_values(u16 base, const float v[5])
    {
        for (int i = 0; i < 5; ++i) tcControlGroup::active_settings()->set_float(base + i, v[i], CHANGE_SRC_DEVICE);
        for (int i = 0; i < 5; ++i) page->on_setting_changed(base + i, 0);
        tcChangeLog::take();
    }
    void controls_view() { graph->set_display(tcGuiKpGraph::DISPLAY_EXTERNAL | tcGuiKpGraph::DISPLAY_GAIN_RED); }
    int abs_x(int x) const { return graph->x + graph->plot_left + x; }
    int abs_y(int y) const { return graph->y + graph->plot_top + y; }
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
    EXPECT_EQ(page->slide_dragger, graph->ext_dragger);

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

TEST_F(LimiterGraph, AdjustersSitOnTheBandsAndTheStoredValues)
{
    controls_view();
    tcMBSlideDragger* d = page->slide_dragger;
    ASSERT_TRUE(d);
    const tcGuiGraphAxis* x_axis = graph->bottom_axis;
    const double centres[5] = {47.1, 178.5, 675.8, 2558.8, 9689.0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(x_axis->value_to_pixel(centres[i]), d->band_x[i], 1) << i;

    // Zones split halfway between neighbours; left of the plot is band 0, right of it band 4.
    const int* bx = d->band_x;
    const int mid01 = bx[0] + (bx[1] - bx[0]) / 2, mid34 = bx[3] + (bx[4] - bx[3]) / 2;
    const struct
    {
        int x, band;
    } k_zones[] = {{0, 0}, {mid01 - 1, 0}, {mid01, 1}, {bx[2], 2}, {mid34 - 1, 3}, {mid34, 4}, {499, 4}};
    for (const auto& z : k_zones)
    {
        graph->mouse_press(abs_x(z.x), abs_y(100));
        graph->mouse_release(abs_x(z.x), abs_y(100));
        EXPECT_EQ(z.band, d->selected) << z.x;
    }
    for (const auto& z : {std::make_pair(-30, 0), std::make_pair(600, 4)})
    {
        d->mouse_hover(z.first, 100);
        EXPECT_EQ(z.second, d->selected) << z.first;
    }
    d->mouse_dclick(-30, 100);
    EXPECT_EQ(1, d->independent[0]);

    // Heights follow the stored values of the chosen kind, and a device change of one band; none
    // of it writes.
    const float thr[5] = {-58, -54, -50, -46, -42};
    device_values(VALUE_ID_MB00_THR, thr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page->threshold_axis->value_to_pixel(thr[i]), d->pixel[i]) << i;
    const float att[5] = {1, 2, 5, 10, 20};
    device_values(VALUE_ID_MB00_ATT, att);
    page->on_radio(11012, 11013);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(page->attack_axis->value_to_pixel(att[i]), d->pixel[i]) << i;
    SETTINGS* s = tcControlGroup::active_settings();
    s->set_float(VALUE_ID_MB00_ATT + 3, 30, CHANGE_SRC_DEVICE);
    tcChangeLog::take();
    page->on_setting_changed(VALUE_ID_MB00_ATT + 3, 0);
    EXPECT_EQ(page->attack_axis->value_to_pixel(30), d->pixel[3]);
    page->refresh_all();
    page->select_drag_kind(tcControlGroupMBLim::KIND_ATTACK, true);
    EXPECT_TRUE(tcChangeLog::take().empty());

    // Before the page places them, the bands lie left of the plot: a press inside selects band 4.
    tcMBSlideDragger fresh(graph, nullptr, page, nullptr, page->plot_height);
    EXPECT_LT(fresh.band_x[0], -1000);
    fresh.mouse_press(10, 100);
    EXPECT_EQ(4, fresh.selected);
}

TEST_F(LimiterGraph, ADragWritesEachMovedBandOnceAsAnEdit)
{
    controls_view();
    tcMBSlideDragger* d = page->slide_dragger;
    ASSERT_TRUE(d);
    SETTINGS* s = tcControlGroup::active_settings();
    const struct
    {
        bool alone; // band 2 ungrouped first
        std::set<int> written;
    } k_cases[] = {{true, {VALUE_ID_MB00_THR + 2}},
                   {false, {592, 593, 594, 595, 596}}};
    for (const auto& c : k_cases)
    {
        SCOPED_TRACE(c.alone);
        const float start[5] = {-50, -50, -50, -50, -50};
        device_values(VALUE_ID_MB00_THR, start);
        d->slot_group_all();
        if (c.alone) graph->mouse_dclick(abs_x(d->band_x[2]), abs_y(100));
        const int y = d->pixel[2];
        graph->mouse_press(abs_x(d->band_x[2]), abs_y(y));
        graph->mouse_drag(abs_x(d->band_x[2]), abs_y(y - 40), 0);
        graph->mouse_release(abs_x(d->band_x[2]), abs_y(y - 40));
        std::set<int> ids;
        for (const tsChange& ch : tcChangeLog::take())
        {
            EXPECT_TRUE(ids.insert(ch.id).second) << ch; // once
            EXPECT_EQ(2u, ch.source) << ch;
        }
        EXPECT_EQ(c.written, ids);
        const float moved = s->get_float(VALUE_ID_MB00_THR + 2);
        EXPECT_GT(moved, -48.0f);
        for (int i = 0; i < 5; ++i)
        {
            const float stored = s->get_float(VALUE_ID_MB00_THR + i);
            EXPECT_EQ(stored, d->value[i]) << i;
            EXPECT_EQ(c.alone && i != 2 ? -50.0f : moved, stored) << i;
        }
    }

    // A surface locked for setting changes: the drag writes nothing.
    bench->set_lock(0x1234, tcKP8Bench::ACCESS_SETTINGS, true);
    const float before = s->get_float(VALUE_ID_MB00_THR + 2);
    const int y = d->pixel[2];
    graph->mouse_press(abs_x(d->band_x[2]), abs_y(y));
    graph->mouse_drag(abs_x(d->band_x[2]), abs_y(y + 60), 0);
    graph->mouse_wheel(5, 0);
    EXPECT_TRUE(tcChangeLog::take().empty());
    EXPECT_EQ(before, s->get_float(VALUE_ID_MB00_THR + 2));
}

TEST_F(LimiterGraph, FlattenWritesTheGroupAndTakesANewBaseline)
{
    controls_view();
    tcMBSlideDragger* d = page->slide_dragger;
    ASSERT_TRUE(d);
    SETTINGS* s = tcControlGroup::active_settings();
    const float v[5] = {-58, -46, -52, -42, -55};
    device_values(VALUE_ID_MB00_THR, v);
    for (int i = 0; i < 5; ++i) d->independent[i] = i == 3;
    d->selected = 1;
    d->slot_flatten();
    const auto changes = tcChangeLog::take();
    EXPECT_EQ((std::vector<tsChange>{{'s', 592, 0, 2}, {'s', 594, 0, 2}}), changes);
    const u32 raw = s->get_raw(593);
    for (int i : {0, 2}) EXPECT_EQ(raw, s->get_raw(592 + i)) << i;
    EXPECT_EQ(-55.0f, s->get_float(596)); // beyond the independent band
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(page->threshold_axis->value_to_pixel(s->get_float(592 + i)), d->pixel[i]) << i;
        EXPECT_EQ(d->pixel[i], d->saved_pixel[i]) << i;
    }

    // The next wheel turn moves the group from the flattened heights, together.
    graph->mouse_wheel(10, 0);
    for (int i : {0, 2}) EXPECT_EQ(s->get_raw(593), s->get_raw(592 + i)) << i;
    EXPECT_NE(raw, s->get_raw(593));
    tcChangeLog::take();

    // An independent band's Flatten writes nothing.
    d->selected = 3;
    d->slot_flatten();
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST_F(LimiterGraph, OverlayIsPaintedOnlyWhileThePageIsCurrent)
{
    const QColor limit = page->band_curves->color_a;
    tsMeterMsg block = meter_block();
    u8* data = reinterpret_cast<u8*>(&block);
    const u8 bands[5] = {247, 239, 231, 239, 247}; // -2, -4, -6 dB: inside the plot
    std::memcpy(data + tcMeterBlock::OFS_LIM_BANDS, bands, 5);
    data[tcMeterBlock::OFS_LIM_LOW] = 255;
    bench->page_main->update_meters(&block);

    auto limit_pixels = [&]()
    {
        controls_view();
        QImage image(bench->bench_width, bench->bench_height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QRect area(0, 0, image.width(), image.height());
        bench->paint(&painter, area);
        painter.end();
        int n = 0;
        for (int y = graph->y; y < graph->y + graph->h; ++y)
            for (int x = graph->x; x < graph->x + graph->w; ++x) n += image.pixel(x, y) == limit.rgb();
        return n;
    };
    EXPECT_GT(limit_pixels(), 490); // a trace across the plot
    for (int other : {tcKP8Bench::PAGE_INPUT, tcKP8Bench::PAGE_COMPRESSOR})
    {
        bench->set_page(other);
        EXPECT_EQ(0, limit_pixels()) << other;
    }
    bench->set_page(tcKP8Bench::PAGE_FM_OUT);
    EXPECT_GT(limit_pixels(), 490);
}
} // namespace
