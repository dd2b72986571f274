// Graph base: axis mappings, label rows, the grid and the cache; the dynamics graph.
#include "meter_graph_fixture.h"

#include "skin/tc_gui_dyn_graph.h"
#include "skin/tc_gui_graph.h"
#include "skin/tc_gui_graph_dragger.h"

#include <QPixmap>
#include <climits>
#include <memory>

namespace
{
// Checks the graph code from the bottom up: axis arithmetic, then a dynamics graph loaded from a
// skin, then the base class's cache and grid choice. The axis tests need no bench, while the
// others build one from a temporary skin folder and paint into an image whose pixels are compared.
// Positions expected in the painted graphs follow from the same value-to-pixel mapping that the
// axis tests pin down. The cache tests use small subclasses that count calls, since a reused cache
// looks the same as a redrawn one.
struct tsAxisCase
{
    // 1 is logarithmic with min at pixel 0, 2 is linear with min at pixel 0, and 0 is linear with
    // max at pixel 0. Other kinds map to 0.
    int kind;
    float min, max;
    int pixels;
    double value;
    // May lie outside 0..pixels, as values beyond the range still get a column. INT_MIN also
    // stands for a value without a logarithm.
    int pixel;
};

TEST(GraphAxis, ValueToPixel)
{
    // The kind 0 results equal the length minus the rounded distance from min. For 0..-80 over 141
    // pixels, -40 lies at 70.5, which rounds to 71, and 141 - 71 = 70. The same subtraction
    // explains 200 - INT_MAX: the distance saturates first and is then taken from the length.
    static const tsAxisCase k_cases[] = {
        {1, 20, 20000, 530, 20, 0},
        {1, 20, 20000, 530, 20000, 530},
        {1, 20, 20000, 530, 200, 177},
        {1, 20, 20000, 530, 2000, 353},
        {1, 20, 20000, 530, 0, INT_MIN}, // no logarithm of zero
        {1, 20, 20000, 530, -5, INT_MIN},
        {1, 20, 20000, 530, 1e-300, -53229}, // far left, but a real column
        {0, -30, 0, 200, 0, 0},
        {0, -30, 0, 200, -30, 200},
        {0, -30, 0, 200, -15, 100},
        {0, 0, -80, 141, -40, 70}, // reversed range: -80 at the left end
        {0, -80, 0, 136, -40, 68},
        {2, -10, 10, 100, 5, 75},
        {2, -10, 10, 100, -10, 0},
        {0, -30, 0, 200, 1e12, 200 - INT_MAX}, // saturates rather than overflowing
        {0, -30, 0, 200, -1e12, INT_MAX},
        {2, -30, 0, 200, -1e12, INT_MIN},
        {3, -30, 0, 200, -15, 0}, // unknown kind
        {0, 5, 5, 100, 5, 0},     // empty range
    };
    for (const tsAxisCase& c : k_cases)
    {
        tcGuiGraphAxis axis("", 0, c.kind, c.min, c.max, c.pixels, nullptr);
        EXPECT_EQ(c.pixel, axis.value_to_pixel(c.value))
            << "kind " << c.kind << " " << c.min << ".." << c.max << " value " << c.value;
    }
}

TEST(GraphAxis, PixelToValueAndBack)
{
    // Pixel 50 is a quarter of the way down from 0 to -30, hence -7.5.
    tcGuiGraphAxis lin0("", 0, 0, -30, 0, 200, nullptr);
    EXPECT_FLOAT_EQ(-7.5f, lin0.pixel_to_value(50));
    EXPECT_FLOAT_EQ(0.0f, lin0.pixel_to_value(0));
    EXPECT_FLOAT_EQ(-30.0f, lin0.pixel_to_value(200));
    tcGuiGraphAxis lin2("", 0, 2, -10, 10, 100, nullptr);
    EXPECT_FLOAT_EQ(5.0f, lin2.pixel_to_value(75));
    tcGuiGraphAxis log1("", 0, 1, 20, 20000, 530, nullptr);
    EXPECT_NEAR(20.0, log1.pixel_to_value(0), 1e-3);
    EXPECT_NEAR(20000.0, log1.pixel_to_value(530), 0.05);
    // One pixel is a step of about 1.3 percent, some 26 units near 2000. Pixel 353 maps back to
    // about 1991, so the tolerance is a little over half a pixel.
    EXPECT_NEAR(2000.0, log1.pixel_to_value(353), 15.0);
    tcGuiGraphAxis other("", 0, 7, 1, 2, 10, nullptr);
    EXPECT_FLOAT_EQ(0.0f, other.pixel_to_value(5));
    tcGuiGraphAxis empty("", 0, 0, -30, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(-30.0f, empty.pixel_to_value(0)); // no division by a zero length

    // Going to a value and back must return the same pixel, for both linear directions and the
    // logarithm. Steps of 7 miss the last pixel of these axes; the checks above cover it for lin0
    // and log1.
    for (const tcGuiGraphAxis* a : {&lin0, &lin2, &log1})
        for (int p = 0; p <= a->pixels; p += 7)
            EXPECT_EQ(p, a->value_to_pixel(a->pixel_to_value(p))) << "kind " << a->kind << " pixel " << p;
}

TEST(GraphAxis, RowsOutsideTheAxisAreNeitherDrawnNorGridded)
{
    // The last two rows lie just beyond either end of -30..0. They stay in the table with their
    // computed pixels, -33 and 206, but their flags are cleared to 0, so row indexes still match
    // the input.
    const tcGuiGraphAxis::input_row rows[] = {
        {0, 13, "0"}, {-15, 6, nullptr}, {-30, 14, "-30"}, {5, 13, "5"}, {-31, 14, "-31"}};
    tcGuiGraphAxis axis("dB", 5, 0, -30, 0, 200, rows);
    ASSERT_EQ(5, axis.label_count);
    EXPECT_EQ(QString("dB"), axis.name);
    EXPECT_TRUE(axis.show_labels);
    const int pixel[] = {0, 100, 200, -33, 206};
    const int flags[] = {13, 6, 14, 0, 0};
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(pixel[i], axis.rows[i].pixel) << i;
        EXPECT_EQ(flags[i], axis.rows[i].flags) << i;
    }
    EXPECT_EQ(QString("-30"), axis.rows[2].text);
    // A row given without text ends up with an empty string.
    EXPECT_TRUE(axis.rows[1].text.isEmpty());
}

class DynGraphSkin : public ::testing::Test
{
protected:
    // Declared before bench so that it is destroyed after it: the bench is built on this folder.
    tcSkinFolder skin;
    std::unique_ptr<tcRecordingBench> bench;

    // Writes the body as the skin, builds a new bench from it and looks the graph up by name.
    // Returns null when the object is missing or of another type, so callers assert on the result.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    tcGuiDynGraph* load(const QByteArray& body, const char* name)
    {
        skin.write_skin(body);
        bench.reset(new tcRecordingBench(skin.folder()));
        EXPECT_EQ(0, bench->build());
        tcGuiObject* o = bench->find_object(name);
        EXPECT_TRUE(o && o->type_code == GUI_TYPE_DYNGRAPH);
        return o && o->type_code == GUI_TYPE_DYNGRAPH ? static_cast<tcGuiDynGraph*>(o) : nullptr;
    }
};

TEST_F(DynGraphSkin, DefaultPlotAndGridLines)
{
    // The skin counts curves from 1 and the array from 0, so curve_3 lands in curve_colors[2]. No
    // size is given, so the sizes checked below are the defaults.
    tcGuiDynGraph* g = load("<dyngraph id=\"DYN\"><position x=\"20\" y=\"10\"/>"
                            "<color plot_bg=\"000040\" gutter_bg=\"102010\" axis_major=\"FF8000\""
                            " axis_minor=\"00FF80\" curve_3=\"123456\"/></dyngraph>",
                            "DYN");
    ASSERT_TRUE(g);
    EXPECT_EQ(180, g->w);
    EXPECT_EQ(170, g->h);
    EXPECT_EQ(141, g->plot_w);
    EXPECT_EQ(136, g->plot_h);
    EXPECT_EQ(QRect(20 + 30, 10 + 9, 141, 136), g->plot_rect);
    // The border lies one pixel outside the plot on every side. QRect's second corner is
    // inclusive, so left + width names the column just past the plot.
    EXPECT_EQ(QRect(QPoint(49, 18), QPoint(50 + 141, 19 + 136)), g->border_rect);
    // Only curve_3 given: the others keep their defaults.
    EXPECT_EQ(QColor(0x12, 0x34, 0x56), g->curve_colors[2]);
    EXPECT_EQ(QColor(255, 0, 0), g->curve_colors[0]);
    EXPECT_EQ(QColor(64, 128, 255), g->curve_colors[4]);

    g->show(true);
    QImage img(220, 200, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QPainter p(&img);
    g->paint(&p);
    p.end();
    // Over 136 pixels for 80 dB each dB takes 1.7 rows, so -40 is 68 down and -10 is 17 down.
    // Across, 141 pixels put -40 at 70.5, drawn in column 70.
    const int left = 20 + 30, top = 10 + 9;
    // -40 dBFS: major lines 68 below the plot's top and 70 right of its left edge.
    EXPECT_EQ(QColor(255, 128, 0).rgb(), img.pixel(left + 100, top + 68));
    EXPECT_EQ(QColor(255, 128, 0).rgb(), img.pixel(left + 70, top + 100));
    // -10 dBFS is minor: 17 rows down.
    EXPECT_EQ(QColor(0, 255, 128).rgb(), img.pixel(left + 100, top + 17));
    // Plot fill between lines, gutter fill outside.
    EXPECT_EQ(QColor(0, 0, 0x40).rgb(), img.pixel(left + 5, top + 5));
    // Column 199 is the last one of the 180 wide graph, and row 12 is above the plot's top at 19,
    // so this point is in the gutter.
    EXPECT_EQ(QColor(0x10, 0x20, 0x10).rgb(), img.pixel(20 + 179, 10 + 2));
    EXPECT_FALSE(g->cache_dirty);
}

// Counts how often the cached overlays are redrawn.
class tcCountingDragger : public tcGuiGraphDragger
{
public:
    int overlays = 0;
    using tcGuiGraphDragger::tcGuiGraphDragger;
    void paint_overlay(QPainter*) override { overlays++; }
};

class tcOverlayGraph : public tcGuiGraph
{
public:
    tcGuiGraphDragger* dragger = nullptr;
    int lives = 0;
    tcOverlayGraph(tcBench* b) : tcGuiGraph("G", b, 1, GUI_TYPE_DYNGRAPH) {}
    // This is the part drawn into the cache, so the dragger's count tells how often the cache was
    // rebuilt. The dragger may be null, as in the grid test.
    void paint_overlay(QPainter* p) override
    {
        if (dragger) dragger->paint_overlay(p);
    }
    void paint_live(QPainter*) override { lives++; }
};

TEST(GraphBase, CacheRedrawsOnlyWhenDirty)
{
    tcSkinFolder skin;
    skin.write_skin("");
    tcRecordingBench bench(skin.folder());
    ASSERT_EQ(0, bench.build());
    tcOverlayGraph g(&bench);
    tcCountingDragger d(&g);
    g.dragger = &d;
    QImage img(100, 100, QImage::Format_RGB32);
    QPainter p(&img);

    g.show(true);
    g.paint(&p); // before create: no cache, the live part still painted
    EXPECT_EQ(0, d.overlays);
    EXPECT_EQ(1, g.lives);

    g.w = 80;
    g.h = 60;
    g.plot_left = 10;
    g.plot_top = 5;
    g.plot_w = 60;
    g.plot_h = 40;
    // The first paint after create fills the cache and the second reuses it: one overlay, but two
    // more live parts.
    g.create();
    g.paint(&p);
    g.paint(&p);
    EXPECT_EQ(1, d.overlays);
    EXPECT_EQ(3, g.lives);
    g.cache_dirty = true;
    g.paint(&p);
    EXPECT_EQ(2, d.overlays);
    // A hidden graph paints neither part, even with a dirty cache, so both counts stay as they
    // were.
    g.hide();
    g.cache_dirty = true;
    g.paint(&p);
    EXPECT_EQ(2, d.overlays);
    EXPECT_EQ(4, g.lives);
}

TEST(GraphBase, GridModePicksOneSide)
{
    tcSkinFolder skin;
    skin.write_skin("");
    tcRecordingBench bench(skin.folder());
    ASSERT_EQ(0, bench.build());
    tcOverlayGraph g(&bench);
    g.w = 100;
    g.h = 100;
    // With no margins or gutters the plot covers the whole image, so an axis pixel is also an
    // image row.
    g.plot_left = g.plot_top = 0;
    g.plot_w = g.plot_h = 100;
    g.gutter_left = g.gutter_top = 0;
    g.plot_bg = QColor(0, 0, 0);
    g.axis_major = QColor(255, 0, 0);
    g.create();
    // On -40..0 over 100 pixels, -10 is a quarter of the way down and -30 three quarters.
    const tcGuiGraphAxis::input_row left_rows[] = {{-10, 5, nullptr}};  // major grid line at 25
    const tcGuiGraphAxis::input_row right_rows[] = {{-30, 5, nullptr}}; // major grid line at 75
    tcGuiGraphAxis left("", 1, 0, -40, 0, 100, left_rows);
    tcGuiGraphAxis right("", 1, 0, -40, 0, 100, right_rows);
    g.left_axis = &left;
    g.right_axis = &right;
    g.show(true);
    for (int mode : {0, 1})
    {
        g.grid_mode = mode;
        // Setting the field directly is not relied on to refresh the cache; without this the
        // second pass could show the first pass's grid.
        g.cache_dirty = true;
        QImage img(100, 100, QImage::Format_RGB32);
        QPainter p(&img);
        g.paint(&p);
        p.end();
        // Comparing two booleans checks both ways: the chosen side's line must be there and the
        // other side's must be absent.
        EXPECT_EQ(mode == 0, img.pixel(50, 25) == qRgb(255, 0, 0)) << mode;
        EXPECT_EQ(mode == 1, img.pixel(50, 75) == qRgb(255, 0, 0)) << mode;
    }
}
} // namespace

TEST(GraphBase, GraphLargerThanAnyScreenGetsNoCacheAndAWarning)
{
    for (const char* body : {"<dyngraph id=\"G\"><position w=\"9000\" h=\"9000\"/></dyngraph>",
                             "<kp_graph id=\"G\"><position w=\"9000\" h=\"9000\"/></kp_graph>"})
    {
        SCOPED_TRACE(body);
        tcSkinFolder skin;
        skin.write_skin(body);
        tcRecordingBench bench(skin.folder());
        ASSERT_EQ(0, bench.build());
        tcGuiGraph* g = static_cast<tcGuiGraph*>(bench.find_object("G"));
        ASSERT_TRUE(g);
        EXPECT_TRUE(bench.printed("WARNING: Graph \"G\" is too large (9000 x 9000); it is not drawn."))
            << bench.messages.join("|").toStdString();
        // The cache object exists but holds a null pixmap, so testing the pointer alone does not
        // tell whether there is a picture to draw.
        ASSERT_TRUE(g->cache);
        EXPECT_TRUE(g->cache->isNull());
        QImage img(50, 50, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        g->show(true);
        g->paint(&p);
        p.end();
        EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(0, 0)); // nothing drawn from a cache
    }
}
