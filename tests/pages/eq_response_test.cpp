// EQ band responses at chosen frequencies (to 4 decimals against the complex transfer
// functions), cut/boost symmetry, the flat 0 dB case and the 500-column sweep.
#include "pages/tc_eq_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// No stream operator is given, so a failure message prints the shape as its number: 0 for PEAK, 1
// for LOW, 2 for HIGH.
enum Shape
{
    PEAK,
    LOW,
    HIGH
};

struct Case
{
    Shape shape;
    // The centre or corner frequency, the gain in dB, the frequency asked about, and the response
    // expected there in dB.
    double fc, gain, f, db;
};

double response(Shape s, double fc, double gain, double f)
{
    // HIGH goes through default so that each path returns a value; a shape added to the enum
    // without its own case would be computed as a high shelf.
    switch (s)
    {
    case PEAK: return peaking_response_db(fc, 0.5, gain, f);
    case LOW: return low_shelf_db(fc, gain, f);
    default: return high_shelf_db(fc, gain, f);
    }
}

// Peaking bands use width 0.5.
const Case k_cases[] = {
    {PEAK, 1000, 6, 20, 0.0013},       {PEAK, 1000, 6, 500, 1.1331},
    {PEAK, 1000, 6, 700, 2.9103},      {PEAK, 1000, 6, 1000, 6.0},
    {PEAK, 1000, 6, 2000, 1.1331},     {PEAK, 1000, 6, 20000, 0.0081},
    {PEAK, 1000, -6, 700, -2.9103},    {PEAK, 1000, -6, 2000, -1.1331},
    {PEAK, 1000, 12, 700, 7.5999},     {PEAK, 1000, -15, 500, -6.0877},
    {PEAK, 1000, -15, 700, -10.3361},  {PEAK, 1000, -15, 1000, -15.0},
    {LOW, 100, 6, 20, 5.9829},         {LOW, 100, 6, 100, 5.6026},
    {LOW, 100, 6, 1000, 0.8264},       {LOW, 100, 6, 20000, 0.0024},
    {LOW, 100, -6, 20, -5.9829},       {LOW, 100, -6, 100, -5.6026},
    {LOW, 100, -6, 1000, -0.8264},     {HIGH, 16000, 8, 20, 0.0003},
    {HIGH, 16000, 8, 1000, 0.6147},    {HIGH, 16000, 8, 16000, 7.5499},
    {HIGH, 16000, 8, 20000, 7.7045},   {HIGH, 16000, -8, 1000, -0.6147},
    {HIGH, 16000, -8, 16000, -7.5499}, {HIGH, 16000, -8, 20000, -7.7045},
};
} // namespace

TEST(EQResponse, ValuesAtChosenFrequencies)
{
    // The tolerance is half a unit of the fourth decimal: an expected 1.1331 accepts about 1.13305
    // to 1.13315.
    for (const Case& c : k_cases)
        EXPECT_NEAR(c.db, response(c.shape, c.fc, c.gain, c.f), 0.5e-4)
            << "shape " << c.shape << " fc " << c.fc << " gain " << c.gain << " f " << c.f;
}

TEST(EQResponse, ZeroGainIsFlatEverywhere)
{
    for (double f : {20.0, 99.0, 1000.0, 7000.0, 20000.0})
        for (Shape s : {PEAK, LOW, HIGH})
            EXPECT_NEAR(0.0, response(s, 1000, 0, f), 1e-12) << s << " " << f;
}

TEST(EQResponse, SweepsFollowTheColumnFrequencies)
{
    const int n = 500;
    const double r = eq_sweep_ratio(n);
    // 20 Hz times r^499 lands just above 20 kHz.
    EXPECT_NEAR(20000.415, 20.0 * std::pow(r, n - 1), 0.01);

    std::vector<double> pk(n), lo(n), hi(n);
    peaking_sweep(1000, 0.5, 6, n, pk.data());
    low_shelf_sweep(100, 6, n, lo.data());
    high_shelf_sweep(16000, 8, n, hi.data());
    double f = 20.0;
    // f is carried by repeated multiplication instead of pow, because ASSERT_DOUBLE_EQ allows 4
    // units in the last place and a frequency rounded another way could exceed that.
    for (int k = 0; k < n; ++k)
    {
        ASSERT_DOUBLE_EQ(peaking_response_db(1000, 0.5, 6, f), pk[k]) << k;
        ASSERT_DOUBLE_EQ(low_shelf_db(100, 6, f), lo[k]) << k;
        ASSERT_DOUBLE_EQ(high_shelf_db(16000, 8, f), hi[k]) << k;
        f *= r;
    }
    // The loop multiplies once more after the last column, so dividing by r gives back the
    // frequency of column 499.
    EXPECT_NEAR(20000.415, f / r, 0.01);

    // Non-positive counts write nothing.
    double guard[2] = {-99, -99};
    peaking_sweep(1000, 0.5, 6, 0, guard);
    low_shelf_sweep(100, 6, -3, guard);
    EXPECT_EQ(-99, guard[0]);
    std::vector<double> one(1, -99);
    // With a single column there is no step to take, so the one value is the response at 20 Hz.
    high_shelf_sweep(16000, 8, 1, one.data());
    EXPECT_DOUBLE_EQ(high_shelf_db(16000, 8, 20), one[0]);
}
