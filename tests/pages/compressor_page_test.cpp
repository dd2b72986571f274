// Compressor page on the Main graph: its axes, the drag kinds chosen by the radio group (title,
// axis, handles, mute row), band writes from the dragger, setting changes moving only the
// current kind's adjusters, the crossovers and meter feed of the overlay, and its ini flags.
#include "main_page_fixture.h"

#include "pages/tc_comp_band_curves.h"
#include "pages/tc_comp_dragger.h"
#include "pages/tc_control_group_compressor.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"

#include <cstring>

namespace
{
// Runs the compressor page inside a built bench and checks that graph, dragger, overlay and
// settings store stay in step. Radio clicks choose which setting the dragger shows, drags write
// that setting, and changes made straight in the store reach the page when a test calls
// on_setting_changed itself. Meter data goes in through the main page and comes out as overlay
// pixels. SetUp makes the compressor page current and empties the change log, so the log then
// holds what the test itself caused.
const std::string k_skin = std::string(k_page_skin) +
                           "<checkbox id=\"GRAPH_VIEW_CNTRLS\"><position x=\"10\" y=\"440\" w=\"20\" h=\"20\"/>"
                           "<bitmap image=\"STRIP\"/></checkbox>";

class CompressorPage : public ::testing::Test
{
protected:
    // The pointer stays good because k_skin has static storage and outlives each fixture.
    tcPagesWorld world{k_skin.c_str()};
    std::unique_ptr<tcTestKP8Bench> bench;
    tcControlGroupCompressor* page = nullptr;
    tcGuiKpGraph* graph = nullptr;
    SETTINGS* s = nullptr;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        page = static_cast<tcControlGroupCompressor*>(bench->page_compressor);
        graph = bench->main_graph();
        ASSERT_TRUE(page && graph && page->dragger && page->band_curves);
        // Must follow build(), which makes the pages and the graph; it also shows the page, as the
        // next check confirms.
        bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
        ASSERT_TRUE(page->shown);
        s = tcControlGroup::active_settings();
        ASSERT_TRUE(s);
        tcChangeLog::take();
    }
};
} // namespace

TEST_F(CompressorPage, AxesRunTheirRangesTheRightWayUp)
{
    const struct
    {
        tcGuiGraphAxis* axis;
        double top, bottom;
    } k_cases[] = {{page->kind_axes[4], 6, -6},     {page->kind_axes[0], 1000, 100}, {page->kind_axes[3], 6, 0},
                   {page->kind_axes[6], 1000, 50},  {page->kind_axes[7], 6, 2},      {page->kind_axes[9], 6, -7},
                   {page->gr_axis, 0, -30}};
    // Pixel 0 is the top of the plot, so the first number of each pair is the upper end of the
    // scale, even where both are zero or below, as with 0 and -30.
    for (const auto& c : k_cases)
    {
        EXPECT_EQ(0, c.axis->value_to_pixel(c.top)) << c.axis->name.toStdString();
        EXPECT_EQ(page->plot_height, c.axis->value_to_pixel(c.bottom)) << c.axis->name.toStdString();
    }
    EXPECT_EQ(1, page->band_curves->show_cgc);
    EXPECT_EQ(1, page->band_curves->show_agc);
    EXPECT_EQ(0, page->band_curves->show_cmp);
}

TEST_F(CompressorPage, RadioChoosesTheKind)
{
    // Kind 4 is the state before any radio click.
    EXPECT_EQ(4, page->drag_kind);
    EXPECT_EQ(QString("Thresh"), graph->external_title);
    EXPECT_EQ(page->kind_axes[4], graph->ext_left_axis);
    EXPECT_EQ(page->gr_axis, graph->ext_gr_axis);

    // The kind is the item's distance from 3031: item 3038 gives 7 and item 3039 gives 8. Of these
    // three, kind 8 alone brings a label row.
    const struct
    {
        int item, kind;
        const char* title;
        u16 base;
        u8 rows;
    } k_cases[] = {{3038, 7, "Comp Ratio", VALUE_ID_COMP00_RAT, 0},
                   {3039, 8, "AGC Mix", VALUE_ID_COMP00_MIX, 1},
                   {3031, 0, "Leveller Attack", VALUE_ID_AGC00_ATT, 0}};
    for (const auto& c : k_cases)
    {
        // Replaces the display flags, taking external mode off, so the check below proves that
        // on_radio turned it back on.
        graph->set_display(tcGuiKpGraph::DISPLAY_GAIN_RED);
        page->on_radio(3030, c.item);
        EXPECT_EQ(c.kind, page->drag_kind);
        EXPECT_EQ(QString(c.title), graph->external_title);
        EXPECT_EQ(page->kind_axes[c.kind], graph->ext_left_axis);
        EXPECT_EQ(page->dragger, graph->ext_dragger);
        EXPECT_EQ(c.rows, page->dragger->rows_shown) << c.item;
        EXPECT_TRUE(graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL) << c.item;
        // The five bands of a setting have consecutive ids, so the base id plus the band finds
        // each value.
        for (int b = 0; b < 5; ++b) EXPECT_EQ(s->get_float(c.base + b), page->dragger->value[b]) << c.item;
    }
    // The same kind again, or an item outside the ten: the controls view still comes on.
    for (int item : {3031, 3001})
    {
        graph->set_display(tcGuiKpGraph::DISPLAY_GAIN_RED);
        page->on_radio(3030, item);
        EXPECT_EQ(0, page->drag_kind);
        EXPECT_TRUE(graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL) << item;
    }
    // Changing the kind reads the store but writes nothing to it.
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST_F(CompressorPage, DragWritesTheBandAndFollowsTheStore)
{
    page->on_radio(3030, 3038); // Comp Ratio
    graph->set_display(graph->display_flags | tcGuiKpGraph::DISPLAY_EXTERNAL);
    tcCompDragger* d = page->dragger;
    // Keeps the other bands out of the drag, so the log may hold the id of band 1 alone.
    d->independent[1] = 1;
    const float before = s->get_float(VALUE_ID_COMP01_RAT);
    d->mouse_press(d->band_x[1], d->pixel[1]);
    // Picks the direction with room to move: an adjuster below pixel 100 goes up, one nearer the
    // top goes down, so the drag cannot be lost against the top edge.
    d->mouse_drag(0, d->pixel[1] > 100 ? -100 : 100);
    const float after = s->get_float(VALUE_ID_COMP01_RAT);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, d->value[1]);
    // The adjuster ends on the pixel of the stored value, not on the raw mouse position.
    EXPECT_EQ(page->kind_axes[7]->value_to_pixel(after), d->pixel[1]);
    // The loop would pass on an empty log; this flag makes a missing write fail.
    bool written = false;
    for (const auto& c : tcChangeLog::take())
    {
        EXPECT_EQ(VALUE_ID_COMP01_RAT, c.id);
        EXPECT_EQ(2u, c.source);
        written = true;
    }
    EXPECT_TRUE(written);
}

TEST_F(CompressorPage, SettingChangesMoveOnlyTheCurrentKind)
{
    tcCompDragger* d = page->dragger;
    // Kind 4 is current from the start, so this is the threshold of band 3.
    const float thr = d->value[3];
    // The store's change callback only logs here; the bench's dispatch is driven by hand.
    s->set_raw(VALUE_ID_COMP00_RAT + 3, s->float_to_raw(VALUE_ID_COMP00_RAT, 5.0f), CHANGE_SRC_DEVICE);
    // The ratio belongs to kind 7, so its change must leave the threshold adjuster alone.
    page->on_setting_changed(VALUE_ID_COMP00_RAT + 3, 0);
    EXPECT_EQ(thr, d->value[3]);
    s->set_raw(VALUE_ID_COMP00_THR + 3, s->float_to_raw(VALUE_ID_COMP00_THR, 2.0f), CHANGE_SRC_DEVICE);
    page->on_setting_changed(VALUE_ID_COMP00_THR + 3, 0);
    // Compares with the value read back, since the conversion to raw may round the 2.0.
    EXPECT_EQ(s->get_float(VALUE_ID_COMP00_THR + 3), d->value[3]);
    EXPECT_NE(thr, d->value[3]);
}

TEST_F(CompressorPage, CrossoversAndTheMeterFeed)
{
    tcCompBandCurves* cv = page->band_curves;
    // Five bands have four crossovers between them, with consecutive ids.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(graph->bottom_axis->value_to_pixel(s->get_float(VALUE_ID_COMP_XFR1 + c)), cv->xover_x[c]) << c;

    tsMeterMsg block = meter_block();
    u8* data = reinterpret_cast<u8*>(&block);
    // The ends differ so that a reversed band order would show: column 0 must take the first band
    // and column 499 the last. The third set is flat, so column 250 is known however the curve
    // runs between bands.
    const u8 cgc[5] = {255, 235, 215, 195, 175}, agc[5] = {175, 195, 215, 235, 255}, cmp[5] = {200, 200, 200, 200, 200};
    std::memcpy(data + tcMeterBlock::OFS_CGC_BANDS, cgc, 5);
    std::memcpy(data + tcMeterBlock::OFS_AGC_BANDS, agc, 5);
    std::memcpy(data + tcMeterBlock::OFS_COMP_BANDS, cmp, 5);
    data[tcMeterBlock::OFS_COMP_LINE] = 0;
    bench->page_main->update_meters(&block);
    EXPECT_EQ(cv->level_pixel[255], cv->cgc[0]);
    EXPECT_EQ(cv->level_pixel[175], cv->cgc[499]);
    EXPECT_EQ(cv->level_pixel[175], cv->agc[0]);
    EXPECT_EQ(cv->level_pixel[200], cv->cmp[250]);
    EXPECT_EQ(page->gr_axis->value_to_pixel(-29.75), cv->line_y);

    // Another page current: the overlay keeps what it had.
    bench->set_page(tcKP8Bench::PAGE_INPUT);
    // Had this been taken in, cgc[0] would move to the pixel of level 175.
    data[tcMeterBlock::OFS_CGC_BANDS] = 175;
    bench->page_main->update_meters(&block);
    EXPECT_EQ(cv->level_pixel[255], cv->cgc[0]);
}

TEST_F(CompressorPage, KeyBandPairAndFreezeModes)
{
    // The two boxes are opposites on one setting: 3017 on or 3018 off gives true. Each case after
    // the first expects the reverse of the one before, so a call without effect fails.
    const struct
    {
        int box, value;
        bool key;
    } k_cases[] = {{3017, 1, true}, {3018, 1, false}, {3018, 0, true}, {3017, 0, false}};
    for (const auto& c : k_cases)
    {
        page->set_switch_value(c.box, c.value);
        EXPECT_EQ(c.key, s->get_bool(VALUE_ID_AGC_CPL_KEYBAND)) << c.box << "=" << c.value;
    }
    const auto log = tcChangeLog::take();
    ASSERT_FALSE(log.empty());
    for (const auto& c : log) EXPECT_EQ(2u, c.source);

    // The stored value is the item's place in its group, counted from 0: 3011 gives 0 and 3012
    // gives 1. Each group goes to 1 and then back to 0, so the second check needs a real write.
    const struct
    {
        int group, item;
        u16 id;
        u32 value;
    } k_modes[] = {{3010, 3012, VALUE_ID_AGC_FRZMOD, 1}, {3010, 3011, VALUE_ID_AGC_FRZMOD, 0},
                   {3045, 3047, VALUE_ID_GAGC_FRZMOD, 1}, {3045, 3046, VALUE_ID_GAGC_FRZMOD, 0}};
    for (const auto& m : k_modes)
    {
        page->on_radio(m.group, m.item);
        EXPECT_EQ(m.value, s->get_int(m.id)) << m.item;
    }
}

TEST_F(CompressorPage, ACrossoverEditMovesTheOverlay)
{
    // Kept for the last check, which fails if the edit happens to leave the crossover on its old
    // pixel.
    const int before = page->band_curves->xover_x[0];
    s->set_raw(VALUE_ID_COMP_XFR1, s->float_to_raw(VALUE_ID_COMP_XFR1, 200.0f), CHANGE_SRC_DEVICE);
    page->on_setting_changed(VALUE_ID_COMP_XFR1, 0);
    EXPECT_EQ(graph->bottom_axis->value_to_pixel(s->get_float(VALUE_ID_COMP_XFR1)), page->band_curves->xover_x[0]);
    EXPECT_NE(before, page->band_curves->xover_x[0]);
}
