// Compressor band overlay: weights and level table, the level line's floor, steps and blends of
// the three traces at the crossovers, crossovers too close to blend, and what draw strokes.
#include "pages_fixture.h"

#include "pages/tc_comp_band_curves.h"
#include "skin/tc_gui_kp_graph.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace
{
// The labels drop the sign: the tick at -30 reads 30.
const tcGuiGraphAxis::input_row k_gr_rows[] = {{0, 14, "0"}, {-30, 14, "30"}};

class CompBandCurves : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the curves go before the gain axis, and both
    // before the bench whose graph supplies the bottom axis.
    tcPagesWorld world;
    std::unique_ptr<tcTestKP8Bench> bench;
    tcGuiKpGraph* graph = nullptr;
    std::unique_ptr<tcGuiGraphAxis> gr;
    std::unique_ptr<tcCompBandCurves> curves;

    void SetUp() override
    {
        bench = world.make_bench();
        ASSERT_EQ(0, bench->build());
        graph = static_cast<tcGuiKpGraph*>(bench->find_object("MAIN_GRAPH"));
        ASSERT_TRUE(graph && graph->bottom_axis);
        // The gain axis spans 0 to -30 dB over 250 pixels, with 0 dB at pixel 0. The curves below
        // get the same height of 250 and a width of 500 columns.
        gr.reset(new tcGuiGraphAxis("Gain Reduction dB", 2, 0, -30, 0, 250, k_gr_rows));
        curves.reset(new tcCompBandCurves(graph->bottom_axis, gr.get(), 250, 500));
    }

    // Repeats the rounding the traces are expected to have. The cast truncates towards zero before
    // from is added, so direction matters: at weight 0.5, 0 to 10 gives 5 but 10 to 0 gives 6.
    int blended(int from, int to, int k) const
    {
        return static_cast<int>(static_cast<float>(to - from) * curves->blend[k] + 0.5f) + from;
    }
};

TEST_F(CompBandCurves, WeightsLevelsAndLineFloor)
{
    // A half width of 15 gives 31 weights, 0 to 30, with the crossover itself at index 15.
    ASSERT_EQ(15, curves->blend_half_width);
    EXPECT_FLOAT_EQ(0.0f, curves->blend[0]);
    EXPECT_NEAR(0.5f, curves->blend[15], 1e-6);
    EXPECT_FLOAT_EQ(1.0f, curves->blend[30]);
    for (int k = 1; k <= 30; ++k) EXPECT_GT(curves->blend[k], curves->blend[k - 1]) << k;

    EXPECT_EQ(0, curves->level_pixel[255]);
    // A level step is 0.25 dB below 255, so 195 is 60 steps or -15 dB, half of the axis and thus
    // pixel 125.
    EXPECT_EQ(125, curves->level_pixel[195]);
    EXPECT_EQ(gr->value_to_pixel(-63.75), curves->level_pixel[0]);

    const u8 flat[5] = {255, 255, 255, 255, 255};
    const struct
    {
        u8 line;
        // The line is held at -29.75 dB or above. Level 136 lands exactly there, (136 - 255) / 4,
        // while 135 would be -30 and is raised. Level 137 is the first to move, to -29.5.
        double db;
    } cases[] = {{0, -29.75}, {135, -29.75}, {136, -29.75}, {137, -29.5}, {255, 0.0}};
    for (const auto& c : cases)
    {
        curves->build(flat, flat, flat, c.line);
        EXPECT_EQ(gr->value_to_pixel(c.db), curves->line_y) << int(c.line);
    }
}

TEST_F(CompBandCurves, StepsAndBlendsPerTrace)
{
    // Default crossovers 90, 300, 1200, 5500 Hz, far enough apart to blend each.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(curves->xover_x[c] - 15, curves->xover_lo[c]);
        EXPECT_EQ(curves->xover_x[c] + 15, curves->xover_hi[c]);
    }
    EXPECT_LT(curves->xover_x[0], curves->xover_x[1]);
    EXPECT_LT(curves->xover_hi[2], curves->xover_lo[3]);

    // The three patterns fall, rise and zigzag, so blends are tested in both directions and over
    // small and large steps.
    const u8 cgc[5] = {255, 235, 215, 195, 175};
    const u8 agc[5] = {175, 195, 215, 235, 255};
    const u8 cmp[5] = {255, 155, 255, 155, 255};
    curves->build(cgc, agc, cmp, 200);
    const struct
    {
        const int* trace;
        const u8* level;
    } traces[] = {{curves->cgc, cgc}, {curves->agc, agc}, {curves->cmp, cmp}};
    for (const auto& t : traces)
    {
        int p[5];
        for (int i = 0; i < 5; ++i) p[i] = curves->level_pixel[t.level[i]];
        EXPECT_EQ(p[0], t.trace[0]);
        EXPECT_EQ(p[0], t.trace[curves->xover_lo[0] - 1]);
        EXPECT_EQ(p[4], t.trace[curves->xover_hi[3] + 1]);
        EXPECT_EQ(p[4], t.trace[499]);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(p[c], t.trace[curves->xover_lo[c]]) << c;
            EXPECT_EQ(blended(p[c], p[c + 1], 15), t.trace[curves->xover_x[c]]) << c;
            EXPECT_EQ(blended(p[c], p[c + 1], 7), t.trace[curves->xover_lo[c] + 7]) << c;
            // The end is compared with the rounded blend, not with p[c + 1], because truncation
            // can stop one pixel short: 125 to 0 at full weight is -124.5, cut to -124, which
            // gives 1. The next column has the plain level.
            EXPECT_EQ(blended(p[c], p[c + 1], 30), t.trace[curves->xover_hi[c]]) << c;
            if (c < 3)
            {
                EXPECT_EQ(p[c + 1], t.trace[curves->xover_hi[c] + 1]) << c;
            }
        }
    }
}

TEST_F(CompBandCurves, CloseCrossoversStayStepped)
{
    const u8 cgc[5] = {255, 235, 215, 195, 175};
    const u8 none[5] = {255, 255, 255, 255, 255};
    const struct
    {
        float freqs[4];
        bool blended[4];
    } cases[] = {
        {{90, 300, 330, 5500}, {true, false, true, true}},  // second crowds the third
        {{90, 300, 1200, 1300}, {true, true, false, false}}, // third and fourth overlap: neither
        {{90, 100, 1200, 5500}, {false, true, true, true}},  // first crowds the second
    };
    for (const auto& c : cases)
    {
        // The columns and blend zones must be replaced before build, which fills the traces from
        // them.
        curves->set_crossovers(graph->bottom_axis, c.freqs);
        curves->build(cgc, none, none, 255);
        int p[5];
        for (int i = 0; i < 5; ++i) p[i] = curves->level_pixel[cgc[i]];
        // A blended neighbour's zone can reach into that of a stepped crossover. Those columns
        // carry the neighbour's blend and are left out of the step check.
        auto covered = [&](int col) {
            for (int x = 0; x < 4; ++x)
                if (c.blended[x] && col >= curves->xover_lo[x] && col <= curves->xover_hi[x]) return true;
            return false;
        };
        for (int x = 0; x < 4; ++x)
        {
            if (c.blended[x])
            {
                EXPECT_EQ(blended(p[x], p[x + 1], 15), curves->cgc[curves->xover_x[x]]) << c.freqs[x];
                continue;
            }
            // An unblended crossover is a plain step wherever no other blend paints.
            int checked = 0;
            for (int col = curves->xover_lo[x]; col <= curves->xover_hi[x]; ++col)
            {
                if (covered(col)) continue;
                // Counts the crossovers at or left of the column. The crossover's own column
                // already belongs to the band above it.
                int band = 0;
                while (band < 4 && col >= curves->xover_x[band]) ++band;
                EXPECT_EQ(p[band], curves->cgc[col]) << c.freqs[x] << " column " << col;
                ++checked;
            }
            // Without this, a zone covered entirely by neighbours would pass with no column
            // compared.
            EXPECT_GT(checked, 0) << c.freqs[x];
        }
    }
}

TEST_F(CompBandCurves, DrawStrokesShownTracesAndLine)
{
    const u8 cgc[5] = {235, 235, 235, 235, 235};
    const u8 agc[5] = {215, 215, 215, 215, 215};
    const u8 cmp[5] = {195, 195, 195, 195, 195};
    curves->build(cgc, agc, cmp, 175);
    const struct
    {
        u8 cgc, agc, cmp, line;
    } cases[] = {{1, 1, 0, 1}, {0, 0, 1, 0}, {1, 0, 1, 1}};
    for (const auto& c : cases)
    {
        // The flags change after build, so draw alone must honour them. Hidden traces keep their
        // computed positions, which the checks below use.
        curves->show_cgc = c.cgc;
        curves->show_agc = c.agc;
        curves->show_cmp = c.cmp;
        curves->show_line = c.line;
        QImage image(500, 250, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            curves->draw(&painter);
        }
        // The traces are flat, so one column stands for the whole width. Colours are compared
        // exactly, so a stroke must cover its pixel fully.
        const int x = 250;
        EXPECT_EQ(c.cgc ? qRgb(255, 255, 0) : qRgb(0, 0, 0), image.pixel(x, curves->cgc[x]));
        EXPECT_EQ(c.agc ? qRgb(0, 255, 255) : qRgb(0, 0, 0), image.pixel(x, curves->agc[x]));
        EXPECT_EQ(c.cmp ? qRgb(255, 0, 0) : qRgb(0, 0, 0), image.pixel(x, curves->cmp[x]));
        EXPECT_EQ(c.line ? qRgb(230, 88, 32) : qRgb(0, 0, 0), image.pixel(x, curves->line_y));
    }
}
} // namespace
