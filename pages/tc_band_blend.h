// Shared maths of the band overlays: raised-cosine blend weights and five band levels laid out
// as steps over 500 columns, blended at four crossovers.
#pragma once

namespace tcBandBlend
{
enum
{
    BANDS = 5,
    CROSSOVERS = 4,
    COLUMNS = 500,
};

// New array of 2 * half_width + 1 weights rising from 0 to 1, in single precision.
float* make_weights(int half_width);
// x + d held inside int: an axis may put 0 Hz at INT_MIN.
int offset(int x, int d);
// Places crossover columns with their blend limits.
void place(int xover_x, int half_width, int* lo, int* hi);
// A level blended towards the next by weight w.
int step(int from, int to, float w);
// Steps of the five levels split at xover_x, then the blends that do not overlap a neighbour.
void fill(int* trace, const int level[BANDS], const int xover_lo[CROSSOVERS], const int xover_x[CROSSOVERS],
          const int xover_hi[CROSSOVERS], const float* blend);
} // namespace tcBandBlend
