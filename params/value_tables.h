// Static value tables of the float parameters and the text lists of the int parameters.
#pragma once

#include "cmn/util/tc_types.h"

// One row of a value table: the value and the text shown for it. Tables ascend by value.
struct tsFloatText
{
    f32 value;
    const char* text;
};

extern const tsFloatText g_freq_table[256];
// The compressor crossovers use the very same rows.
inline constexpr const tsFloatText (&g_xover_table)[256] = g_freq_table;
extern const tsFloatText g_bw_table[128];
extern const tsFloatText g_level_table[256];
extern const tsFloatText g_time_table[256];
extern const tsFloatText g_ratio_table[256];
extern const tsFloatText g_hpf_table[8];
extern const tsFloatText g_eq_q_table[32];
extern const tsFloatText g_lf_table[32];
extern const tsFloatText g_hf_table[32];
extern const tsFloatText g_test_freq_table[19]; // text table of an int global, never searched

extern const char* const g_bool_texts[2]; // "Out", "In"

// Every per-value text list starts at value 0 inside g_value_texts, so list[v] is the text of v.
extern const char* const g_value_texts[];
enum eValueTextList
{
    VT_MB_KNEE = 0,             // 2 texts
    VT_INPUT_SRC = 2,           // 2 texts
    VT_INPUT_DIG = 4,           // 2 texts
    VT_DIGITAL_OUTPUT_RATE = 6, // 2 texts
    VT_AGC_FRZMOD = 8,          // 2 texts
    VT_FM_STW_LIM = 10,         // 21 texts
    VT_AM_EMP = 31,             // 3 texts
    VT_AM_LBS_BASS_CPL = 34,    // 4 texts
    VT_FM_MPLEX = 38,           // 2 texts
    VT_FM_MPXPROC = 40,         // 3 texts
    VT_FM_DIGITAL = 43,         // 3 texts
    VT_HDPN_SRC = 46,           // 5 texts
};
