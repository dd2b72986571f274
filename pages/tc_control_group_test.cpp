/*
 * Exposes raw processing parameters on three table-driven pages that share one base class. Each
 * page supplies static tables; the base constructor binds them and fills the widgets, and the
 * value paths of tcControlGroup do the reading and writing. The third page departs from this for
 * two phase combos, which it shows and accepts in hexadecimal. There the base class refreshes
 * first and the page then replaces the text, so that order has to be kept. Visibility is decided
 * in one place, by the program ini.
 */
#include "pages/tc_control_group_test.h"

#include "link/tc_link_env.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"

// While this constructor runs, virtual calls stop at this class, so refresh_combos here is the
// tcControlGroup version even when a tcControlGroupTest_c is being built. That class therefore
// refreshes its combos again in its own constructor.
tcControlGroupTestBase::tcControlGroupTestBase(tcKPBench* b, const tsPageTables& t, const char* name)
    : tcControlGroup(b, t.controls, name)
{
    // The refresh calls walk the row maps built from these tables, so binding comes first.
    bind(t.switches, t.combos, t.knobs, nullptr);
    refresh_knobs();
    refresh_combos();
    sync_switches();
}

void tcControlGroupTestBase::show_group(bool on)
{
    // A request to show turns into a request to hide when there is no program ini or its switch is
    // off. A request to hide passes through unchanged.
    tcControlGroup::show_group(on && g_app_ini && g_app_ini->test_pages_enabled());
}

// After construction these calls do reach the overrides, so a full refresh of the third page shows
// its phases in hexadecimal too.
void tcControlGroupTestBase::refresh_all()
{
    refresh_knobs();
    refresh_combos();
    sync_switches();
}

namespace
{
namespace test_a
{
// The inner namespaces let the three pages use the same table names. An id of 0 ends this table,
// while the binding tables end with a control id of -1.
const tsControlDef k_controls[] = {
    {4001, "CNTRL_TEST_FREE_DRAW"},
    {4002, "CNTRL_TEST_DSPA_STAT_LFE_1_2"},
    {4003, "CNTRL_TEST_DSPA_STAT_LFE_ENABLE"},
    {4004, "CNTRL_TEST_DSPA_STAT_MB_IN"},
    {4009, "CNTRL_TEST_DSPA_STAT_MB_KNEE"},
    {4005, "CNTRL_TEST_DSPA_STAT_AGC_IN"},
    {4006, "CNTRL_TEST_DSPA_STAT_COMP_IN"},
    {4007, "CNTRL_TEST_DSPA_STAT_GAGC_IN"},
    {4008, "CNTRL_TEST_DSPA_STAT_GAGC_CREEP"},
    {4010, "CNTRL_TEST_DSPA_STAT_AGC_CPL_KEYBAND"},
    {4011, "CNTRL_TEST_DSPA_STAT_METER_PREEMPH"},
    {4012, "CNTRL_TEST_DSPA_STAT_MONO_TEST"},
    {4013, "CNTRL_TEST_AGC_CPL_BAND1"},
    {4014, "CNTRL_TEST_AGC_CPL_BAND2"},
    {4015, "CNTRL_TEST_AGC_CPL_BAND3"},
    {4016, "CNTRL_TEST_AGC_CPL_BAND4"},
    {4017, "CNTRL_TEST_AGC_CPL_BAND5"},
    {4018, "CNTRL_TEST_COMP_MSTR"},
    {4019, "CNTRL_TEST_COMP00_MIX"},
    {4020, "CNTRL_TEST_COMP01_MIX"},
    {4021, "CNTRL_TEST_COMP02_MIX"},
    {4022, "CNTRL_TEST_COMP03_MIX"},
    {4023, "CNTRL_TEST_COMP04_MIX"},
    {4024, "CNTRL_TEST_COMP_WMSTR"},
    {4025, "CNTRL_TEST_COMP00_WIDTH"},
    {4026, "CNTRL_TEST_COMP01_WIDTH"},
    {4027, "CNTRL_TEST_COMP02_WIDTH"},
    {4028, "CNTRL_TEST_COMP03_WIDTH"},
    {4029, "CNTRL_TEST_COMP04_WIDTH"},
    {4030, "CNTRL_TEST_MB00_THR"},
    {4031, "CNTRL_TEST_MB01_THR"},
    {4032, "CNTRL_TEST_MB02_THR"},
    {4033, "CNTRL_TEST_MB03_THR"},
    {4034, "CNTRL_TEST_MB04_THR"},
    {4035, "CNTRL_TEST_MB00_ATT"},
    {4036, "CNTRL_TEST_MB01_ATT"},
    {4037, "CNTRL_TEST_MB02_ATT"},
    {4038, "CNTRL_TEST_MB03_ATT"},
    {4039, "CNTRL_TEST_MB04_ATT"},
    {4040, "CNTRL_TEST_MB00_REL"},
    {4041, "CNTRL_TEST_MB01_REL"},
    {4042, "CNTRL_TEST_MB02_REL"},
    {4043, "CNTRL_TEST_MB03_REL"},
    {4044, "CNTRL_TEST_MB04_REL"},
    {4045, "CNTRL_TEST_OUT_LIM_DRV"},
    {4046, "CNTRL_TEST_INPUT_ANA_GAIN"},
    {4047, "CNTRL_TEST_INPUT_GAIN_OFST"},
    {4048, "CNTRL_TEST_INPUT_DIG_GAIN"},
    {4049, "CNTRL_TEST_INPUT_SRC"},
    {4050, "CNTRL_TEST_INPUT_DIG"},
    {4051, "CNTRL_TEST_FILTER_HPFS_I"},
    {4052, "CNTRL_TEST_FILTER_HPFS_F"},
    {4053, "CNTRL_TEST_AGC_FRZDLY"},
    {4054, "CNTRL_TEST_AGC_FRZMOD"},
    {4055, "CNTRL_TEST_COMP_DRV"},
    {4056, "CNTRL_TEST_COMP_XFR1"},
    {4057, "CNTRL_TEST_COMP_XFR2"},
    {4058, "CNTRL_TEST_COMP_XFR3"},
    {4059, "CNTRL_TEST_COMP_XFR4"},
    {4060, "CNTRL_TEST_EQ_MSTR_IN"},
    {4061, "CNTRL_TEST_SEQ1_F"},
    {4062, "CNTRL_TEST_SEQ1_L"},
    {4063, "CNTRL_TEST_PEQ1_F"},
    {4064, "CNTRL_TEST_PEQ1_Q"},
    {4065, "CNTRL_TEST_PEQ1_L"},
    {4066, "CNTRL_TEST_PEQ2_F"},
    {4067, "CNTRL_TEST_PEQ2_Q"},
    {4068, "CNTRL_TEST_PEQ2_L"},
    {4069, "CNTRL_TEST_SEQ2_F"},
    {4070, "CNTRL_TEST_SEQ2_L"},
    {4071, "CNTRL_TEST_MTR_DIGOUT_ADJ"},
    {4072, "CNTRL_TEST_MTR_TXOUT_ADJ"},
    {4073, "CNTRL_TEST_FM_BS412_CAL"},
    {4074, "CNTRL_TEST_FM_BS412_REL"},
    {4075, "CNTRL_TEST_FM_BS412_BKOFF"},
    {0, nullptr},
};

// A row holds a control id, a setting id and a global id. The global id is 0 throughout this
// table, so these switches read and write the active settings. The rows are looked up by control
// id, so their order need not follow the ids.
const tsSwitchBinding k_switches[] = {
    {4002, VALUE_ID_LFE_1_2, 0},
    {4003, VALUE_ID_LFE_ENABLE, 0},
    {4004, VALUE_ID_MB_IN, 0},
    {4005, VALUE_ID_AGC_IN, 0},
    {4006, VALUE_ID_COMP_IN, 0},
    {4007, VALUE_ID_GAGC_IN, 0},
    {4012, VALUE_ID_MONO_TEST, 0},
    {4010, VALUE_ID_AGC_CPL_KEYBAND, 0},
    {4011, VALUE_ID_METER_PREEMPH, 0},
    {4060, VALUE_ID_PEQ_MSTR_IN, 0},
    {-1, 0, 0},
};

// A row holds a control id, a setting id, a mode and units. The mode decides what a selection
// means: in a COMBO_MODE_LIST row it is an item counted from the minimum, in other rows a step
// added to the current raw value. The multiband rows come in groups of five from 4030, for THR,
// ATT and REL: 4030 + 2 * 5 + 3 = 4043 is MB03_REL. Rows 4061 to 4070 bind the same settings as
// the knobs of the Parametric EQ page, so both pages edit the same values.
const tsComboBinding k_combos[] = {
    {4013, VALUE_ID_AGC_CPL_BAND1, 1, ""}, {4014, VALUE_ID_AGC_CPL_BAND2, 1, ""},
    {4015, VALUE_ID_AGC_CPL_BAND3, 1, ""}, {4016, VALUE_ID_AGC_CPL_BAND4, 1, ""},
    {4017, VALUE_ID_AGC_CPL_BAND5, 1, ""}, {4071, VALUE_ID_MTR_DIGOUT_ADJ, 1, ""},
    {4072, VALUE_ID_MTR_TXOUT_ADJ, 1, ""}, {4073, VALUE_ID_FM_BS412_CAL, 1, ""},
    {4074, VALUE_ID_FM_BS412_REL, 1, ""},  {4075, VALUE_ID_FM_BS412_BKOFF, 1, ""},
    {4018, VALUE_ID_COMP_MSTR, 1, ""},     {4019, VALUE_ID_COMP00_MIX, 1, ""},
    {4020, VALUE_ID_COMP01_MIX, 1, ""},    {4021, VALUE_ID_COMP02_MIX, 1, ""},
    {4022, VALUE_ID_COMP03_MIX, 1, ""},    {4023, VALUE_ID_COMP04_MIX, 1, ""},
    {4024, VALUE_ID_COMP_WMSTR, 1, ""},    {4025, VALUE_ID_COMP00_WIDTH, 1, ""},
    {4026, VALUE_ID_COMP01_WIDTH, 1, ""},  {4027, VALUE_ID_COMP02_WIDTH, 1, ""},
    {4028, VALUE_ID_COMP03_WIDTH, 1, ""},  {4029, VALUE_ID_COMP04_WIDTH, 1, ""},
    {4030, VALUE_ID_MB00_THR, 1, ""},      {4031, VALUE_ID_MB01_THR, 1, ""},
    {4032, VALUE_ID_MB02_THR, 1, ""},      {4033, VALUE_ID_MB03_THR, 1, ""},
    {4034, VALUE_ID_MB04_THR, 1, ""},      {4035, VALUE_ID_MB00_ATT, 1, ""},
    {4036, VALUE_ID_MB01_ATT, 1, ""},      {4037, VALUE_ID_MB02_ATT, 1, ""},
    {4038, VALUE_ID_MB03_ATT, 1, ""},      {4039, VALUE_ID_MB04_ATT, 1, ""},
    {4040, VALUE_ID_MB00_REL, 1, ""},      {4041, VALUE_ID_MB01_REL, 1, ""},
    {4042, VALUE_ID_MB02_REL, 1, ""},      {4043, VALUE_ID_MB03_REL, 1, ""},
    {4044, VALUE_ID_MB04_REL, 1, ""},      {4045, VALUE_ID_OUT_LIM_DRV, 1, ""},
    {4049, VALUE_ID_INPUT_SRC, 2, ""},     {4050, VALUE_ID_INPUT_DIG, 2, ""},
    {4051, VALUE_ID_FILTER_HPFS_I, 1, ""}, {4052, VALUE_ID_FILTER_HPFS_F, 1, ""},
    {4053, VALUE_ID_AGC_FRZDLY, 1, ""},    {4054, VALUE_ID_AGC_FRZMOD, 1, ""},
    {4055, VALUE_ID_COMP_DRV, 1, ""},      {4056, VALUE_ID_COMP_XFR1, 2, ""},
    {4057, VALUE_ID_COMP_XFR2, 2, ""},     {4058, VALUE_ID_COMP_XFR3, 1, ""},
    {4059, VALUE_ID_COMP_XFR4, 1, ""},     {4061, VALUE_ID_SEQ1_F, 1, ""},
    {4062, VALUE_ID_SEQ1_L, 1, ""},        {4063, VALUE_ID_PEQ1_F, 1, ""},
    {4064, VALUE_ID_PEQ1_Q, 1, ""},        {4065, VALUE_ID_PEQ1_L, 1, ""},
    {4066, VALUE_ID_PEQ2_F, 1, ""},        {4067, VALUE_ID_PEQ2_Q, 1, ""},
    {4068, VALUE_ID_PEQ2_L, 1, ""},        {4069, VALUE_ID_SEQ2_F, 1, ""},
    {4070, VALUE_ID_SEQ2_L, 1, ""},        {-1, 0, 0, nullptr},
};
} // namespace test_a
} // namespace

// The order is controls, switches, combos, knobs. This page binds no knobs.
const tsPageTables tcControlGroupTest::tables = {test_a::k_controls, test_a::k_switches, test_a::k_combos,
                                                 nullptr};

tcControlGroupTest::tcControlGroupTest(tcKPBench* b) : tcControlGroupTestBase(b, tables, "FLOW_TEST") {}

namespace
{
namespace test_b
{
// The ids run without a gap from 13001 to 13054, in a range apart from those of the other two test
// pages.
const tsControlDef k_controls[] = {
    {13001, "CNTRL_TESTB_FREE_DRAW"},
    {13002, "CNTRL_TESTB_DSPB_STAT_RIGHT_LEFT"},
    {13003, "CNTRL_TESTB_DSPB_STAT_CLIP_HARD"},
    {13004, "CNTRL_TESTB_DSPB_STAT_CLIP_FIRM"},
    {13005, "CNTRL_TESTB_DSPB_STAT_CLIP_ROUND"},
    {13006, "CNTRL_TESTB_DSPB_STAT_AM_FM"},
    {13007, "CNTRL_TESTB_DSPB_STAT_AM_ASYM_ENC"},
    {13008, "CNTRL_TESTB_DSPB_STAT_PRELIM_BYPASS"},
    {13009, "CNTRL_TESTB_DSPB_STAT_CLIP_BYPASS"},
    {13010, "CNTRL_TESTB_FM_STW_LIM"},
    {13011, "CNTRL_TESTB_COMP00_THR"},
    {13012, "CNTRL_TESTB_COMP01_THR"},
    {13013, "CNTRL_TESTB_COMP02_THR"},
    {13014, "CNTRL_TESTB_COMP03_THR"},
    {13015, "CNTRL_TESTB_COMP04_THR"},
    {13016, "CNTRL_TESTB_COMP00_RAT"},
    {13017, "CNTRL_TESTB_COMP01_RAT"},
    {13018, "CNTRL_TESTB_COMP02_RAT"},
    {13019, "CNTRL_TESTB_COMP03_RAT"},
    {13020, "CNTRL_TESTB_COMP04_RAT"},
    {13021, "CNTRL_TESTB_COMP00_ATT"},
    {13022, "CNTRL_TESTB_COMP01_ATT"},
    {13023, "CNTRL_TESTB_COMP02_ATT"},
    {13024, "CNTRL_TESTB_COMP03_ATT"},
    {13025, "CNTRL_TESTB_COMP04_ATT"},
    {13026, "CNTRL_TESTB_COMP00_REL"},
    {13027, "CNTRL_TESTB_COMP01_REL"},
    {13028, "CNTRL_TESTB_COMP02_REL"},
    {13029, "CNTRL_TESTB_COMP03_REL"},
    {13030, "CNTRL_TESTB_COMP04_REL"},
    {13031, "CNTRL_TESTB_AGC00_ATT"},
    {13032, "CNTRL_TESTB_AGC01_ATT"},
    {13033, "CNTRL_TESTB_AGC02_ATT"},
    {13034, "CNTRL_TESTB_AGC03_ATT"},
    {13035, "CNTRL_TESTB_AGC04_ATT"},
    {13036, "CNTRL_TESTB_AGC00_REL"},
    {13037, "CNTRL_TESTB_AGC01_REL"},
    {13038, "CNTRL_TESTB_AGC02_REL"},
    {13039, "CNTRL_TESTB_AGC03_REL"},
    {13040, "CNTRL_TESTB_AGC04_REL"},
    {13041, "CNTRL_TESTB_AGC00_FRZOFF"},
    {13042, "CNTRL_TESTB_AGC01_FRZOFF"},
    {13043, "CNTRL_TESTB_AGC02_FRZOFF"},
    {13044, "CNTRL_TESTB_AGC03_FRZOFF"},
    {13045, "CNTRL_TESTB_AGC04_FRZOFF"},
    {13046, "CNTRL_TESTB_AGC00_BKOFF"},
    {13047, "CNTRL_TESTB_AGC01_BKOFF"},
    {13048, "CNTRL_TESTB_AGC02_BKOFF"},
    {13049, "CNTRL_TESTB_AGC03_BKOFF"},
    {13050, "CNTRL_TESTB_AGC04_BKOFF"},
    {13051, "CNTRL_TESTB_GAGC_GATE_THR"},
    {13052, "CNTRL_TESTB_GAGC_SPEED"},
    {13053, "CNTRL_TESTB_GAGC_CREEP"},
    {13054, "CNTRL_TESTB_BASS_ENH_OUT"},
    {0, nullptr},
};

// These eight switches are bound to settings, so they follow the active slot.
const tsSwitchBinding k_switches[] = {
    {13002, VALUE_ID_RIGHT_LEFT, 0},    {13003, VALUE_ID_CLIP_HARD, 0},   {13004, VALUE_ID_CLIP_FIRM, 0},
    {13005, VALUE_ID_CLIP_ROUND, 0},    {13006, VALUE_ID_AM_FM, 0},       {13007, VALUE_ID_AM_ASYM_ENC, 0},
    {13008, VALUE_ID_PRELIM_BYPASS, 0}, {13009, VALUE_ID_CLIP_BYPASS, 0}, {-1, 0, 0},
};

// The rows come in groups of five bands. From 13011 the COMP groups are THR, RAT, ATT and REL, so
// 13011 + 1 * 5 + 2 = 13018 is COMP02_RAT. From 13031 the AGC groups are ATT, REL, FRZOFF and
// BKOFF, so 13031 + 3 * 5 + 4 = 13050 is AGC04_BKOFF. A row that breaks the pattern would make its
// control edit another band.
const tsComboBinding k_combos[] = {
    {13010, VALUE_ID_FM_STW_LIM, 1, ""},   {13011, VALUE_ID_COMP00_THR, 1, ""},
    {13012, VALUE_ID_COMP01_THR, 1, ""},   {13013, VALUE_ID_COMP02_THR, 1, ""},
    {13014, VALUE_ID_COMP03_THR, 1, ""},   {13015, VALUE_ID_COMP04_THR, 1, ""},
    {13016, VALUE_ID_COMP00_RAT, 1, ""},   {13017, VALUE_ID_COMP01_RAT, 1, ""},
    {13018, VALUE_ID_COMP02_RAT, 1, ""},   {13019, VALUE_ID_COMP03_RAT, 1, ""},
    {13020, VALUE_ID_COMP04_RAT, 1, ""},   {13021, VALUE_ID_COMP00_ATT, 1, ""},
    {13022, VALUE_ID_COMP01_ATT, 1, ""},   {13023, VALUE_ID_COMP02_ATT, 1, ""},
    {13024, VALUE_ID_COMP03_ATT, 1, ""},   {13025, VALUE_ID_COMP04_ATT, 1, ""},
    {13026, VALUE_ID_COMP00_REL, 1, ""},   {13027, VALUE_ID_COMP01_REL, 1, ""},
    {13028, VALUE_ID_COMP02_REL, 1, ""},   {13029, VALUE_ID_COMP03_REL, 1, ""},
    {13030, VALUE_ID_COMP04_REL, 1, ""},   {13031, VALUE_ID_AGC00_ATT, 1, ""},
    {13032, VALUE_ID_AGC01_ATT, 1, ""},    {13033, VALUE_ID_AGC02_ATT, 1, ""},
    {13034, VALUE_ID_AGC03_ATT, 1, ""},    {13035, VALUE_ID_AGC04_ATT, 1, ""},
    {13036, VALUE_ID_AGC00_REL, 1, ""},    {13037, VALUE_ID_AGC01_REL, 1, ""},
    {13038, VALUE_ID_AGC02_REL, 1, ""},    {13039, VALUE_ID_AGC03_REL, 1, ""},
    {13040, VALUE_ID_AGC04_REL, 1, ""},    {13041, VALUE_ID_AGC00_FRZOFF, 1, ""},
    {13042, VALUE_ID_AGC01_FRZOFF, 1, ""}, {13043, VALUE_ID_AGC02_FRZOFF, 1, ""},
    {13044, VALUE_ID_AGC03_FRZOFF, 1, ""}, {13045, VALUE_ID_AGC04_FRZOFF, 1, ""},
    {13046, VALUE_ID_AGC00_BKOFF, 1, ""},  {13047, VALUE_ID_AGC01_BKOFF, 1, ""},
    {13048, VALUE_ID_AGC02_BKOFF, 1, ""},  {13049, VALUE_ID_AGC03_BKOFF, 1, ""},
    {13050, VALUE_ID_AGC04_BKOFF, 1, ""},  {13051, VALUE_ID_GAGC_GATE_THR, 1, ""},
    {13054, VALUE_ID_BASS_ENH_OUT, 1, ""}, {-1, 0, 0, nullptr},
};
} // namespace test_b
} // namespace

// As on the first page, the knob table is null.
const tsPageTables tcControlGroupTest_b::tables = {test_b::k_controls, test_b::k_switches, test_b::k_combos,
                                                   nullptr};

tcControlGroupTest_b::tcControlGroupTest_b(tcKPBench* b) : tcControlGroupTestBase(b, tables, "FLOW_TEST_B") {}

namespace
{
namespace test_c
{
// The ids have gaps, so a control's place in the table can't be worked out from its id. The last
// four entries are two knobs, each followed by its display.
const tsControlDef k_controls[] = {
    {14001, "CNTRL_TESTC_FREE_DRAW"},
    {14002, "CNTRL_TESTC_FM_MPLEX"},
    {14004, "CNTRL_TESTC_DSPC_STAT_PILOT_ONLY"},
    {14005, "CNTRL_TESTC_DSPC_STAT_FM_AES_DEEMPH"},
    {14006, "CNTRL_TESTC_DSPC_STAT_FM_AES_PDLY"},
    {14007, "CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC"},
    {14011, "CNTRL_TESTC_DSPC_STAT_FM_BS412_I"},
    {14012, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_DEEMPH"},
    {14013, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_PDLY"},
    {14020, "CNTRL_TESTC_DSB_OSC_PHASE"},
    {14021, "CNTRL_TESTC_SSB_OSC_PHASE"},
    {14030, "CNTRL_TESTC_FM_TX1"},
    {14031, "CNTRL_TESTC_FM_TX2"},
    {14032, "CNTRL_TESTC_FM_PILOT"},
    {14033, "CNTRL_TESTC_FM_SCA1"},
    {14034, "CNTRL_TESTC_FM_SCA2"},
    {14035, "CNTRL_TESTC_FM_PILOT_PHASE"},
    {14036, "CNTRL_TESTC_FM_MPXPROC"},
    {14037, "CNTRL_TESTC_FM_DRIVE"},
    {14038, "CNTRL_TESTC_FM_ANALOG_GAIN"},
    {14039, "CNTRL_TESTC_FM_DIGITAL_GAIN"},
    {14040, "CNTRL_TESTC_FM_BS412_L"},
    {14041, "CNTRL_TESTC_FM_SCA_INPUT"},
    {14042, "CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB"},
    {14043, "CNTRL_TESTC_FM_TEST_OSC_FREQ_DSPY"},
    {14044, "CNTRL_TESTC_FM_TEST_OSC_LEV_KNOB"},
    {14045, "CNTRL_TESTC_FM_TEST_OSC_LEV_DSPY"},
    {0, nullptr},
};

// This table mixes two stores. A row with a setting id uses the active settings; a row with 0
// there uses g_globals through its third column. The 0 matters: set_switch_value looks at the
// setting id first, and on_global_changed skips rows that have one.
const tsSwitchBinding k_switches[] = {
    {14004, VALUE_ID_PILOT_ONLY, 0},        {14005, 0, GLOBAL_ID_FM_AES_DEEMPH},
    {14006, 0, GLOBAL_ID_FM_AES_PDLY},      {14011, VALUE_ID_FM_BS412_I, 0},
    {14012, 0, GLOBAL_ID_FM_ANALOG_DEEMPH}, {14013, 0, GLOBAL_ID_FM_ANALOG_PDLY},
    {14007, 0, GLOBAL_ID_TEST_ENABLED},     {-1, 0, 0},
};

// The two phase combos have ordinary rows here as well, so the base class gives them the store's
// own text before refresh_combos replaces it with hexadecimal.
const tsComboBinding k_combos[] = {
    {14002, VALUE_ID_FM_MPLEX, 1, ""},
    {14030, VALUE_ID_FM_TX1, 1, ""},
    {14031, VALUE_ID_FM_TX2, 1, ""},
    {14032, VALUE_ID_FM_PILOT, 1, ""},
    {14033, VALUE_ID_FM_SCA1, 1, ""},
    {14034, VALUE_ID_FM_SCA2, 1, ""},
    {14035, VALUE_ID_FM_PILOT_PHASE, 1, ""},
    {14036, VALUE_ID_FM_MPXPROC, 1, ""},
    {14037, VALUE_ID_FM_DRIVE, 1, ""},
    {14038, VALUE_ID_FM_ANALOG_GAIN, 1, ""},
    {14039, VALUE_ID_FM_DIGITAL_GAIN, 1, ""},
    {14040, VALUE_ID_FM_BS412_L, 1, ""},
    {14020, VALUE_ID_DSB_OSC_PHASE, 1, ""},
    {14021, VALUE_ID_SSB_OSC_PHASE, 1, ""},
    {-1, 0, 0, nullptr},
};

// The parameters are global ids in the same column that other pages use for setting ids.
// param_store tells them apart by asking g_globals first whether it has a type for the id.
const tsKnobBinding k_knobs[] = {
    {14042, 14043, GLOBAL_ID_TEST_FREQ, "Hz"},
    {14044, 14045, GLOBAL_ID_TEST_LEVEL, ""},
    {-1, 0, 0, nullptr},
};
} // namespace test_c
} // namespace

const tsPageTables tcControlGroupTest_c::tables = {test_c::k_controls, test_c::k_switches, test_c::k_combos,
                                                   test_c::k_knobs};

tcControlGroupTest_c::tcControlGroupTest_c(tcKPBench* b) : tcControlGroupTestBase(b, tables, "FLOW_TEST_C")
{
    // The call made by the base constructor could not reach this class's override; this one puts
    // the phases into hexadecimal.
    refresh_combos();
}

namespace
{
// Returns 0 for a control that is not a phase combo. The callers take 0 as the sign to leave the
// control to the base class.
u16 phase_setting(int ctrl_id)
{
    return ctrl_id == tcControlGroupTest_c::CTRL_DSB_PHASE   ? VALUE_ID_DSB_OSC_PHASE
           : ctrl_id == tcControlGroupTest_c::CTRL_SSB_PHASE ? VALUE_ID_SSB_OSC_PHASE
                                                             : 0;
}

// A hexadecimal number in C-locale text: blanks, an optional "0x", hex digits up to the first
// other character; nothing that fits reads 0. Saturates rather than wrap.
u32 parse_hex(const char* text)
{
    // Null text reads as 0, like text without a digit.
    if (!text) return 0;
    const char* p = text;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed,
    // the characters that isspace accepts in the C locale.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    // The second character is looked at only after a '0', so an empty text is not read past its
    // end. A bare "0x" leaves no digits and gives 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    u64 v = 0;
    for (;; p++)
    {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        // The text "1aF" builds up as 1, then 1 * 16 + 10 = 26, then 26 * 16 + 15 = 431. Before
        // this step v is at most 0xFFFFFFFF, so the product cannot overflow 64 bits.
        v = v * 16 + (u64)d;
        // Checked after each digit, which is what keeps v small enough for the next step.
        // "100000000" is one past the 32-bit range and gives 0xFFFFFFFF, while leading zeros do no
        // harm however many there are.
        if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return (u32)v;
}
} // namespace

void tcControlGroupTest_c::refresh_combos()
{
    // The base class comes first because it writes its own text into the phase combos too; in the
    // other order that text would replace the hexadecimal one.
    tcControlGroup::refresh_combos();
    SETTINGS* live = active_settings();
    // The base class has changed nothing either in this case, so the combos keep their last text.
    if (!live) return;
    // A phase of 4095 shows as "fff", without a "0x" prefix.
    for (int id : {CTRL_DSB_PHASE, CTRL_SSB_PHASE})
        set_combo_text(id, QString::number(live->get_int(phase_setting(id)), 16));
}

// A phase from the processor reads in hexadecimal as well.
void tcControlGroupTest_c::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    // The base class has just put the store's own text into the combo. Refreshing again restores
    // the hexadecimal form, and it reads the active settings, so a change in another slot does not
    // show its value here.
    if (id == VALUE_ID_DSB_OSC_PHASE || id == VALUE_ID_SSB_OSC_PHASE) refresh_combos();
}

void tcControlGroupTest_c::on_combo_select(int ctrl_id, int step)
{
    // An id of 0 means an ordinary combo, which the base class handles in full.
    const u16 id = phase_setting(ctrl_id);
    SETTINGS* live = active_settings();
    if (!id)
        tcControlGroup::on_combo_select(ctrl_id, step);
    else if (live)
    {
        // Below 0 the phase stays at 0; the store holds it to 0..4095 above.
        const long long v = (long long)live->get_int(id) + step;
        // The sum is taken in 64 bits, so a downward step can go negative instead of wrapping to a
        // huge unsigned value. A negative result is not written at all: a phase of 3 with a step
        // of -5 stays 3, and a phase of 3 with a step of -1 becomes 2.
        if (v >= 0) live->set_int(id, (u32)std::min<long long>(v, 0xFFFFFFFFll), CHANGE_SRC_EDIT);
    }
    // Runs even when nothing was written, so the combo ends up showing what the store holds.
    refresh_combos();
}

// The phases are typed in hexadecimal and written once: a decimal reading of the same text
// would first send the processor a value nobody typed.
void tcControlGroupTest_c::on_combo_text(int ctrl_id, const char* text)
{
    // For a phase, "1f" and "0x1F" both write 31. Text without a hexadecimal digit at its start
    // writes 0 and is not rejected.
    const u16 id = phase_setting(ctrl_id);
    if (!id)
        tcControlGroup::on_combo_text(ctrl_id, text);
    else if (SETTINGS* live = active_settings())
        live->set_int(id, parse_hex(text), CHANGE_SRC_EDIT);
    // Reads the value back, so the combo shows the stored phase in place of the typed characters.
    refresh_combos();
}
