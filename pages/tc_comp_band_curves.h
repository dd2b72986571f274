// Live overlay of the compressor page: the AGC, compressor and combined gain reduction of the
// five bands as 500-column stepped traces across the frequency axis, blended at the four
// crossovers, plus a level line. Levels are bytes of 0.25 dB (255 = 0 dB) on the gain-reduction
// axis; the tables are built once so a meter block costs lookups only. GUI thread only.
#pragma once

#include "cmn/util/tc_types.h"

class QPainter;
class tcGuiGraphAxis;

class tcCompBandCurves
{
public:
    enum
    {
        BANDS = 5,
        CROSSOVERS = 4,
        COLUMNS = 500,
        LINE_FLOOR = 136, // lower line bytes are drawn at this level
    };

    u8 show_cgc = 1, show_agc = 1, show_cmp = 0, show_line = 1;
    int xover_lo[CROSSOVERS], xover_x[CROSSOVERS], xover_hi[CROSSOVERS];
    tcGuiGraphAxis* gr_axis; // not owned
    int height, width;
    u16 blend_half_width;
    float* blend; // 2 * blend_half_width + 1 weights, owned
    int level_pixel[256];
    int cgc[COLUMNS] = {}, agc[COLUMNS] = {}, cmp[COLUMNS] = {};
    int line_y = 0;

    tcCompBandCurves(const tcGuiGraphAxis* x_axis, tcGuiGraphAxis* gr_axis, int height, int width);
    ~tcCompBandCurves();

    void set_crossovers(const tcGuiGraphAxis* x_axis, const float freqs[CROSSOVERS]);
    void build(const u8 cgc_level[BANDS], const u8 agc_level[BANDS], const u8 cmp_level[BANDS], u8 line);
    void draw(QPainter* painter) const;

private:
    tcCompBandCurves(const tcCompBandCurves&) = delete;
    tcCompBandCurves& operator=(const tcCompBandCurves&) = delete;
    void fill(int* trace, const u8 level[BANDS]) const;
};
