/*
 * Checks how the parameter maps MAP_FLOAT, MAP_INT and MAP_BOOL turn a value into a stored raw
 * number and back into a text. A MAP_FLOAT either counts even steps between its bounds or, given a
 * table, stores the nearest row; a MAP_INT stores the number itself, and a MAP_BOOL stores 0 or 1.
 * Writes are clamped to the range first, and the setters and reset return true when the stored raw
 * number really changed. Texts are made from a clamped raw number too, so an out-of-range request
 * shows the text of the nearest bound.
 */
#include "params/map_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

struct StepCase
{
    f32 value;
    u32 index;
};

TEST(MapFloat, SteppedSnapsToNearestStepAndRoundsHalfUp)
{
    // -4..+2 in steps of 0.1: 60 steps
    ASSERT_EQ(param_step_count(-4.0f, 2.0f, 0.1f), 60u);
    // Without a table, 60 is the number of steps and not of values, so raw runs from 0 to 60. The
    // default 0.0 lies 4.0 above the minimum, which is step 40.
    MAP_FLOAT f(1, 0.0f, -4.0f, 2.0f, nullptr, 60, "x");
    EXPECT_EQ(f.get_raw(), 40u);
    EXPECT_EQ(f.index_to_value(40), 0.0f);
    // The index is q = (value + 4) / 0.1, rounded: -3.96 gives 0.4 and step 0, -3.94 gives 0.6 and
    // step 1.
    const StepCase cases[] = {
        {0.149f, 41},                                      // q = 41.49
        {0.25f, 43},                                       // q = 42.5 rounds up
        {-4.0f, 0},   {2.0f, 60},  {-9.0f, 0}, {7.0f, 60}, // clamped to the bounds first
        {-3.96f, 0},  {-3.94f, 1},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(f.value_to_index(c.value), c.index) << c.value;
}

TEST(MapFloat, StepCountsInExtendedPrecision)
{
    // Step sizes such as 0.000001f and 0.1f have no exact binary form, so the quotient is slightly
    // off a whole number; the count must still come out exact and not one short.
    EXPECT_EQ(param_step_count(0.0f, 10.0f, 0.000001f), 10000000u);
    EXPECT_EQ(param_step_count(-80.0f, 0.0f, 0.05f), 1600u);
    EXPECT_EQ(param_step_count(-24.0f, 5.0f, 0.1f), 290u);
    EXPECT_EQ(param_step_count(-18.0f, 18.0f, 1.0f), 36u);
}

// A value stored as its float (preset files do) must come back as the same step, also where a
// float barely resolves the steps (ten million of them over 0..10).
TEST(MapFloat, StepSurvivesItsOwnFloat)
{
    // One step is 0.000001, while neighbouring floats between 8 and 16 lie about 0.00000095 apart.
    // Rounding the value to a float can thus cost almost half a step, which leaves little room for
    // further error on the way back.
    MAP_FLOAT f(1, 0.0f, 0.0f, 10.0f, nullptr, 10000000, "x");
    auto round_trip = [&](u32 i) { return f.value_to_index(f.index_to_value(i)); };
    EXPECT_EQ(round_trip(8100001), 8100001u);
    for (u32 i = 8099000; i <= 8101000; i++) ASSERT_EQ(round_trip(i), i);
    // 997 does not divide ten million, so this stride misses the last step, which is checked
    // separately below.
    for (u32 i = 0; i <= 10000000; i += 997) ASSERT_EQ(round_trip(i), i);
    EXPECT_EQ(round_trip(10000000), 10000000u);
}

TEST(MapFloat, TableSnapsToNearestRowAndTiesGoToTheLowerRow)
{
    // Bounds beyond the table, so the search itself decides at both ends.
    MAP_FLOAT f(1, 0.0f, -100.0f, 100.0f, g_level_table, 256, "x");
    EXPECT_EQ(f.min_index, 0u);
    EXPECT_EQ(f.max_index, 255u);
    // Rows 0 to 20 go from -80 to -60 in 1 dB steps, later rows in 0.5 dB steps, so 0 dB is 20 +
    // 60 / 0.5 = row 140. 0.2 is nearer to 0.0 than to 0.5, and 0.3 is nearer to 0.5.
    const StepCase cases[] = {
        {0.0f, 140},  {0.2f, 140},  {0.3f, 141}, {-5.75f, 128}, // exactly between -6.0 and -5.5
        {-5.7f, 129}, {-60.5f, 19},                             // between -61 and -60: lower row
        {-90.0f, 0},                                            // below every row
        {70.0f, 255},                                           // above every row
        {57.5f, 255}, {-80.0f, 0},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(f.value_to_index(c.value), c.index) << c.value;

    // bandwidth 0.67 lies exactly between 0.66 and 0.68 in f32 distances
    EXPECT_EQ(MAP_FLOAT::table_search(7, 0.67f, g_bw_table, 128), 48u);
}

TEST(MapFloat, TableBoundsSelectRowsAndClampRawWrites)
{
    // PEQ lift: -14..+14 selects level rows 112..168
    MAP_FLOAT f(1, -4.0f, -14.0f, 14.0f, g_level_table, 256, "x");
    EXPECT_EQ(f.min_index, 112u);
    EXPECT_EQ(f.max_index, 168u);
    EXPECT_EQ(f.get_raw(), 132u);
    // 0 is clamped to 112, which differs from the held 132, so the write counts as a change.
    EXPECT_TRUE(f.set_raw(0));
    EXPECT_EQ(f.get_raw(), 112u);
    EXPECT_TRUE(f.set_raw(0xFFFFFFFFu));
    EXPECT_EQ(f.get_raw(), 168u);
    // 500 is clamped to 168, the row already held, so nothing changes and the result is false.
    EXPECT_FALSE(f.set_raw(500));
    EXPECT_TRUE(f.set_value(-100.0f));
    EXPECT_EQ(f.get_raw(), 112u);
    EXPECT_TRUE(f.reset());
    EXPECT_EQ(f.get_raw(), 132u);
    EXPECT_FALSE(f.reset());
}

TEST(MapFloat, RowCountThatIsNotAPowerOfTwoMapsEverythingToRowZero)
{
    // 19 rows cannot be expressed as a number of bits, so the search runs with 0 bits and stays on
    // row 0, even for 50 Hz.
    EXPECT_EQ(MAP_FLOAT::table_search(0, 50.0f, g_test_freq_table, 19), 0u);
    MAP_FLOAT f(1, 440.0f, 20.0f, 20000.0f, g_test_freq_table, 19, "x");
    EXPECT_EQ(f.search_bits, 0u);
    EXPECT_EQ(f.get_raw(), 0u);
}

TEST(MapFloat, NonFiniteValuesAreIgnored)
{
    const f32 bad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                       -std::numeric_limits<f32>::infinity()};
    MAP_FLOAT t(1, 0.0f, -6.0f, 6.0f, g_level_table, 256, "t");
    MAP_FLOAT s(2, 1.0f, -4.0f, 2.0f, nullptr, 60, "s");
    for (f32 v : bad)
    {
        EXPECT_FALSE(t.set_value(v));
        EXPECT_EQ(t.get_raw(), 140u);
        EXPECT_FALSE(s.set_value(v));
        EXPECT_EQ(s.get_raw(), 50u);
        // never the top row of the table
        EXPECT_NE(t.value_to_index(v), 255u);
        // set_value refuses a non-finite value, but value_to_index has to return something and
        // answers the lowest row of the range.
        EXPECT_EQ(t.value_to_index(v), t.min_index);
    }
}

TEST(MapFloat, TextsFromTableOrFormatWithClamping)
{
    MAP_FLOAT s(1, 1.5f, -20.0f, 20.0f, nullptr, 400, "s");
    EXPECT_EQ(s.get_text(), "+1.5");
    // 400 steps over -20..+20 make 0.1 per step, so step 80 is -20 + 8 = -12.
    EXPECT_EQ(s.raw_to_text(80), "-12.0");
    EXPECT_EQ(s.raw_to_text(100000), "+20.0"); // clamped to the top
    s.set_format("%5.2f dB");
    EXPECT_EQ(s.get_text(), " 1.50 dB");
    // A null format brings back the default one, with a sign and one decimal.
    s.set_format(nullptr);
    EXPECT_EQ(s.get_text(), "+1.5");

    MAP_FLOAT t(2, 0.0f, -6.0f, 6.0f, g_level_table, 256, "t");
    EXPECT_EQ(t.get_text(), "  0.0 dB");
    EXPECT_EQ(t.raw_to_text(0), "- 6.0 dB"); // below the range: lowest row of the range
    EXPECT_EQ(t.raw_to_text(255), "+ 6.0 dB");
    EXPECT_EQ(t.get_label(), "t");
    EXPECT_EQ(t.get_type(), MAP_TYPE_FLOAT);
}

TEST(MapInt, ClampsUnsignedAndStoresTheClampedDefault)
{
    // The default 50 is clamped to 9 before it is stored in def, so a later reset cannot leave the
    // range.
    MAP_INT a(1, 50, 1, 9, "a");
    EXPECT_EQ(a.get_raw(), 9u);
    EXPECT_EQ(a.def, 9u);
    EXPECT_TRUE(a.set_raw(0));
    EXPECT_EQ(a.get_raw(), 1u);
    // Read as a signed number this would be -2 and clamp to the minimum; the comparison has to be
    // unsigned.
    EXPECT_TRUE(a.set_value(0xFFFFFFFEu)); // unsigned: far above max
    EXPECT_EQ(a.get_raw(), 9u);
    a.set_raw(4);
    EXPECT_TRUE(a.reset());
    EXPECT_EQ(a.get_raw(), 9u);
    EXPECT_FALSE(a.set_raw(9));
    EXPECT_EQ(a.raw_to_text(0), "1");
    EXPECT_EQ(a.get_type(), MAP_TYPE_INT);

    MAP_INT full(2, 0, 0, 0xFFFFFFFFu, "full");
    // The values on both sides of the sign bit show that a map over the full 32-bit range alters
    // none of them.
    for (u32 v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    {
        full.set_raw(v);
        EXPECT_EQ(full.get_raw(), v);
    }
    full.set_format("%08X");
    EXPECT_EQ(full.raw_to_text(42), "0000002A");
    EXPECT_EQ(full.raw_to_text(0xDEADBEEFu), "DEADBEEF");
}

TEST(MapInt, TextListAndTableAreIndexedByTheValue)
{
    // The text list is indexed by the value itself, not by value minus minimum, so entry 0 exists
    // although the range starts at 1.
    MAP_INT mpx(1, 1, 1, 2, g_value_texts + VT_FM_MPXPROC, "mpx");
    EXPECT_EQ(mpx.get_text(), "Look Ahead");
    EXPECT_EQ(mpx.raw_to_text(0), "Look Ahead"); // below min: the text of min, never "None"
    EXPECT_EQ(mpx.raw_to_text(2), "Hard Clip");
    EXPECT_EQ(mpx.raw_to_text(77), "Hard Clip");

    // A MAP_INT takes the value as the row number and does no search, so a table of 19 rows works
    // here.
    MAP_INT freq(2, 7, 0, 18, g_test_freq_table, "freq");
    EXPECT_EQ(freq.get_text(), " 440  Hz");
    EXPECT_EQ(freq.raw_to_text(0), "  20  Hz");
    EXPECT_EQ(freq.raw_to_text(9), " 1.0 kHz");
    EXPECT_EQ(freq.raw_to_text(100), "20.0 kHz");
}

TEST(MapBool, StoresZeroOrOne)
{
    MAP_BOOL b(1, 0, "b");
    EXPECT_EQ(b.get_text(), "Out");
    EXPECT_TRUE(b.set_raw(7));
    EXPECT_EQ(b.get_raw(), 1u);
    EXPECT_EQ(b.get_text(), "In");
    EXPECT_FALSE(b.set_raw(3));
    EXPECT_FALSE(b.set_value(5)); // already 1
    EXPECT_EQ(b.get_raw(), 1u);
    EXPECT_TRUE(b.reset());
    EXPECT_EQ(b.get_raw(), 0u);
    EXPECT_EQ(b.raw_to_text(9), "In");
    EXPECT_EQ(b.get_min(), 0u);
    EXPECT_EQ(b.get_max(), 1u);
    EXPECT_EQ(b.get_type(), MAP_TYPE_BOOL);
}

} // namespace
