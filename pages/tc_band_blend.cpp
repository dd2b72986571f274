/*
 * Turns five levels and four crossover positions into one 500-column trace. Callers make the
 * weights once, use place to get each crossover's limits, then call fill, which lays down flat
 * steps and smooths them through step.
 */
#include "pages/tc_band_blend.h"

#include <climits>
#include <cmath>

namespace tcBandBlend
{
// The caller frees the array with delete[]. A half width of 2 gives 0, 0.146, 0.5, 0.854 and 1; 0
// gives a single weight of 0, with span held at 1 to avoid dividing by zero.
float* make_weights(int half_width)
{
    int n = 2 * half_width + 1;
    float* w = new float[n];
    const float pi = 3.1415927410125732f;
    const float span = static_cast<float>(half_width > 0 ? 2 * half_width : 1);
    for (int k = 0; k < n; ++k)
    {
        float angle = static_cast<float>(k) * pi / span;
        float c = std::cos(angle);
        w[k] = 0.5f - 0.5f * c;
    }
    return w;
}

int offset(int x, int d)
{
    long long v = static_cast<long long>(x) + d;
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

void place(int xover_x, int half_width, int* lo, int* hi)
{
    *lo = offset(xover_x, -half_width);
    *hi = offset(xover_x, half_width);
}

int step(int from, int to, float w)
{
    return static_cast<int>(static_cast<float>(to - from) * w + 0.5f) + from;
}

void fill(int* trace, const int level[BANDS], const int xover_lo[CROSSOVERS], const int xover_x[CROSSOVERS],
          const int xover_hi[CROSSOVERS], const float* blend)
{
    // col runs on across bands, so a crossover at or left of the previous one gives its band no
    // columns.
    int col = 0;
    for (int band = 0; band < CROSSOVERS; ++band)
        for (; col < COLUMNS && col < xover_x[band]; ++col) trace[col] = level[band];
    for (; col < COLUMNS; ++col) trace[col] = level[BANDS - 1];

    for (int c = 0; c < CROSSOVERS; ++c)
    {
        // Blends that would overlap their neighbour are left as steps.
        if (c < 3 && xover_hi[c] >= xover_lo[c + 1]) continue;
        // The last crossover has no right neighbour, so it repeats the third's test: if those two
        // overlap, both stay steps.
        if (c == 3 && xover_hi[2] >= xover_lo[3]) continue;
        int first = xover_lo[c] > 0 ? xover_lo[c] : 0;
        int last = xover_hi[c] < COLUMNS - 1 ? xover_hi[c] : COLUMNS - 1;
        for (int x = first, k = 0; x <= last; ++x, ++k) trace[x] = step(level[c], level[c + 1], blend[k]);
    }
}
} // namespace tcBandBlend
