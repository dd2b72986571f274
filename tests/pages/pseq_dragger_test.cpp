// EQ graph dragger: markers and width marker, presses and the double-click window, centre and
// width drags on both write paths, the raw range of a width drag, a locked surface, a shelf
// without a setting, the summed curve with the EQ in and out, and the band menu.
#include "pages_fixture.h"

#include "pages/tc_eq_response.h"
#include "pages/tc_pseq_dragger.h"
#include "params/settings_table.h"
#include "skin/tc_gui_kp_graph.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <memory>

namespace
{
// Each test makes its own dragger with its own gain axis on the main graph, apart from the one the
// page has. The axis is declared before the dragger, which works with a pointer to it, and so is
// destroyed after it.
class PSEQDragger : public ::testing::Test
{
protected:
    tcPagesWorld world;
    std::unique_ptr<tcTestKP8Bench> bench;
    tcGuiKpGraph* graph = nullptr;
    std::unique_ptr<tcGuiGraphAxis> axis;
    std::unique_ptr<tcPSEQDragger> dragger;
    SETTINGS* st = nullptr;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        ASSERT_TRUE(bench->page_parametric);
        graph = static_cast<tcGuiKpGraph*>(bench->find_object("MAIN_GRAPH"));
        ASSERT_TRUE(graph && graph->bottom_axis);
        ASSERT_EQ(500, graph->plot_w);
        // Presses are taken only while the graph is in external mode, so the flag is set before
        // any dragger is made.
        graph->display_flags |= tcGuiKpGraph::DISPLAY_EXTERNAL;
        // A range of -15 to 15 dB over the plot height, so that gains turn into rows of the same
        // plot.
        axis.reset(new tcGuiGraphAxis("Filter Boost / Cut dB", 0, 0, -15, 15, graph->plot_h, nullptr));
        st = world.settings();
        ASSERT_TRUE(st);
    }

    // Settings only, or the page's knobs as well.
    void make(bool knobs)
    {
        tsPSEQBinding b;
        b.axis = axis.get();
        const u16 f[2] = {VALUE_ID_PEQ1_F, VALUE_ID_PEQ2_F}, w[2] = {VALUE_ID_PEQ1_Q, VALUE_ID_PEQ2_Q},
                  g[2] = {VALUE_ID_PEQ1_L, VALUE_ID_PEQ2_L};
        for (int i = 0; i < 2; ++i)
        {
            // The offset of one skips band 0. Only bands 1 and 2 get settings; 0 and 3 stay
            // without any, which the test of writes without a setting relies on.
            b.band_freq_id[i + 1] = f[i];
            b.band_width_id[i + 1] = w[i];
            b.band_gain_id[i + 1] = g[i];
            if (knobs)
            {
                // Three ids per band: 6004, 6005 and 6006 for band 1, then 6007, 6008 and 6009 for
                // band 2. Without knobs these fields keep their defaults and the dragger writes
                // the settings directly.
                b.band_freq_knob[i + 1] = 6004 + 3 * i;
                b.band_width_knob[i + 1] = 6005 + 3 * i;
                b.band_gain_knob[i + 1] = 6006 + 3 * i;
            }
        }
        dragger.reset(new tcPSEQDragger(graph, bench->page_parametric, &b));
        // A known selection to start from; the log is emptied after it so that making the dragger
        // is not counted.
        dragger->select_band(0);
        tcChangeLog::take();
    }

    int ypx(double g) const { return axis->value_to_pixel(g); }
    int xpx(double f) const { return graph->bottom_axis->value_to_pixel(f); }
};
} // namespace

TEST_F(PSEQDragger, MarkersAndPresses)
{
    make(false);
    // A reference, so the checks below see each change the calls make.
    const auto& d = *dragger;
    for (int b = 0; b < 4; ++b)
    {
        const QRect r = d.band_handle[b];
        // A marker is 9 by 9 pixels with the band's point in the middle: four pixels to each side
        // and the centre one.
        EXPECT_EQ(QRect(xpx(d.band[b].freq) - 4, ypx(d.band[b].gain) - 4, 9, 9), r) << b;
    }
    // Band 0 (+6 dB): width marker 2 dB below the centre; band 1 (-4 dB): 2 dB above it.
    const int x0 = d.band_handle[0].center().x();
    // A rectangle made of two points includes both corners, so this one is 9 pixels high too,
    // starting at the 4 dB row and going down.
    EXPECT_EQ(QRect(QPoint(x0 - 4, ypx(4)), QPoint(x0 + 4, ypx(4) + 8)), d.width_handle);
    dragger->select_band(1);
    const int x1 = d.band_handle[1].center().x();
    // For a cut the marker sits on the other side: its nine rows end just above the -2 dB row.
    EXPECT_EQ(QRect(QPoint(x1 - 4, ypx(-2) - 9), QPoint(x1 + 4, ypx(-2) - 1)), d.width_handle);
    EXPECT_EQ(d.band_handle[1], d.centre_handle);

    const QPoint c1 = d.band_handle[1].center(), c3 = d.band_handle[3].center();
    const struct
    {
        QPoint at;
        // Mode 1 is a drag of the centre, 2 a drag of the width and 0 no drag. The rows build on
        // each other: the third selects band 3, and the fourth hits nothing and leaves it
        // selected.
        int mode, selected;
    } presses[] = {
        {c1 + QPoint(4, -4), 1, 1},                      // own marker, corner included
        {d.width_handle.center(), 2, 1},                 // width marker
        {c3 + QPoint(-4, 4), 1, 3},                      // another band's marker selects it
        {QPoint(250, 249), 0, 3},                        // elsewhere: nothing
    };
    for (const auto& p : presses)
    {
        dragger->mouse_press(p.at.x(), p.at.y());
        EXPECT_EQ(p.mode, d.drag_mode) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(p.selected, d.order[3]);
        dragger->mouse_release(p.at.x(), p.at.y());
        EXPECT_EQ(0, d.drag_mode);
    }
    // Selecting moves a band to the end and keeps the others in their order. Bands 0, 1 and 3 were
    // selected in turn, which leaves 2, never selected here, at the front.
    EXPECT_EQ((std::vector<int>{2, 0, 1, 3}), std::vector<int>(d.order, d.order + 4));
    EXPECT_TRUE(d.band_action[3]->isChecked());

    // A shelf band has no width marker; a press where it was starts no width drag.
    dragger->select_band(0);
    // Copied before the mode changes, because the marker's rectangle is empty afterwards.
    const QPoint was = d.width_handle.center();
    dragger->set_low_shelf_mode(true);
    EXPECT_TRUE(d.width_handle.isEmpty());
    dragger->mouse_press(was.x(), was.y());
    // Only a width drag is ruled out; the press may still land on something else at that point.
    EXPECT_NE(2, d.drag_mode);

    // A graph that is disabled or not in external mode takes no press.
    dragger->mouse_release(0, 0);
    graph->disable_state = 1;
    dragger->mouse_press(d.centre_handle.center().x(), d.centre_handle.center().y());
    EXPECT_EQ(0, d.drag_mode);
}

TEST_F(PSEQDragger, DoubleClickWindow)
{
    make(false);
    // With all bands flat but band 2, its peak at 2800 Hz stands alone, and a click near it can
    // only mean that curve.
    for (int b = 0; b < 4; ++b) dragger->set_band_gain(b, 0);
    dragger->set_band(2, 2800, 1, 12);
    const int x = xpx(2800);
    dragger->compute_curves();
    const int c = dragger->band_px[2][x];
    // Keeps the peak more than 20 pixels above the zero line, so the clicks around it stay out of
    // reach of the flat curves.
    ASSERT_LT(c, ypx(0) - 20);
    // The window runs from 4 pixels above the curve to 3 below it: c - 4 and c + 3 hit, c - 5 and
    // c + 4 miss. The plot has columns 0 to 499, so -1 and 500 lie just outside and select nothing
    // even on the flat curves' row.
    const struct
    {
        int x, y, selected;
    } clicks[] = {
        // Band 1 is selected before each click; it stays so where nothing is hit.
        {x, c - 4, 2}, {x, c + 3, 2}, {x, c + 4, 1}, {x, c - 5, 1},
        {x, ypx(0), 0}, // the flat bands overlap there: the lowest number wins
        {-1, ypx(0), 1}, {500, ypx(0), 1},
    };
    for (const auto& k : clicks)
    {
        dragger->select_band(1);
        dragger->mouse_dclick(k.x, k.y);
        EXPECT_EQ(k.selected, dragger->order[3]) << k.x << "," << k.y;
    }
}

TEST_F(PSEQDragger, CentreDragWritesTheSettingsAndFollowsThem)
{
    // Runs once with settings alone and once through the page's knobs; both ways have to store the
    // same result.
    for (bool knobs : {false, true})
    {
        make(knobs);
        dragger->select_band(1);
        const QPoint c = dragger->centre_handle.center();
        dragger->mouse_press(c.x(), c.y());
        // The values are moved after the press, with a source other than an edit. The drag must
        // still end at the pointer, counted from the pressed point, and not add its distance to
        // the values now stored.
        st->set_float(VALUE_ID_PEQ1_F, 300, 0);
        st->set_float(VALUE_ID_PEQ1_L, 0, 0);
        tcChangeLog::take();
        const int xt = xpx(2000), yt = ypx(-6);
        const int r = dragger->mouse_drag(xt - c.x(), yt - c.y());
        EXPECT_NEAR(graph->bottom_axis->pixel_to_value(xt), st->get_float(VALUE_ID_PEQ1_F), 15) << knobs;
        EXPECT_NEAR(-6.0, st->get_float(VALUE_ID_PEQ1_L), 0.2) << knobs;
        const auto changes = tcChangeLog::take();
        // One write for the frequency and one for the gain, with neither reported twice.
        EXPECT_EQ(2u, changes.size()) << knobs;
        for (const auto& ch : changes) EXPECT_EQ(2u, ch.source) << ch.id;
        if (!knobs)
        {
            // The settings path returns 3 when both values were written; a drag that writes
            // nothing returns 0, as the lock test shows.
            EXPECT_EQ(3, r);
            EXPECT_EQ(st->get_float(VALUE_ID_PEQ1_F), dragger->band[1].freq);
            EXPECT_EQ(st->get_float(VALUE_ID_PEQ1_L), dragger->band[1].gain);
        }
    }
}

TEST_F(PSEQDragger, WidthDragStepsAndRange)
{
    make(false);
    dragger->select_band(1);
    const u16 id = VALUE_ID_PEQ1_Q;
    // Raw values are unsigned, so a step below the minimum has to be stopped before it is taken,
    // or it would wrap round to a huge number.
    const u32 lo = st->get_raw_min(id), hi = st->get_raw_max(id);
    // Leaves enough room above the minimum for the first three rows to finish without touching the
    // upper end.
    ASSERT_GT(hi, lo + 10);
    // The larger of the two movements counts, one raw step per pixel, with right and up as
    // positive. 5 right and 3 up gives +5, 2 right and 3 up gives +3, 1 left and 4 down gives -4.
    // The last three rows stop at the ends of the range: from hi - 1, 7 to the right still gives
    // hi.
    const struct
    {
        u32 start;
        int dx, dy;
        u32 want;
    } cases[] = {
        {lo + 5, 5, -3, lo + 10}, {lo + 5, 2, -3, lo + 8}, {lo + 5, -1, 4, lo + 1},
        {lo, 0, 3, lo},           {hi, 0, -3, hi},         {hi - 1, 7, 0, hi},
    };
    for (const auto& k : cases)
    {
        st->set_raw(id, k.start, 0);
        const QPoint w = dragger->width_handle.center();
        dragger->mouse_press(w.x(), w.y());
        ASSERT_EQ(2, dragger->drag_mode);
        dragger->mouse_drag(k.dx, k.dy);
        EXPECT_EQ(k.want, st->get_raw(id)) << k.start << " " << k.dx << " " << k.dy;
        // The dragger shows the width as the store converts it from the raw value.
        EXPECT_EQ(st->get_float(id), dragger->band[1].width);
        dragger->mouse_release(0, 0);
    }
}

TEST_F(PSEQDragger, NothingIsWrittenLockedOrWithoutASetting)
{
    make(false);
    dragger->select_band(1);
    bench->set_lock(0x1234u, tcKP8Bench::ACCESS_SETTINGS, true);
    QPoint c = dragger->centre_handle.center();
    dragger->mouse_press(c.x(), c.y());
    // The press may come first, but the drag itself writes nothing while the surface is locked,
    // and says so with 0.
    EXPECT_EQ(0, dragger->mouse_drag(30, 30));
    bench->set_locked(false);
    // A shelf band with no setting bound.
    dragger->mouse_release(0, 0);
    dragger->set_high_shelf_mode(true);
    dragger->select_band(3);
    c = dragger->centre_handle.center();
    dragger->mouse_press(c.x(), c.y());
    // A band without a setting can still be grasped; it is the drag that has nowhere to write and
    // returns 0.
    ASSERT_EQ(1, dragger->drag_mode);
    EXPECT_EQ(0, dragger->mouse_drag(-30, 30));
    // Covers both halves of the test, the locked drag and the drag without a setting.
    EXPECT_TRUE(tcChangeLog::take().empty());
}

TEST_F(PSEQDragger, SumFollowsTheMasterSwitch)
{
    make(false);
    dragger->set_low_shelf_mode(true);
    dragger->set_high_shelf_mode(true);
    dragger->compute_curves();
    // While the EQ is not shown as in, the sum stays on the 0 dB row in every column, although the
    // single curves are still computed, as the next check shows for the low shelf.
    for (int c = 0; c < 500; ++c) ASSERT_EQ(ypx(0), dragger->sum_px[c]) << c;
    EXPECT_NE(ypx(0), dragger->shelf_px[0][0]);

    dragger->set_shown(true);
    dragger->compute_curves();
    const int n = 500, col = 123;
    std::vector<double> a(n), b(n), c(n), d(n);
    // The sweeps repeat the dragger's values for its four bands, with the outer two as shelves.
    // Gains in dB add up, so the sum at a column is the plain sum of the four.
    low_shelf_sweep(50, 6, n, a.data());
    peaking_sweep(800, 2, -4, n, b.data());
    peaking_sweep(2800, 1.4925373f, 3, n, c.data());
    high_shelf_sweep(16000, 8, n, d.data());
    EXPECT_DOUBLE_EQ(a[col] + b[col] + c[col] + d[col], dragger->sum_db[col]);
    // The sum is turned into a pixel once, at the end; adding up the single curves' pixels would
    // give something else.
    EXPECT_EQ(ypx(dragger->sum_db[col]), dragger->sum_px[col]);
}

TEST_F(PSEQDragger, RightPressOffersTheBandsAndAChoiceSelectsOne)
{
    make(false);
    QMenu* menu = dragger->menu;
    QStringList names;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) names << a->text();
    EXPECT_EQ((QStringList{"LOW", "MID 1", "MID 2", "HIGH"}), names);
    EXPECT_TRUE(dragger->band_actions->isExclusive());
    EXPECT_TRUE(dragger->band_action[0]->isChecked());

    // It opens at the pressed point of the plot; nothing opens on a locked graph.
    graph->set_dragger(dragger.get(), false);
    // The graph takes widget coordinates, so its own position and the plot's offset are added to
    // reach the plot point 120, 80. The dragger, called directly further down, takes the plot
    // point itself.
    graph->mouse_rpress(graph->x + graph->plot_left + 120, graph->y + graph->plot_top + 80);
    ASSERT_TRUE(menu->isVisible());
    const QPoint at = graph->get_widget()->mapToGlobal(
        QPoint(graph->x + graph->plot_left + 120, graph->y + graph->plot_top + 80));
    EXPECT_LE((menu->pos() - at).manhattanLength(), 2);
    menu->hide();
    // Detached first, so the locked press below goes straight to the dragger.
    graph->set_dragger(nullptr, false);
    graph->disable_state = 1;
    dragger->mouse_rpress(120, 80);
    EXPECT_FALSE(menu->isVisible());
    graph->disable_state = 0;

    // A choice brings that band to the top and checks it alone; no setting is written.
    for (int b : {2, 3, 0, 1})
    {
        // Cleared before each choice, so that finding it set again proves the choice asked for a
        // redraw.
        graph->cache_dirty = false;
        dragger->band_action[b]->trigger();
        EXPECT_EQ(b, dragger->order[3]);
        EXPECT_TRUE(graph->cache_dirty) << b;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(i == b, dragger->band_action[i]->isChecked()) << b << " " << i;
    }
    EXPECT_TRUE(tcChangeLog::take().empty());
}
