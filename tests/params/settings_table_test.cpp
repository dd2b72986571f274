// The settings table as the processor knows it: every row's descriptor, the value tables and
// the default value texts.
#include "params/tc_settings.h"
#include "settings_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{

TEST(SettingsTable, RowsCountsAndFlags)
{
    int n = 0, fl = 0, in = 0, bo = 0, io = 0, sec = 0, both = 0;
    // The descriptor table has no stored length; it ends with a row whose id is PARAM_ID_END, so n
    // ends up as the number of real rows.
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++, n++)
    {
        // A comparison yields 0 or 1, so adding it counts the matching rows.
        fl += d->type == MAP_TYPE_FLOAT;
        in += d->type == MAP_TYPE_INT;
        bo += d->type == MAP_TYPE_BOOL;
        io += d->follow_io;
        sec += d->secret;
        both += d->follow_io && d->secret;
    }
    // The three types add up to the total: 141 + 28 + 33 = 202. The flags are independent of the
    // type and of each other, and 15 rows carry both.
    EXPECT_EQ(n, 202);
    EXPECT_EQ(fl, 141);
    EXPECT_EQ(in, 28);
    EXPECT_EQ(bo, 33);
    EXPECT_EQ(io, 48);
    EXPECT_EQ(sec, 43);
    EXPECT_EQ(both, 15);
}

TEST(SettingsTable, EveryRowBuildsTheListedDescriptor)
{
    SETTINGS s;
    // The loop indexes the case table and the descriptor table side by side, so a wrong length has
    // to stop the test before any row is read.
    ASSERT_EQ(sizeof(k_setting_cases) / sizeof(k_setting_cases[0]), 202u);
    for (int i = 0; i < 202; i++)
    {
        const tsSettingCase& c = k_setting_cases[i];
        // Adds the key of the current row to failure messages, as the checks below print bare
        // numbers.
        SCOPED_TRACE(s.get_key(c.id).buf);
        // Checks the position as well as the content. If the tables were shifted against each
        // other, the later checks would compare unrelated rows, so the test stops here.
        ASSERT_EQ(g_setting_descs[i].id, c.id) << "row " << i;
        ASSERT_EQ(s.get_type(c.id), c.type);
        EXPECT_EQ(s.get_raw_min(c.id), c.raw_min);
        EXPECT_EQ(s.get_raw_max(c.id), c.raw_max);
        // A negative default_raw means that the case table lists no raw default, and the expected
        // one is worked out from the descriptor's range.
        if (c.default_raw >= 0)
        {
            EXPECT_EQ(s.get_raw(c.id), (u32)c.default_raw);
        }
        else
        {
            // Works in f64 to keep float rounding out of the expected step. With a range of
            // -20..20, 400 steps and a default of 1.5, this gives 21.5 / 40 * 400 = step 215.
            f64 lo = g_setting_descs[i].float_min, hi = g_setting_descs[i].float_max;
            f64 def = g_setting_descs[i].float_default;
            EXPECT_EQ(s.get_raw(c.id), (u32)std::llround((def - lo) / (hi - lo) * c.raw_max));
        }
        // Null for rows that are not floats. For floats it shows whether raw counts table rows or
        // even steps, which the raw limits alone do not tell.
        MAP_FLOAT* f = s.get_map_float(c.id);
        if (f)
        {
            EXPECT_EQ(f->table != nullptr, c.from_table);
        }
    }
    EXPECT_EQ(s.get_raw(VALUE_ID_COMP_DRV), 4u);
    EXPECT_EQ(s.get_raw_max(VALUE_ID_DELAY_TIME), 10000000u);
}

TEST(SettingsTable, KeysAreUniqueAndRoundTrip)
{
    SETTINGS s;
    // A set drops duplicates, so its size equals the row count just when no two rows share a key.
    std::set<std::string> keys;
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
    {
        tcString k = s.get_key(d->id);
        // rfind with start position 0 can match at the very beginning and nowhere else, which
        // makes it a prefix test.
        EXPECT_EQ(std::string(k.buf).rfind("VALUE_ID_", 0), 0u) << k.buf;
        keys.insert(k.buf);
        EXPECT_EQ(s.get_id(k.buf), d->id);
        EXPECT_EQ(s.get_name(d->id), d->label);
    }
    EXPECT_EQ(keys.size(), 202u);
    // Pins a few ids and keys as literals, because a round trip alone would also pass if key and
    // id were both changed. The last line shows that an unknown key gives id 0.
    EXPECT_EQ(s.get_id("VALUE_ID_DELAY"), 0x060B);
    EXPECT_EQ(s.get_key(0x0900), "VALUE_ID_FM_MPLEX");
    EXPECT_EQ(s.get_id("VALUE_ID_NONE"), 0);
}

TEST(ValueTables, AscendAndXoverCopiesFreq)
{
    // Pairs a table with its length, which a plain pointer does not carry.
    struct T
    {
        const tsFloatText* t;
        int n;
    };
    const T tables[] = {{g_freq_table, 256},    {g_bw_table, 128},    {g_level_table, 256},
                        {g_time_table, 256},    {g_ratio_table, 256}, {g_hpf_table, 8},
                        {g_eq_q_table, 32},     {g_lf_table, 32},     {g_hf_table, 32},
                        {g_test_freq_table, 19}};
    // The nearest-row search relies on ascending values. Equal neighbours are allowed, since the
    // ratio table ends in a run of rows that all hold 100.0.
    for (const T& t : tables)
        for (int i = 1; i < t.n; i++)
            EXPECT_LE(t.t[i - 1].value, t.t[i].value) << t.t[i].text;
    // The crossover table is a separate array with the same content, so a change to a row of the
    // frequency table has to be made in both.
    for (int i = 0; i < 256; i++)
    {
        EXPECT_EQ(g_xover_table[i].value, g_freq_table[i].value);
        EXPECT_STREQ(g_xover_table[i].text, g_freq_table[i].text);
    }
}

struct RowText
{
    const tsFloatText* table;
    int row;
    f32 value;
    const char* text;
};

TEST(ValueTables, RowValuesAndTexts)
{
    // The rows sit mainly at the ends of the tables and where the text layout changes: the
    // frequency text drops its decimals by 125 Hz and switches to kHz by 1000 Hz, and the time
    // text switches from mS to S at 1000. Padding blanks belong to the text and are compared too.
    // Ratio rows 152 and 255 both hold 100.0 with the unknown text, and so, as the values ascend,
    // do the rows between them.
    const RowText cases[] = {
        {g_freq_table, 0, 16.0f, " 16.0 Hz"},
        {g_freq_table, 8, 20.0f, " 20.0 Hz"},
        {g_freq_table, 24, 31.25f, " 31.3 Hz"},   // listed exception
        {g_freq_table, 54, 74.3544f, " 74.3 Hz"}, // listed exception
        {g_freq_table, 61, 90.978325f, " 91.0 Hz"},
        {g_freq_table, 72, 125.0f, " 125  Hz"},
        {g_freq_table, 84, 176.7767f, " 177  Hz"}, // whole number rounded to nearest
        {g_freq_table, 85, 180.0f, " 180  Hz"},
        {g_freq_table, 145, 1000.0f, "1.00 kHz"},
        {g_freq_table, 152, 1224.0536f, "1.22 kHz"},
        {g_freq_table, 225, 10079.368f, "10.1 kHz"},
        {g_freq_table, 249, 20000.0f, "20.0 kHz"},
        {g_freq_table, 255, 23972.914f, "24.0 kHz"},
        {g_bw_table, 0, 0.10f, "0.10 oct"},
        {g_bw_table, 48, 0.66f, "0.66 oct"},
        {g_bw_table, 51, 0.73f, "0.73 oct"},
        {g_bw_table, 127, 4.5f, "4.50 oct"},
        {g_level_table, 0, -80.0f, "-80.0 dB"},
        {g_level_table, 20, -60.0f, "-60.0 dB"},
        {g_level_table, 21, -59.5f, "-59.5 dB"},
        {g_level_table, 121, -9.5f, "- 9.5 dB"},
        {g_level_table, 140, 0.0f, "  0.0 dB"},
        {g_level_table, 141, 0.5f, "+ 0.5 dB"},
        {g_level_table, 255, 57.5f, "+57.5 dB"},
        {g_time_table, 1, 0.1f, "  0.1 mS"},
        {g_time_table, 51, 5.2f, "  5.2 mS"},
        {g_time_table, 140, 100.0f, "100.0 mS"},
        {g_time_table, 205, 1000.0f, "1.000 S "},
        {g_time_table, 255, 7000.0f, "7.000 S "},
        {g_ratio_table, 0, 1.0f, "1.00 : 1"},
        {g_ratio_table, 116, 10.0f, "10.0 : 1"},
        {g_ratio_table, 151, 20.0f, "20.0 : 1"},
        {g_ratio_table, 152, 100.0f, "????????"},
        {g_ratio_table, 255, 100.0f, "????????"},
        {g_hpf_table, 0, 20.0f, "  20  Hz"},
        {g_hpf_table, 7, 90.0f, "  90  Hz"},
        {g_eq_q_table, 0, 0.25f, "0.25"},
        {g_eq_q_table, 31, 3.0f, "3.00"},
        {g_lf_table, 0, 5.0f, "  5.0 Hz"},
        {g_lf_table, 31, 100.0f, "100.0 Hz"},
        {g_hf_table, 0, 5000.0f, "  5.0 kHz"},
        {g_hf_table, 31, 100000.0f, "100.0 kHz"},
        {g_test_freq_table, 0, 20.0f, "  20  Hz"},
        {g_test_freq_table, 4, 100.0f, " 100  Hz"},
        {g_test_freq_table, 9, 1000.0f, " 1.0 kHz"},
        {g_test_freq_table, 16, 10000.0f, "10.0 kHz"},
        {g_test_freq_table, 18, 20000.0f, "20.0 kHz"},
    };
    for (const RowText& c : cases)
    {
        // EXPECT_FLOAT_EQ tolerates the last few bits, as the listed values are written in
        // shortened decimal form.
        EXPECT_FLOAT_EQ(c.table[c.row].value, c.value) << c.text;
        EXPECT_STREQ(c.table[c.row].text, c.text) << "row " << c.row;
    }
}

struct DefaultText
{
    u16 id;
    const char* text;
};

TEST(SettingsTable, DefaultValueTexts)
{
    // A new store is needed here, because some texts depend on another parameter: both delay texts
    // come from the sample count, and the BS412 level reads OFF while BS412 is off.
    SETTINGS s;
    // The groups follow the source of the text: a table row, a step put through the parameter's
    // own format, a special rule, or a list indexed by the value. A default that is not itself a
    // row shows the text of the nearest one.
    const DefaultText cases[] = {
        // tables
        {VALUE_ID_PEQ1_F, " 800  Hz"},
        {VALUE_ID_PEQ2_F, "2.80 kHz"},
        {VALUE_ID_SEQ2_F, "16.0 kHz"},
        {VALUE_ID_COMP_XFR1, " 91.0 Hz"}, // 90 Hz is not a row
        {VALUE_ID_PEQ2_Q, "0.66 oct"},    // tie between 0.66 and 0.68
        {VALUE_ID_PEQ1_Q, "0.50 oct"},
        {VALUE_ID_AGC_CPL_BAND1, "- 6.0 dB"},
        {VALUE_ID_PEQ2_L, "+ 3.0 dB"},
        {VALUE_ID_COMP00_MIX, "  0.0 dB"},
        {VALUE_ID_MB00_THR, "-42.5 dB"},
        {VALUE_ID_AGC_FRZLVL, "-40.0 dB"},
        {VALUE_ID_MB00_ATT, "  0.5 mS"},
        {VALUE_ID_COMP00_REL, "150.0 mS"},
        {VALUE_ID_AGC00_REL, "1.500 S "},
        {VALUE_ID_COMP00_RAT, "4.00 : 1"},
        {VALUE_ID_FILTER_HPFS_F, "  40  Hz"},
        {VALUE_ID_AM_TILT_EQ_Q_1, "1.06"},
        {VALUE_ID_AM_TILT_EQ_F_1, " 20.0 Hz"},
        {VALUE_ID_AM_CORR_EQ_F_1, " 15.0 kHz"},
        // steps and formats
        {VALUE_ID_COMP_MSTR, "  +0.0dB"},
        {VALUE_ID_COMP_DRV, " -10.0dB"},
        {VALUE_ID_AM_POS_PEAK, "100%"},
        {VALUE_ID_AM_TILT_EQ_L_1, "0.0 dB"},
        {VALUE_ID_AM_TX_LVL_1, " +0.00dB"},
        {VALUE_ID_FM_TX1, " +0.0dB"},
        {VALUE_ID_FM_PILOT, "  9.0 %"},
        {VALUE_ID_FM_PILOT_PHASE, " +0.0 \xC2\xB0"},
        {VALUE_ID_FM_ANALOG_GAIN, "-12.0dB"},
        {VALUE_ID_FM_BS412_BKOFF, " +3.0"},
        {VALUE_ID_FM_BS412_CAL, "-12.75"},
        {VALUE_ID_MTR_DIGOUT_ADJ, " +6.00dB"},
        {VALUE_ID_MB_DRV, "60.0 %"},
        {VALUE_ID_AM_LBS_BASS_BOOST, "  +0.0dB"},
        // specials
        {VALUE_ID_DELAY, "OFF     "},
        {VALUE_ID_DELAY_TIME, "OFF     "},
        {VALUE_ID_FM_BS412_L, "OFF"}, // BS412 is off
        {VALUE_ID_TWEEK_A, "5"},
        // int texts and numbers
        {VALUE_ID_MB_KNEE, "Soft    "},
        {VALUE_ID_INPUT_DIG, "AES"},
        {VALUE_ID_DIGITAL_OUTPUT_RATE, "44.1 kHz  "},
        {VALUE_ID_FM_STW_LIM, " Off"},
        {VALUE_ID_AM_EMP, "Flat    "},
        {VALUE_ID_AM_LBS_BASS_CPL, "Tight"},
        {VALUE_ID_FM_MPLEX, "Stereo  "},
        {VALUE_ID_FM_MPXPROC, "Look Ahead"},
        {VALUE_ID_FM_DIGITAL, "AES3"},
        {VALUE_ID_AGC_FRZMOD, "Ooze"},
        {VALUE_ID_AM_OUTPUT_BAND, "0"},
        {VALUE_ID_FM_BS412_REL, "5"},
        // bools
        {VALUE_ID_DECORR_IN, "Out"},
        {VALUE_ID_INPUT_CLIP_FILTER_I, "In"},
    };
    // The message names the key and the text shown, because the compared literal alone would not
    // tell which parameter failed.
    for (const DefaultText& c : cases)
        EXPECT_EQ(s.get_text(c.id), c.text)
            << s.get_key(c.id).buf << " shows '" << s.get_text(c.id).buf << "'";

    // the degree sign survives the way to the screen
    EXPECT_EQ(s.get_text(VALUE_ID_FM_PILOT_PHASE).to_qstring(), QString::fromUtf8(" +0.0 \u00B0"));
    // The sign is two bytes in UTF-8. Decoding them one by one, or cutting between them, would
    // leave a wrong or replacement character in the text.
    EXPECT_FALSE(s.get_text(VALUE_ID_FM_PILOT_PHASE).to_qstring().contains(QChar(0xFFFD)));
}

} // namespace
