/*
 * Converts meter bytes to pixel rows and draws them as coloured traces over a graph. The
 * constructor builds the byte-to-pixel table, weights and crossover limits; each build then
 * refills the three traces and the line from them, and draw only reads the result. Until the first
 * build the traces lie at row 0.
 */
#include "pages/tc_comp_band_curves.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <climits>

#include "pages/tc_band_blend.h"
#include "skin/tc_gui_graph.h"

namespace
{
const float k_default_xovers[tcCompBandCurves::CROSSOVERS] = {90.0f, 300.0f, 1200.0f, 5500.0f};
} // namespace

tcCompBandCurves::tcCompBandCurves(const tcGuiGraphAxis* x_axis, tcGuiGraphAxis* gr, int h, int w)
    : gr_axis(gr), height(h), width(w)
{
    // One thirty-second of the width on each side: 640 pixels give 20, hence 41 weights. It must
    // be set before make_weights and set_crossovers use it.
    blend_half_width = static_cast<u16>(w > 0 ? w / 32 : 0);
    blend = tcBandBlend::make_weights(blend_half_width);
    // Byte 255 maps to 0 dB, 215 to -10 dB and 0 to -63.75 dB.
    for (int i = 0; i < 256; ++i) level_pixel[i] = gr_axis ? gr_axis->value_to_pixel(-(255 - i) * 0.25) : 0;
    set_crossovers(x_axis, k_default_xovers);
}

tcCompBandCurves::~tcCompBandCurves()
{
    delete[] blend;
}

// Traces already filled keep the old crossovers until the next build.
void tcCompBandCurves::set_crossovers(const tcGuiGraphAxis* x_axis, const float freqs[CROSSOVERS])
{
    for (int c = 0; c < CROSSOVERS; ++c)
    {
        // Without an axis every crossover sits far left and the last band fills the plot.
        xover_x[c] = x_axis ? x_axis->value_to_pixel(freqs[c]) : INT_MIN;
        tcBandBlend::place(xover_x[c], blend_half_width, &xover_lo[c], &xover_hi[c]);
    }
}

void tcCompBandCurves::fill(int* trace, const u8 level[BANDS]) const
{
    int p[BANDS];
    // Levels become pixels before blending, so the blend is linear in screen rows whatever the
    // axis scale.
    for (int i = 0; i < BANDS; ++i) p[i] = level_pixel[level[i]];
    tcBandBlend::fill(trace, p, xover_lo, xover_x, xover_hi, blend);
}

void tcCompBandCurves::build(const u8 cgc_level[BANDS], const u8 agc_level[BANDS], const u8 cmp_level[BANDS],
                             u8 line)
{
    fill(cgc, cgc_level);
    fill(agc, agc_level);
    fill(cmp, cmp_level);
    // Bytes below 136 are raised to it, so the line never goes under -29.75 dB.
    line_y = level_pixel[line < LINE_FLOOR ? static_cast<int>(LINE_FLOOR) : static_cast<int>(line)];
}

void tcCompBandCurves::draw(QPainter* painter) const
{
    QPen pen(QColor(230, 88, 32), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    if (show_line)
    {
        painter->setPen(pen);
        painter->drawLine(0, line_y, width, line_y);
    }
    const double step = width / 500.0;
    // Listed from back to front: the combined trace is drawn last and stays visible where traces
    // coincide.
    const struct
    {
        u8 shown;
        const int* trace;
        QColor color;
    } traces[] = {{show_cmp, cmp, QColor(255, 0, 0)},
                  {show_agc, agc, QColor(0, 255, 255)},
                  {show_cgc, cgc, QColor(255, 255, 0)}};
    for (const auto& t : traces)
    {
        if (!t.shown) continue;
        QPolygon points(COLUMNS);
        int x = 0;
        for (int c = 0; c < COLUMNS; ++c)
        {
            x = static_cast<int>(x + step + 0.5);
            points[c] = QPoint(x, t.trace[c]);
        }
        pen.setColor(t.color);
        painter->setPen(pen);
        painter->drawPolyline(points);
    }
}
