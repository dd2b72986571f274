/*
 * Computes each band's level as 1 + a * H, where H is a filter response given by its magnitude m
 * and phase phi, and a is the linear gain minus 1. The sweeps call the same point functions at
 * frequencies that grow by a constant ratio.
 */
#include "pages/tc_eq_response.h"

#include <cmath>

namespace
{
const double LN10 = 2.3025851249694824;
const double LN1000_F = 6.907755374908447;

// 0 dB gives 1, so a becomes 0 and the curve is flat; 20 dB gives 10.
double gain_factor(double g)
{
    return std::exp(g * LN10 / 20.0);
}

double magnitude_db(double phi, double m, double a)
{
    const double re = std::cos(phi) * m * a + 1.0;
    const double im = std::sin(phi) * m * a;
    return std::log10(std::sqrt(im * im + re * re)) * 20.0;
}

template <class F>
void sweep(int n, double* out, F response)
{
    if (n <= 0 || !out)
        return;
    // One column has no neighbour, and eq_sweep_ratio(1) would divide by zero.
    const double r = n > 1 ? eq_sweep_ratio(n) : 1.0;
    double f = 20.0;
    for (int k = 0; k < n; ++k)
    {
        out[k] = response(f);
        f *= r;
    }
}
} // namespace

double peaking_response_db(double f0, double width, double g, double f)
{
    // width, f0 and f must not be 0. At f = f0, u and phi are 0 and m is 1, so the result is g
    // itself.
    double k = 1.0 / width;
    // A cut narrows by the gain factor so that it mirrors the boost of the same size.
    if (g < 0)
        k *= std::exp(g * 0.05 * LN10);
    const double a = gain_factor(g) - 1.0;
    const double x = f / f0;
    const double u = (x * x - 1.0) / x;
    const double m = 1.0 / std::sqrt(1.0 + u * (k * k * u));
    const double phi = std::atan(-(x - 1.0 / x) * k);
    return magnitude_db(phi, m, a);
}

double low_shelf_db(double fc, double g, double f)
{
    const double A = gain_factor(g);
    // A cut moves the corner up so that it mirrors the boost: at -20 dB, A is 0.1 and the corner
    // is 10 * fc.
    const double corner = g >= 0 ? fc : fc / A;
    const double y = f / (corner * 2.75);
    const double m = 1.0 / std::sqrt(1.0 + y * y);
    return magnitude_db(-std::atan(y), m, A - 1.0);
}

double high_shelf_db(double fc, double g, double f)
{
    const double A = gain_factor(g);
    // The mirror of the low shelf: at -20 dB the corner drops to fc / 10.
    const double corner = g >= 0 ? fc : fc * A;
    const double y = f / (corner * 0.364);
    const double s = static_cast<float>(std::sqrt(1.0 + y * y));
    return magnitude_db(std::atan(1.0 / y), y / s, A - 1.0);
}

double eq_sweep_ratio(int n)
{
    // n columns have n - 1 steps: n = 4 gives a ratio of about 10, so 20, 200, 2000 and 20000 Hz.
    const float q = static_cast<float>(LN1000_F / (n - 1));
    return static_cast<float>(std::exp(static_cast<double>(q)));
}

void peaking_sweep(double f0, double width, double gain, int n, double* out)
{
    sweep(n, out, [&](double f) { return peaking_response_db(f0, width, gain, f); });
}

void low_shelf_sweep(double fc, double gain, int n, double* out)
{
    sweep(n, out, [&](double f) { return low_shelf_db(fc, gain, f); });
}

void high_shelf_sweep(double fc, double gain, int n, double* out)
{
    sweep(n, out, [&](double f) { return high_shelf_db(fc, gain, f); });
}
