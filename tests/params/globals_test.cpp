// The box globals store.
#include "params/tc_globals.h"
#include "params/tc_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{

// Holds one report from the globals callback. Unlike the settings callback, record receives no
// context pointer and no set id, so the log has to live at namespace level.
struct GCall
{
    u16 id;
    u32 source;
};
std::vector<GCall> g_calls;
void record(u16 id, u32 source)
{
    g_calls.push_back({id, source});
}

struct GlobalsTest : ::testing::Test
{
    GLOBALS g{&record};
    void SetUp() override
    {
        g.build();
        // The log outlives each fixture object, so calls left by an earlier test are dropped here
        // and the counts in a test start from zero.
        g_calls.clear();
    }
};

TEST_F(GlobalsTest, NewStoreHoldsTheDefaults)
{
    struct C
    {
        u16 id;
        u32 raw;
        const char* text;
    };
    // Raw numbers and texts are listed side by side because they differ in kind: raw 7 of the test
    // frequency is a table row, and raw 18 of the headphone level stands for 0 dB.
    const C cases[] = {
        {GLOBAL_ID_FP_PASSWORD, 10000, "10000"}, {GLOBAL_ID_SYS_FOLLOW, 0, "Out"},
        {GLOBAL_ID_MAP_STREAM, 0, "0"},          {GLOBAL_ID_RCRC, 0, "00000000"},
        {GLOBAL_ID_TEST_FREQ, 7, " 440  Hz"},    {GLOBAL_ID_TEST_LEVEL, 25, "25"},
        {GLOBAL_ID_FM_ANALOG_DEEMPH, 1, "In"},   {GLOBAL_ID_FM_ANALOG_PDLY, 1, "In"},
        {GLOBAL_ID_FM_AES_DEEMPH, 0, "Out"},     {GLOBAL_ID_HDPN_SRC, 0, "Input   "},
        {GLOBAL_ID_HDPN_LEVEL, 18, "  0 dB"},
    };
    for (const C& c : cases)
    {
        EXPECT_EQ(g.get_raw(c.id), c.raw) << c.id;
        EXPECT_EQ(g.get_text(c.id), c.text) << c.id;
    }
    EXPECT_EQ(g.get_count(), 19);
    EXPECT_EQ(g.get_name(GLOBAL_ID_FM_ANALOG_PDLY), "FM Analog Pre Delay");
    EXPECT_EQ(g.get_key(GLOBAL_ID_UFLAGS), "GLOBAL_ID_UFLAGS");
    EXPECT_EQ(g.get_id("GLOBAL_ID_HDPN_LEVEL"), GLOBAL_ID_HDPN_LEVEL);
    EXPECT_TRUE(g_calls.empty()); // building reports nothing
}

TEST_F(GlobalsTest, IdsWalkAscending)
{
    // The ids have gaps, such as 5, 6 and 10, so a walk by counting upwards would meet ids that
    // are not registered.
    const u16 want[] = {1, 2, 3, 4, 7, 8, 9, 11, 16, 17, 18, 19, 32, 33, 34, 35, 36, 37, 38};
    std::vector<u16> got;
    u16 id;
    // get_next_id overwrites id in place and stores PARAM_ID_END after the last one, which ends
    // the loop.
    for (g.get_first_id(&id); id != PARAM_ID_END; g.get_next_id(&id))
        got.push_back(id);
    EXPECT_EQ(got, std::vector<u16>(std::begin(want), std::end(want)));
}

TEST_F(GlobalsTest, WritesClampAndReportIdAndSource)
{
    // The value is a row of a 19-row table, so 25 is clamped to row 18, the last.
    g.set_int(GLOBAL_ID_TEST_FREQ, 25, CHANGE_SRC_EDIT);
    EXPECT_EQ(g.get_int(GLOBAL_ID_TEST_FREQ), 18u);
    EXPECT_EQ(g.get_text(GLOBAL_ID_TEST_FREQ), "20.0 kHz");
    g.set_int(GLOBAL_ID_TEST_FREQ, 18, CHANGE_SRC_EDIT); // unchanged
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, GLOBAL_ID_TEST_FREQ);
    EXPECT_EQ(g_calls[0].source, CHANGE_SRC_EDIT);

    // The level moves in 1 dB steps with raw = dB + 18: 4.4 rounds to 4 and is stored as 22, so it
    // reads back as 4.0.
    g.set_float(GLOBAL_ID_HDPN_LEVEL, 4.4f, CHANGE_SRC_DEVICE);
    EXPECT_EQ(g.get_raw(GLOBAL_ID_HDPN_LEVEL), 22u);
    EXPECT_EQ(g.get_text(GLOBAL_ID_HDPN_LEVEL), "  4 dB");
    EXPECT_FLOAT_EQ(g.get_float(GLOBAL_ID_HDPN_LEVEL), 4.0f);
    g.set_float(GLOBAL_ID_HDPN_LEVEL, 30.0f, CHANGE_SRC_DEVICE);
    EXPECT_EQ(g.get_raw(GLOBAL_ID_HDPN_LEVEL), 36u);
    g.set_float(GLOBAL_ID_HDPN_LEVEL, std::numeric_limits<f32>::quiet_NaN(), CHANGE_SRC_DEVICE);
    EXPECT_EQ(g.get_raw(GLOBAL_ID_HDPN_LEVEL), 36u);

    g.set_int(GLOBAL_ID_UFLAGS, 42, CHANGE_SRC_EDIT);
    EXPECT_EQ(g.get_text(GLOBAL_ID_UFLAGS), "0000002A");
    g.set_raw(GLOBAL_ID_RCRC, 0xFFFFFFFFu, CHANGE_SRC_EDIT);
    EXPECT_EQ(g.get_raw(GLOBAL_ID_RCRC), 0xFFFFFFFFu);
    EXPECT_EQ(g.get_text(GLOBAL_ID_RCRC), "FFFFFFFF");
    g.set_int(GLOBAL_ID_FP_PASSWORD, 20000, CHANGE_SRC_EDIT);
    EXPECT_EQ(g.get_int(GLOBAL_ID_FP_PASSWORD), 10001u);
    g.set_int(GLOBAL_ID_SYS_FOLLOW, 3, CHANGE_SRC_DEVICE); // a bool through set_int
    EXPECT_TRUE(g.get_bool(GLOBAL_ID_SYS_FOLLOW));
    g.set_bool(GLOBAL_ID_TEST_LEVEL, true, CHANGE_SRC_DEVICE); // an int: set_bool ignores it
    EXPECT_EQ(g.get_int(GLOBAL_ID_TEST_LEVEL), 25u);

    // Lists the writes that changed a value, in order. The repeated 18, the NaN and the set_bool
    // on an int leave no entry.
    const GCall want[] = {{16, 2}, {38, 3}, {38, 3}, {9, 2}, {7, 2}, {1, 2}, {2, 3}};
    ASSERT_EQ(g_calls.size(), 7u);
    for (size_t i = 0; i < 7; i++)
    {
        EXPECT_EQ(g_calls[i].id, want[i].id) << i;
        EXPECT_EQ(g_calls[i].source, want[i].source) << i;
    }

    // The reset changes values, yet the call count stays at 7: reset_all does not go through the
    // callback.
    g.reset_all();
    EXPECT_EQ(g.get_raw(GLOBAL_ID_HDPN_LEVEL), 18u);
    EXPECT_EQ(g.get_int(GLOBAL_ID_FP_PASSWORD), 10000u);
    EXPECT_EQ(g_calls.size(), 7u);
}

TEST_F(GlobalsTest, UnknownIdsAndSettingIdsAreNeutral)
{
    // 0 and 5 are unused ids, and VALUE_ID_DELAY belongs to the settings store.
    for (u16 id : {(u16)0, (u16)5, (u16)VALUE_ID_DELAY})
    {
        EXPECT_EQ(g.get_type(id), 0xFF);
        EXPECT_EQ(g.get_raw_max(id), 255u);
        EXPECT_EQ(g.get_int_max(id), 0u);
        EXPECT_EQ(g.get_text(id), "????????");
        EXPECT_EQ(g.get_name(id), "???");
        EXPECT_EQ(g.get_desc(id), nullptr);
        g.set_raw(id, 1, 2);
        g.set_float(id, 1.0f, 2);
    }
    EXPECT_TRUE(g_calls.empty());
    SETTINGS s;
    EXPECT_EQ(s.get_type(GLOBAL_ID_HDPN_LEVEL), 0xFF);
}

} // namespace
