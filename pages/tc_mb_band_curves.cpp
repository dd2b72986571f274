/*
 * Turns two sets of five band levels into pixel traces and draws them as polylines. The
 * constructor prepares what depends on the axes: the level-to-pixel table, the blend weights and
 * the crossover columns, so build only looks up and mixes. Call set_crossovers when the
 * frequencies change, then build; draw paints whatever the last build left.
 */
#include "pages/tc_mb_band_curves.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <climits>

#include "pages/tc_band_blend.h"

#include "skin/tc_gui_kp_graph.h"

namespace
{
const float k_low_hold_hz = 117.0f;

using tcBandBlend::offset;
} // namespace

tcMBBandCurves::tcMBBandCurves(tcGuiKpGraph* g, tcGuiGraphAxis* gr, int h, int w, const QColor& a,
                               const QColor& b)
    : graph(g), color_a(a), color_b(b), gr_axis(gr), height(h), width(w)
{
    // A width of 500 gives 33 columns of blending on each side of a crossover.
    blend_half_width = static_cast<u16>(w > 0 ? w / 15 : 0);
    blend = tcBandBlend::make_weights(blend_half_width);
    // Byte 255 maps to 0 dB, 251 to -1 dB and 0 to -63.75 dB; without an axis each level sits at
    // pixel 0.
    for (int i = 0; i < 256; ++i)
        level_pixel[i] = gr_axis ? gr_axis->value_to_pixel(-(255 - i) * 0.25) : 0;
    const float none[CROSSOVERS] = {0.0f, 0.0f, 0.0f, 0.0f};
    set_crossovers(none);
    low_x = column_of(k_low_hold_hz);
    low_lo = offset(low_x, -blend_half_width);
    low_hi = offset(low_x, blend_half_width);
}

tcMBBandCurves::~tcMBBandCurves()
{
    delete[] blend;
}

int tcMBBandCurves::column_of(float freq) const
{
    if (!graph || !graph->bottom_axis) return INT_MIN;
    return graph->bottom_axis->value_to_pixel(freq);
}

void tcMBBandCurves::set_crossovers(const float freqs[CROSSOVERS])
{
    for (int c = 0; c < CROSSOVERS; ++c)
    {
        xover_x[c] = column_of(freqs[c]);
        // The column can be INT_MIN, where plainly subtracting the half width would overflow.
        xover_lo[c] = offset(xover_x[c], -blend_half_width);
        xover_hi[c] = offset(xover_x[c], blend_half_width);
    }
}

void tcMBBandCurves::fill(int* trace, const int level[BANDS]) const
{
    tcBandBlend::fill(trace, level, xover_lo, xover_x, xover_hi, blend);
}

void tcMBBandCurves::build(const u8 a[BANDS], const u8 b[BANDS], u8 low)
{
    int pa[BANDS], pb[BANDS];
    for (int i = 0; i < BANDS; ++i)
    {
        pa[i] = level_pixel[a[i]];
        pb[i] = level_pixel[b[i]];
    }
    fill(trace_a, pa);
    fill(trace_b, pb);

    int hold = level_pixel[low];
    for (int col = 0; col < COLUMNS && col <= low_lo; ++col) trace_b[col] = hold;
    if (low_hi < 0 || low_lo >= COLUMNS) return;
    // Clipping moves the first column, but the weight index stays relative to low_lo: a blend
    // starting at column -10 enters the weights at 10.
    int first = low_lo > 0 ? low_lo : 0;
    int last = low_hi < COLUMNS - 1 ? low_hi : COLUMNS - 1;
    for (int col = first; col <= last; ++col)
        trace_b[col] = tcBandBlend::step(hold, trace_b[col], blend[col - low_lo]);
}

void tcMBBandCurves::draw(QPainter* painter) const
{
    QPolygon points_a(COLUMNS), points_b(COLUMNS);
    const double step = width / 500.0;
    int x = 0;
    for (int c = 0; c < COLUMNS; ++c)
    {
        x = static_cast<int>(x + step + 0.5);
        points_a[c] = QPoint(x, trace_a[c]);
        points_b[c] = QPoint(x, trace_b[c]);
    }
    QPen pen(color_b, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    if (show_b)
    {
        painter->setPen(pen);
        painter->drawPolyline(points_b);
    }
    if (show_a)
    {
        // Trace a is drawn last and so covers trace b where they meet.
        pen.setColor(color_a);
        painter->setPen(pen);
        painter->drawPolyline(points_a);
    }
}
