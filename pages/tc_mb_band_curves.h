// Live overlay of the multiband limiter page: two 500-column traces of five band levels across
// the frequency axis, blended at four crossovers; trace b is also held at a low-frequency level
// below 117 Hz. Levels are bytes of 0.25 dB (255 = 0 dB) drawn on the gain-reduction axis.
// Tables are built once, so a meter block costs lookups only. GUI thread only.
#pragma once

#include <QColor>

#include "cmn/util/tc_types.h"

class QPainter;
class tcGuiGraphAxis;
class tcGuiKpGraph;

class tcMBBandCurves
{
public:
    enum
    {
        BANDS = 5,
        CROSSOVERS = 4,
        COLUMNS = 500,
    };

    tcGuiKpGraph* graph; // not owned; its x axis places the crossovers
    int xover_lo[CROSSOVERS], xover_x[CROSSOVERS], xover_hi[CROSSOVERS];
    int low_lo, low_x, low_hi;
    QColor color_a, color_b;
    u8 show_b = 1, show_a = 1;
    tcGuiGraphAxis* gr_axis; // not owned
    int height, width;
    u16 blend_half_width;
    float* blend; // 2 * blend_half_width + 1 weights, owned
    int level_pixel[256];
    int trace_a[COLUMNS] = {}, trace_b[COLUMNS] = {};

    tcMBBandCurves(tcGuiKpGraph* graph, tcGuiGraphAxis* gr_axis, int height, int width, const QColor& color_a,
                   const QColor& color_b);
    ~tcMBBandCurves();

    void set_crossovers(const float freqs[CROSSOVERS]);
    void build(const u8 a[BANDS], const u8 b[BANDS], u8 low);
    void draw(QPainter* painter) const;

private:
    tcMBBandCurves(const tcMBBandCurves&) = delete;
    tcMBBandCurves& operator=(const tcMBBandCurves&) = delete;
    // The x-axis column of a frequency; far left (not overflowing) when the graph has no x axis.
    int column_of(float freq) const;
    void fill(int* trace, const int level[BANDS]) const;
};
