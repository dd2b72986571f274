// Spectrum graph: titles, axis choice, trace decoding and drawing, and mouse input handed to
// the draggers in plot coordinates.
#include "meter_graph_fixture.h"

#include "skin/tc_gui_kp_graph.h"

#include <QStringList>
#include <cstring>
#include <memory>

namespace
{
// Records every call it receives, answering a chosen result.
class tcRecordingDragger : public tcGuiGraphDragger
{
public:
    // One "name a,b" text per call, in order of arrival, so a test can compare a whole input
    // sequence at once.
    QStringList calls;
    // Returned from every recorded input call. The graph reads it as bits, so a test sets it
    // before sending the input whose effect it checks.
    int result = 0;
    // Painting is counted apart from the calls list, so repaints cannot disturb an expected input
    // sequence.
    int overlays = 0, lives = 0;
    using tcGuiGraphDragger::tcGuiGraphDragger;

    int note(const char* what, int a, int b)
    {
        calls << QString("%1 %2,%3").arg(what).arg(a).arg(b);
        return result;
    }
    // The base class handles the press as well, but its result is dropped in favour of the chosen
    // one.
    int mouse_press(int x, int y) override
    {
        tcGuiGraphDragger::mouse_press(x, y);
        return note("press", x, y);
    }
    int mouse_release(int x, int y) override { return note("release", x, y); }
    int mouse_rpress(int x, int y) override { return note("rpress", x, y); }
    int mouse_rrelease(int x, int y) override { return note("rrelease", x, y); }
    int mouse_dclick(int x, int y) override { return note("dclick", x, y); }
    int mouse_hover(int x, int y) override { return note("hover", x, y); }
    int mouse_drag(int dx, int dy) override { return note("drag", dx, dy); }
    int mouse_wheel(int delta) override { return note("wheel", delta, 0); }
    void paint_overlay(QPainter*) override { overlays++; }
    void paint_live(QPainter*) override { lives++; }
};

// Builds a real skin holding one graph and looks it up by name. The folder is declared before the
// bench, so it is destroyed after it and the skin files stay available for the bench's whole life.
// The graph pointer is borrowed from the bench and must not be deleted by a test.
class KpGraphSkin : public ::testing::Test
{
protected:
    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;
    tcGuiKpGraph* g = nullptr;

    void SetUp() override
    {
        skin.write_skin("<kp_graph id=\"G\" radius=\"6\"><position x=\"10\" y=\"5\"/>"
                        "<color audio=\"00FF00\" plot_bg=\"000000\" gutter_bg=\"202020\"/></kp_graph>");
        bench.reset(new tcRecordingBench(skin.folder()));
        ASSERT_EQ(0, bench->build());
        tcGuiObject* o = bench->find_object("G");
        // The type code is checked before the static_cast, which does no check of its own.
        ASSERT_TRUE(o && o->type_code == GUI_TYPE_KPGRAPH);
        g = static_cast<tcGuiKpGraph*>(o);
        g->show(true);
    }

    // A widget (= skin, unscaled) point at plot position (px, py).
    QPoint at(int px, int py) const { return QPoint(g->x + g->plot_left + px, g->y + g->plot_top + py); }
};

TEST(KpGraphTitle, BuiltFromFlagsChannelAndExternalTitle)
{
    static const char* const k_comp = "Comp Thresh";
    static const char* const k_eq = "Parametric EQ Response";
    // In the flags, 1 brings in the external title, 2 the audio and 4 the gain reduction, joined
    // by " & ". Adding 8 drops the channel name from the gain reduction part, as in "Right Audio &
    // Gain Reduction". Channels count from 0: with left_right set, 0 and 1 read Left and Right,
    // otherwise channel 1 reads "Channel 2". With replace set the external text stands alone, and
    // a null one leaves the title empty.
    struct
    {
        unsigned flags;
        int channel;
        bool left_right;
        const char* external;
        bool replace;
        const char* title;
    } k_cases[] = {
        {2 | 4, 0, true, nullptr, false, "Left Audio & Left Gain Reduction"},
        {2 | 4 | 8, 1, true, nullptr, false, "Right Audio & Gain Reduction"},
        {2, 1, false, nullptr, false, "Channel 2 Audio"},
        {4, 0, false, nullptr, false, "Channel 1 Gain Reduction"},
        {1 | 2, 0, true, k_comp, false, "Left Audio & Comp Thresh"},
        {1, 0, true, k_comp, false, "Comp Thresh"},
        {1 | 2, 0, true, k_eq, true, "Parametric EQ Response"},
        {1 | 2, 0, true, nullptr, true, ""},
        {2, 0, true, k_comp, false, "Left Audio"}, // external title only in external mode
        {0, 0, true, nullptr, false, ""},
    };
    tcSkinFolder skin;
    skin.write_skin("");
    tcRecordingBench bench(skin.folder());
    ASSERT_EQ(0, bench.build());
    for (const auto& c : k_cases)
    {
        // A fresh graph for each case, so a title or channel from the case before cannot leak into
        // the next.
        tcGuiKpGraph g("G", &bench, 1);
        if (c.replace)
            g.set_title_replace(c.external, false);
        else
            g.set_title_append(c.external, false);
        g.set_channel(c.channel, c.left_right);
        g.set_display(c.flags);
        EXPECT_EQ(QString(c.title), g.title) << "flags " << c.flags;
    }

    // A negative channel keeps the current one.
    tcGuiKpGraph g("G", &bench, 1);
    g.set_display(2);
    g.set_channel(1, true);
    // The channel stays 1, but the left_right argument still takes effect: the name changes from
    // "Right" to "Channel 2".
    g.set_channel(-1, false);
    EXPECT_EQ(QString("Channel 2 Audio"), g.title);

    // The external title is a copy: the caller's buffer may change or go away afterwards.
    char buffer[16] = "Comp Thresh";
    tcGuiKpGraph h("H", &bench, 1);
    h.set_display(1);
    h.set_title_replace(buffer, false);
    strcpy(buffer, "Changed");
    h.set_channel(1, true); // rebuilds the title
    EXPECT_EQ(QString("Comp Thresh"), h.title);
    // The pointer equals the one passed before, so a setter that compared addresses instead of
    // text would miss the change.
    h.set_title_replace(buffer, false); // the same buffer with a new text
    EXPECT_EQ(QString("Changed"), h.title);
}

TEST_F(KpGraphSkin, DefaultGeometryAndSkinColours)
{
    EXPECT_EQ(560, g->w);
    EXPECT_EQ(250, g->h);
    EXPECT_EQ(500, g->plot_w);
    EXPECT_EQ(215, g->plot_h);
    // The graph stands at (10, 5) in the skin, so the plot starts 30 pixels right of its left edge
    // and 15 below its top. The 500 wide plot leaves another 30 on the right, which adds up to the
    // width of 560.
    EXPECT_EQ(QRect(40, 20, 500, 215), g->plot_rect);
    EXPECT_EQ(6, g->radius);
    EXPECT_EQ(QColor(0, 255, 0), g->audio_color);
    EXPECT_EQ(QColor(0x20, 0x20, 0x20), g->gutter_bg);
    ASSERT_TRUE(g->bottom_axis);
    EXPECT_EQ(28, g->bottom_axis->label_count);
    EXPECT_EQ(1, g->bottom_axis->kind);
    // The frequency axis runs from 20 to 20000 across the full plot width, so its two ends must
    // map to pixel 0 and pixel 500.
    EXPECT_EQ(0, g->bottom_axis->value_to_pixel(20));
    EXPECT_EQ(500, g->bottom_axis->value_to_pixel(20000));
    EXPECT_EQ(1, g->grid_mode);
}

// Checks the byte-to-row conversion without painting. Parity of the first byte chooses how the
// whole trace is read: even means levels, odd means a signed waveform.
TEST_F(KpGraphSkin, TraceDecoding)
{
    unsigned char t[tcGuiKpGraph::TRACE_POINTS];
    int px[tcGuiKpGraph::TRACE_POINTS], py[tcGuiKpGraph::TRACE_POINTS];
    // QRect::bottom() is the last row inside the rectangle, so with a top of 20 and a height of
    // 215 it is 234.
    const int top = g->plot_rect.top(), bottom = g->plot_rect.bottom();

    memset(t, 255, sizeof(t));
    // This byte is both the format mark and the first point. As a level it lies one step under
    // full scale, which puts it one row below the top.
    t[0] = 254; // even: a spectrum
    t[2] = 0;   // no signal
    t[3] = 148; // about -21 dBFS
    t[4] = 1;   // about -49.8 dBFS: below the 30 dB span
    g->set_trace(t);
    g->trace_points(px, py);
    for (int i = 0; i < tcGuiKpGraph::TRACE_POINTS; i++)
        ASSERT_EQ(g->plot_rect.left() + 1 + i, px[i]) << "one pixel per point on a 500 wide plot";
    EXPECT_EQ(top + 1, py[0]);
    EXPECT_EQ(top, py[1]); // 0 dBFS on the top row at range 0
    EXPECT_EQ(bottom + 2, py[2]);
    // 148 is 107 steps below 255, at about 5.1 steps per dB some 21 dB down. With 30 dB spread
    // over 215 rows, a dB takes about 7.2 rows, which gives 150.
    EXPECT_EQ(top + 150, py[3]);
    // A level too low for the span goes to the same row as no signal, two below the plot, rather
    // than to a row of its own further down.
    EXPECT_EQ(bottom + 2, py[4]);

    g->set_display(tcGuiKpGraph::DISPLAY_SPECTRUM);
    // Each range step shifts the span by 3 dB, so range 7 shifts it by 21 dB. The level that was
    // 150 rows down now meets the top row, and full scale goes above it.
    g->set_spectrum_range(7);
    g->trace_points(px, py);
    EXPECT_EQ(top, py[3]) << "range 7 lifts -21 dBFS to the top row";
    EXPECT_LT(py[1], top) << "0 dBFS at range 7 lies above the plot";

    // Odd first byte: signed waveform about the middle row.
    t[0] = 1;
    t[1] = 0x81; // -127
    t[2] = 0x7F; // 127
    t[3] = 0;
    g->set_trace(t);
    g->trace_points(px, py);
    // Rows are counted from the plot top and positive samples go up: 127 gives row 1, 0 gives row
    // 108 and -127 gives row 214. The mark byte is plotted too, as a sample of 1, which lands one
    // row above the zero line.
    EXPECT_EQ(top + 107, py[0]);
    EXPECT_EQ(top + 214, py[1]);
    EXPECT_EQ(top + 1, py[2]);
    EXPECT_EQ(top + 108, py[3]);
}

// Storing a trace and showing it are separate: set_trace accepts data at all times but asks for a
// repaint only while the display flags include the spectrum.
TEST_F(KpGraphSkin, TracePaintsOnlyWithSpectrumShown)
{
    unsigned char t[tcGuiKpGraph::TRACE_POINTS];
    memset(t, 255, sizeof(t));
    t[0] = 254;
    bench->invalidated.clear();
    g->set_trace(t);
    EXPECT_TRUE(bench->invalidated.isEmpty()) << "nothing traced is shown";

    // Every call paints into a new grey image, so a green pixel can only come from that one paint.
    // The trace is the only thing given pure green in this skin.
    auto paint = [&]
    {
        QImage img(600, 280, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        g->paint(&p);
        return img;
    };
    QImage img = paint();
    EXPECT_NE(qRgb(0, 255, 0), img.pixel(300, g->plot_rect.top()));

    g->set_display(tcGuiKpGraph::DISPLAY_SPECTRUM);
    bench->invalidated.clear();
    bench->black_outs.clear();
    g->set_trace(t);
    ASSERT_EQ(1, bench->invalidated.size());
    // The repaint request also names the plot as the area to black out, which the bench records
    // next to the invalidated rectangle.
    EXPECT_EQ(g->plot_rect, bench->black_outs[0]);
    img = paint();
    // The first sample lies a row lower than the rest, so the check starts at left + 2, the column
    // of the second point. All later samples are 255 and run along the top row to the right edge.
    for (int x : {g->plot_rect.left() + 2, 300, g->plot_rect.right()})
        EXPECT_EQ(qRgb(0, 255, 0), img.pixel(x, g->plot_rect.top())) << x;
    // The row below must not be green, which holds the line to a single pixel of thickness here.
    EXPECT_NE(qRgb(0, 255, 0), img.pixel(300, g->plot_rect.top() + 1));

    // No signal at all is drawn below the plot, clipped away.
    memset(t, 0, sizeof(t));
    g->set_trace(t);
    img = paint();
    // Zero samples lie two rows below the plot, still inside the image, so a missing clip would
    // show up as green pixels in this count.
    int green = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            green += img.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_EQ(0, green);
}

// Where the graph says it covers an area, its paint leaves nothing of what was below; it never
// says so for a rounded corner, nor while hidden or with a fill that lets the background through.
TEST_F(KpGraphSkin, CoversOnlyWhatItsPaintFillsWhole)
{
    g->show(true);
    const QRect whole(g->x, g->y, g->w, g->h);
    // Insetting the whole graph by the corner radius gives a rectangle that no rounded corner
    // touches, so it counts as covered. The uninset rectangle contains the corners, and the
    // shifted one also reaches a column beyond the graph.
    const struct
    {
        QRect area;
        bool covered;
    } k_cases[] = {
        {g->plot_rect, true},
        {g->border_rect, true},
        {whole.adjusted(g->radius, g->radius, -g->radius, -g->radius), true},
        {QRect(g->x, g->y, 3, 3), false}, // the rounded corner
        {whole, false},
        {whole.translated(1, 0), false},
    };
    // Magenta stands for whatever was below. The image is larger than the graph, so every area in
    // the table lies inside it.
    QImage img(700, 320, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        g->paint(&p);
    }
    // Where covers() says yes, every pixel of the area is checked for leftover magenta. A wrong
    // yes would let a caller skip the background and leave stale pixels on screen.
    for (const auto& c : k_cases)
    {
        EXPECT_EQ(c.covered, g->covers(c.area)) << c.area.x() << "," << c.area.y() << " " << c.area.width();
        if (!c.covered) continue;
        for (int y = c.area.top(); y <= c.area.bottom(); y++)
            for (int x = c.area.left(); x <= c.area.right(); x++)
                ASSERT_NE(QColor(Qt::magenta).rgb(), img.pixel(x, y)) << x << "," << y;
    }
    // Each condition is broken alone and restored before the next, so a false answer can only come
    // from the one under test.
    g->gutter_bg.setAlpha(200);
    EXPECT_FALSE(g->covers(g->border_rect));
    g->gutter_bg.setAlpha(255);
    g->plot_bg.setAlpha(0);
    EXPECT_FALSE(g->covers(g->plot_rect));
    g->plot_bg.setAlpha(255);
    g->show(false);
    EXPECT_FALSE(g->covers(g->plot_rect));
}

// A given axis is used only while its display flag is set: with flag 4 alone the external left
// axis is ignored, although it was passed in. With 2 and 4 together the spectrum scale takes the
// right side and gain reduction keeps just the left.
TEST_F(KpGraphSkin, AxisSelection)
{
    tcGuiGraphAxis ext_left("Thresh", 0, 0, -40, 0, 215, nullptr);
    tcGuiGraphAxis ext_gr("Gain Reduction dB", 0, 0, -10, 0, 215, nullptr);
    // A null in the left column means the graph's own gr_axis is expected there. A null in the
    // right column defers to own_right, which names either the default axis or the scale of the
    // current spectrum range.
    struct
    {
        unsigned flags;
        tcGuiGraphAxis* left_given;
        tcGuiGraphAxis* gr_given;
        tcGuiGraphAxis* left;
        tcGuiGraphAxis* right; // null: the graph's own choice named below
        const char* own_right;
    } k_cases[] = {
        {0, &ext_left, &ext_gr, nullptr, nullptr, "default"},
        {2, nullptr, nullptr, nullptr, nullptr, "spectrum"},
        {1, &ext_left, &ext_gr, &ext_left, nullptr, "default"},
        {1 | 4, nullptr, &ext_gr, &ext_gr, &ext_gr, ""},
        {4, &ext_left, &ext_gr, &ext_gr, &ext_gr, ""},
        {2 | 4, nullptr, &ext_gr, &ext_gr, nullptr, "spectrum"},
        {4, nullptr, nullptr, nullptr, nullptr, "default"},
    };
    for (const auto& c : k_cases)
    {
        // The graph is shared by all cases, so both axes and the flags are set again each time,
        // null included.
        g->set_axes(c.left_given, c.gr_given, false);
        g->set_display(c.flags);
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        EXPECT_EQ(c.left ? c.left : g->gr_axis, g->left_axis);
        tcGuiGraphAxis* right = c.right;
        if (!right)
            right = QString(c.own_right) == "spectrum" ? g->spectrum_axes[g->spectrum_range]
                                                       : g->default_right_axis;
        EXPECT_EQ(right, g->right_axis);
        // The external flag alone decides the grid mode, whatever axes were chosen.
        EXPECT_EQ((c.flags & 1) ? 0 : 1, g->grid_mode);
    }
}

TEST_F(KpGraphSkin, DraggerGetsInputInPlotCoordinates)
{
    tcRecordingDragger rec(g);
    g->set_display(tcGuiKpGraph::DISPLAY_EXTERNAL);
    g->set_dragger(&rec, false);

    // This is widget point (50, 40): the plot starts at (40, 20). The calls below use widget
    // coordinates, and the recorder must see them with that origin taken off.
    QPoint p = at(10, 20);
    EXPECT_EQ(0, bench->mouse_press(p.x(), p.y()));
    EXPECT_TRUE(bench->mouse_move(p.x() + 3, p.y() - 4, 0));
    // Drags are reported as distances from the previous move, not from the press: 2 pixels since
    // the last one, times five, gives "drag 10,0".
    EXPECT_TRUE(bench->mouse_move(p.x() + 5, p.y() - 4, 1)); // Shift: five times the move
    // The release carries a position again and ignores the Shift scaling: 10 + 5 and 20 - 4 give
    // "release 15,16".
    EXPECT_TRUE(bench->mouse_release(p.x() + 5, p.y() - 4));
    // One wheel notch arrives as 3 steps, and with the modifier as 10, keeping its sign.
    EXPECT_TRUE(bench->mouse_wheel(p.x(), p.y(), 1, 0));
    EXPECT_TRUE(bench->mouse_wheel(p.x(), p.y(), -1, 1));
    EXPECT_EQ(0, bench->mouse_rpress(p.x(), p.y()));
    EXPECT_TRUE(bench->mouse_rrelease(p.x() + 1, p.y()));
    EXPECT_TRUE(bench->mouse_dclick(p.x(), p.y() + 1));
    EXPECT_FALSE(bench->mouse_move(p.x() + 2, p.y() + 2, 0));   // hover
    EXPECT_FALSE(bench->mouse_move(g->x + g->w + 5, p.y(), 0)); // off the graph: not passed on
    EXPECT_EQ(QStringList({"press 10,20", "drag 3,-4", "drag 10,0", "release 15,16", "wheel 3,0",
                           "wheel -10,0", "rpress 10,20", "release 11,20", "dclick 10,21", "hover 12,22"}),
              rec.calls);
    // The graph keeps the right press in widget coordinates, so the origin has to be subtracted to
    // get back to 10.
    EXPECT_EQ(10, g->rpress_x - g->x - g->plot_left);

    // A press left of the plot goes to the own dragger, and so do its drag and release.
    rec.calls.clear();
    // Widget x is 15 here, inside the graph, whose left edge is 10, but left of the plot at 40.
    // The own dragger also gets plot coordinates, so its press_x is negative.
    QPoint gutter = at(-25, 30);
    EXPECT_EQ(0, bench->mouse_press(gutter.x(), gutter.y()));
    bench->mouse_move(gutter.x(), gutter.y() - 2, 0);
    bench->mouse_release(gutter.x(), gutter.y() - 2);
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(";").toStdString();
    EXPECT_EQ(-25, g->own_dragger->press_x);
    EXPECT_EQ(30, g->own_dragger->press_y);

    // A locked graph forwards nothing and refuses the press.
    g->disable_state = 2;
    // The bench answers 1 for a refused press, against 0 for the accepted ones above.
    EXPECT_EQ(1, bench->mouse_press(p.x(), p.y()));
    bench->mouse_wheel(p.x(), p.y(), 1, 0);
    bench->mouse_move(p.x(), p.y(), 0);
    EXPECT_TRUE(rec.calls.isEmpty());
    g->disable_state = 0;

    // Result bits: 2 marks the cache stale, 1 repaints.
    g->cache_dirty = false;
    bench->invalidated.clear();
    rec.result = 2;
    bench->mouse_wheel(p.x(), p.y(), 1, 0);
    EXPECT_TRUE(g->cache_dirty);
    EXPECT_TRUE(bench->invalidated.isEmpty());
    g->cache_dirty = false;
    rec.result = 1;
    bench->mouse_wheel(p.x(), p.y(), 1, 0);
    EXPECT_FALSE(g->cache_dirty);
    EXPECT_EQ(1, bench->invalidated.size());
    rec.result = 0;
    bench->invalidated.clear();
    bench->mouse_wheel(p.x(), p.y(), 1, 0);
    EXPECT_TRUE(bench->invalidated.isEmpty()) << "a dragger answering 0 leaves the graph alone";
}

TEST_F(KpGraphSkin, OwnDraggerStepsTheSpectrumRange)
{
    // No dragger was set in this test, so input over the plot reaches the graph's own one. Its
    // drag changes nothing until the spectrum is shown.
    QPoint p = at(100, 100);
    bench->mouse_press(p.x(), p.y());
    bench->mouse_move(p.x(), p.y() - 40, 0);
    bench->mouse_release(p.x(), p.y() - 40);
    EXPECT_EQ(0, g->spectrum_range) << "no spectrum shown";

    g->set_display(tcGuiKpGraph::DISPLAY_SPECTRUM);
    bench->mouse_press(p.x(), p.y());
    bench->mouse_move(p.x(), p.y() - 40, 0); // up 40 pixels: one step
    EXPECT_EQ(1, g->spectrum_range);
    bench->mouse_move(p.x(), p.y() + 10, 0); // down
    EXPECT_EQ(0, g->spectrum_range);
    bench->mouse_release(p.x(), p.y());
    // A single input moves the range by one at most, however many steps it asks for.
    bench->mouse_wheel(p.x(), p.y(), 1, 1); // 10 steps asked, one taken
    EXPECT_EQ(1, g->spectrum_range);
    EXPECT_EQ(g->spectrum_axes[1], g->right_axis);
    // Range 1 starts the scale 3 dB lower, and row 10 lies 30 dB under row 0, hence -3 and -33. At
    // range 7 the same row reads -21 - 30 = -51.
    EXPECT_EQ(QString("-3"), g->right_axis->rows[0].text);
    EXPECT_EQ(QString("-33"), g->right_axis->rows[10].text);

    g->set_spectrum_range(9);
    // Requests outside 0 to 7 are clamped, and the wheel step below stops at the same limit. The
    // range indexes spectrum_axes, so it has to stay within those bounds.
    EXPECT_EQ(7, g->spectrum_range);
    EXPECT_EQ(QString("-51"), g->right_axis->rows[10].text);
    bench->mouse_wheel(p.x(), p.y(), 1, 0);
    EXPECT_EQ(7, g->spectrum_range);
    g->set_spectrum_range(-3);
    EXPECT_EQ(0, g->spectrum_range);
}

// Follows what makes the graph redraw its cached picture. An overlay counter rises only when the
// cache is rebuilt, while live painting takes place outside it.
TEST_F(KpGraphSkin, DraggerOverlaysLiveInTheCache)
{
    tcRecordingDragger first(g), second(g);
    g->set_display(tcGuiKpGraph::DISPLAY_EXTERNAL);
    g->set_dragger(&first, false);
    QImage img(600, 280, QImage::Format_RGB32);
    QPainter p(&img);
    g->cache_dirty = true;
    g->paint(&p);
    // The second paint is served from the cache, so the overlay count stays at 1.
    g->paint(&p);
    EXPECT_EQ(1, first.overlays);
    EXPECT_EQ(0, first.lives) << "live painting only with gain reduction shown";

    unsigned char t[tcGuiKpGraph::TRACE_POINTS] = {};
    g->set_trace(t); // live only
    // The cache still shows the first dragger's overlay after the exchange. Code that swaps
    // draggers must also do something that marks the cache stale, such as the title change below,
    // for the new overlay to appear.
    g->set_dragger(&second, true);
    g->paint(&p);
    EXPECT_EQ(1, first.overlays);
    EXPECT_EQ(0, second.overlays) << "changing the dragger alone keeps the cached overlay";

    g->set_title_append("Attack", false);
    g->paint(&p);
    EXPECT_EQ(1, second.overlays);

    // Changing the display flags makes the cache stale too, which gives the second overlay call.
    // The gain reduction flag also turns on live painting, for the first time in this test.
    g->set_display(tcGuiKpGraph::DISPLAY_EXTERNAL | tcGuiKpGraph::DISPLAY_GAIN_RED);
    g->paint(&p);
    EXPECT_EQ(2, second.overlays);
    EXPECT_EQ(1, second.lives);

    g->disable_state = 2; // locked: nothing of the dragger is drawn
    // The cache is forced to rebuild, so unchanged counters prove that the lock, and not a still
    // valid cache, kept the dragger from drawing.
    g->cache_dirty = true;
    g->paint(&p);
    EXPECT_EQ(2, second.overlays);
    EXPECT_EQ(1, second.lives);
}
} // namespace
