// Limiter band overlay: the weights and level table, steps and blends at the crossovers, the
// low-frequency hold of the second trace, and crossovers not yet placed.
#include "pages_fixture.h"

#include "pages/tc_mb_band_curves.h"
#include "skin/tc_gui_kp_graph.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace
{
const tcGuiGraphAxis::input_row k_gr_rows[] = {{0, 14, "0"}, {-10, 14, "10"}};

// Sets up the overlay over the graph of the small test skin, with a gain axis of its own. The
// overlay is given plain pointers to the graph and the axis, so curves is declared last and is
// destroyed before gr, bench and world.
class MBBandCurves : public ::testing::Test
{
protected:
    tcPagesWorld world;
    std::unique_ptr<tcTestKP8Bench> bench;
    tcGuiKpGraph* graph = nullptr;
    std::unique_ptr<tcGuiGraphAxis> gr;
    std::unique_ptr<tcMBBandCurves> curves;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        graph = static_cast<tcGuiKpGraph*>(bench->find_object("MAIN_GRAPH"));
        ASSERT_TRUE(graph && graph->bottom_axis);
        // All column numbers in these tests assume a plot 500 pixels wide.
        ASSERT_EQ(500, graph->plot_w);
        // The axis spans 10 dB over 250 pixels, so 1 dB is 25 pixels and 0 dB lies at row 0.
        gr.reset(new tcGuiGraphAxis("Gain Reduction dB", 2, 0, -10, 0, 250, k_gr_rows));
        curves.reset(new tcMBBandCurves(graph, gr.get(), 250, 500, QColor(255, 255, 32), QColor(255, 32, 255)));
    }
};

TEST_F(MBBandCurves, WeightsLevelsAndLowColumn)
{
    // The blend table covers 33 columns on either side of a crossover and the crossover itself,
    // which makes 67 weights, from 0 to 66.
    ASSERT_EQ(33, curves->blend_half_width);
    EXPECT_FLOAT_EQ(0.0f, curves->blend[0]);
    EXPECT_NEAR(0.5f, curves->blend[33], 1e-6);
    EXPECT_FLOAT_EQ(1.0f, curves->blend[66]);
    for (int k = 1; k <= 66; ++k) EXPECT_GT(curves->blend[k], curves->blend[k - 1]) << k;

    // 0.25 dB a step down from byte 255 = 0 dB, on the -10 .. 0 dB axis 250 pixels high.
    EXPECT_EQ(0, curves->level_pixel[255]);
    // 255 - 235 = 20 steps of 0.25 dB are 5 dB, or 125 pixels.
    EXPECT_EQ(125, curves->level_pixel[235]);
    EXPECT_EQ(250, curves->level_pixel[215]);

    // 117 Hz on the 20 Hz .. 20 kHz axis of a 500-pixel plot.
    EXPECT_EQ(128, curves->low_x);
    // The blend range around the low edge: 128 - 33 = 95 and 128 + 33 = 161.
    EXPECT_EQ(95, curves->low_lo);
    EXPECT_EQ(161, curves->low_hi);
}

TEST_F(MBBandCurves, BeforeCrossoversEveryColumnShowsTheLastBand)
{
    // The last entries decide: 215 is 10 dB down, row 250, and 251 is 1 dB down, row 25. The other
    // bands differ from them, so a column taken from the wrong band would show.
    const u8 a[5] = {255, 245, 235, 225, 215};
    const u8 b[5] = {215, 225, 235, 245, 251};
    curves->build(a, b, 251); // the low hold at the last band's level too
    for (int col = 0; col < 500; ++col)
    {
        ASSERT_EQ(250, curves->trace_a[col]) << col;
        ASSERT_EQ(25, curves->trace_b[col]) << col;
    }
}

TEST_F(MBBandCurves, StepsAndBlendsAtTheCrossovers)
{
    const float xo[4] = {91.7f, 347.3f, 1315.0f, 4979.2f};
    curves->set_crossovers(xo);
    // Columns follow the logarithm of the frequency: 91.7 Hz is log10(91.7 / 20) / 3 = 0.220 of
    // the width, column 110. The crossovers are about 96 columns apart, more than the 66 two half
    // blends need, so all four blend.
    const int cols[4] = {110, 207, 303, 399};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(cols[c], curves->xover_x[c]) << c;
        EXPECT_EQ(cols[c] - 33, curves->xover_lo[c]);
        EXPECT_EQ(cols[c] + 33, curves->xover_hi[c]);
    }
    const u8 a[5] = {255, 235, 215, 235, 255}; // 0, 125, 250, 125, 0 pixels
    const u8 b[5] = {255, 255, 255, 255, 255};
    curves->build(a, b, 255);
    // Probes the flat parts, the ends of the blends and their middles. Column 110 is halfway from
    // 0 to 125, 62.5 rounded to 63. Where the trace falls, the last blend column is still one
    // pixel off: 126 at 336 and 1 at 432.
    const struct
    {
        int col, pixel;
    } k_cases[] = {
        {0, 0},    {76, 0},   {77, 0},   {110, 63}, {143, 125}, {144, 125}, {207, 188},
        {240, 250}, {303, 188}, {336, 126}, {399, 63}, {432, 1},  {433, 0},   {499, 0},
    };
    for (const auto& c : k_cases) EXPECT_EQ(c.pixel, curves->trace_a[c.col]) << "column " << c.col;
    for (int col = 0; col < 500; ++col) ASSERT_EQ(0, curves->trace_b[col]) << col;
}

TEST_F(MBBandCurves, CrossoversTooCloseStayStepped)
{
    const u8 a[5] = {255, 235, 215, 235, 255}; // 0, 125, 250, 125, 0 pixels
    const u8 b[5] = {255, 255, 255, 255, 255};

    // The first crossover overlaps the second: its columns keep band 0; the third still blends.
    const float first[4] = {91.7f, 120.0f, 1315.0f, 4979.2f};
    curves->set_crossovers(first);
    curves->build(a, b, 255);
    // Makes sure column 96 lies before the second crossover's own blend, so the 0 expected there
    // speaks for the first crossover alone.
    ASSERT_LT(96, curves->xover_lo[1]);
    EXPECT_EQ(0, curves->trace_a[90]);
    EXPECT_EQ(0, curves->trace_a[96]);
    EXPECT_EQ(188, curves->trace_a[303]);

    // The third overlaps the fourth: neither is blended, the second still is.
    const float last[4] = {91.7f, 347.3f, 3800.0f, 4400.0f};
    curves->set_crossovers(last);
    curves->build(a, b, 255);
    const int x2 = curves->xover_x[2], x3 = curves->xover_x[3];
    ASSERT_GE(curves->xover_hi[2], curves->xover_lo[3]);
    // Without a blend the level jumps at the crossover column itself, which already belongs to the
    // upper band: 250 just before x2, 125 from x2 up to x3 - 1, and 0 from x3.
    EXPECT_EQ(250, curves->trace_a[x2 - 1]);
    EXPECT_EQ(125, curves->trace_a[x2]);
    EXPECT_EQ(125, curves->trace_a[x3 - 1]);
    EXPECT_EQ(0, curves->trace_a[x3]);
    EXPECT_EQ(188, curves->trace_a[207]);
}

TEST_F(MBBandCurves, LowHoldOfTheSecondTrace)
{
    const u8 a[5] = {255, 255, 255, 255, 255};
    const u8 b[5] = {255, 255, 255, 255, 255};
    // The third argument is the level held at low frequencies; at 255 it asks for no reduction and
    // the trace stays at row 0.
    curves->build(a, b, 255);
    for (int col = 0; col < 500; ++col) ASSERT_EQ(0, curves->trace_b[col]) << col;

    curves->build(a, b, 215); // -10 dB below 117 Hz
    for (int col = 0; col <= 95; ++col) ASSERT_EQ(250, curves->trace_b[col]) << col;
    EXPECT_EQ(126, curves->trace_b[128]);
    // Through the blend the trace may only move back towards 0, never down again.
    for (int col = 96; col <= 161; ++col) EXPECT_LE(curves->trace_b[col], curves->trace_b[col - 1]) << col;
    EXPECT_EQ(1, curves->trace_b[161]); // the blend's rounding toward zero
    for (int col = 162; col < 500; ++col) ASSERT_EQ(0, curves->trace_b[col]) << col;
    // The hold belongs to the second trace; the first must not show it.
    for (int col = 0; col < 500; ++col) ASSERT_EQ(0, curves->trace_a[col]) << col;
}

TEST_F(MBBandCurves, DrawsTheShownTracesInTheirColours)
{
    const float xo[4] = {91.7f, 347.3f, 1315.0f, 4979.2f};
    curves->set_crossovers(xo);
    const u8 a[5] = {235, 235, 235, 235, 235}; // row 125
    const u8 b[5] = {215, 215, 215, 215, 215}; // row 250: keep it inside the image
    // The low level equals the bands of b, so both traces are flat lines and one column is enough
    // to test them.
    curves->build(a, b, 215);
    const struct
    {
        u8 show_a, show_b;
        bool a_drawn, b_drawn;
    } k_cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
    for (const auto& c : k_cases)
    {
        curves->show_a = c.show_a;
        curves->show_b = c.show_b;
        // A new black image for each case, so a trace drawn in an earlier case cannot be counted.
        QImage image(510, 260, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        curves->draw(&painter);
        painter.end();
        EXPECT_EQ(c.a_drawn, image.pixel(300, 125) == QColor(255, 255, 32).rgb()) << int(c.show_a);
        EXPECT_EQ(c.b_drawn, image.pixel(300, 250) == QColor(255, 32, 255).rgb()) << int(c.show_b);
    }
}
} // namespace
