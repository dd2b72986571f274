#include "pages/tc_control_group_compressor.h"

#include "params/settings_table.h"
#include "params/tc_globals.h"

namespace
{
const tsControlDef k_controls[] = {
    {3001, "CNTRL_COMP_FREE_DRAW"},
    {3002, "CNTRL_COMP_AGC_ENABLE"},
    {3003, "CNTRL_COMP_COMP_ENABLE"},
    {3004, "CNTRL_COMP_DRV_KNOB"},
    {3005, "CNTRL_COMP_DRV_DSPY"},
    {3006, "CNTRL_COMP_DMSTR"},
    {3013, "CNTRL_AGC_COUPLING"},
    {3014, "CNTRL_AGC_FRZ_THR"},
    {3008, "CNTRL_AGC_FRZDLY_KNOB"},
    {3009, "CNTRL_AGC_FRZDLY_DSPY"},
    {3010, "CNTRL_AGC_FRZMOD"},
    {3011, "CNTRL_AGC_FRZMOD_OOZE"},
    {3012, "CNTRL_AGC_FRZMOD_GATE"},
    {3015, "CNTRL_AGC_BKOFF_KNOB"},
    {3016, "CNTRL_AGC_BKOFF_DSPY"},
    {3017, "CNTRL_AGC_CPL_KEYBAND"},
    {3018, "CNTRL_AGC_CPL_KEYBAND2"},
    {3019, "CNTRL_AGC_CPL_BAND1"},
    {3020, "CNTRL_AGC_CPL_BAND2"},
    {3021, "CNTRL_AGC_CPL_BAND2KEY"},
    {3022, "CNTRL_AGC_CPL_BAND3KEY"},
    {3023, "CNTRL_AGC_CPL_BAND3"},
    {3024, "CNTRL_AGC_CPL_BAND4"},
    {3025, "CNTRL_AGC_CPL_BAND5"},
    {3026, "CNTRL_COMP_XFR1"},
    {3027, "CNTRL_COMP_XFR2"},
    {3028, "CNTRL_COMP_XFR3"},
    {3029, "CNTRL_COMP_XFR4"},
    {3030, "CNTRL_COMP_TYPE"},
    {3031, "CNTRL_COMP_TYPE_A_ATT"},
    {3032, "CNTRL_COMP_TYPE_A_REL"},
    {3033, "CNTRL_COMP_TYPE_A_FRZ"},
    {3034, "CNTRL_COMP_TYPE_A_BK"},
    {3035, "CNTRL_COMP_TYPE_C_THR"},
    {3036, "CNTRL_COMP_TYPE_C_ATT"},
    {3037, "CNTRL_COMP_TYPE_C_REL"},
    {3038, "CNTRL_COMP_TYPE_C_RAT"},
    {3039, "CNTRL_COMP_TYPE_C_MIX"},
    {3040, "CNTRL_COMP_TYPE_C_WIDTH"},
    {3041, "CNTRL_COMP_GAGC_ENABLE"},
    {3042, "CNTRL_COMP_GAGC_ENABLE_LABEL1"},
    {3043, "CNTRL_COMP_GAGC_ENABLE_LABEL2"},
    {3044, "CNTRL_COMP_GAGC_CREEP_ENABLE"},
    {3045, "CNTRL_GAGC_FRZMOD"},
    {3046, "CNTRL_GAGC_FRZMOD_OOZE"},
    {3047, "CNTRL_GAGC_FRZMOD_GATE"},
    {3048, "CNTRL_GAGC_GATE_THR"},
    {3049, "CNTRL_GAGC_SPEED_ATT"},
    {3050, "CNTRL_GAGC_SPEED_REL"},
    {3051, "CNTRL_GAGC_CREEPUP"},
    {3052, "CNTRL_GAGC_CREEPDN"},
    {3053, "CNTRL_COMP_STEREO_ENH"},
    {3054, "CNTRL_COMP_STEREO_ENH_KNOB"},
    {3055, "CNTRL_COMP_STEREO_ENH_DSPY"},
    {3056, "CNTRL_AGC_CPL_BAND2_KNOB"},
    {3057, "CNTRL_AGC_CPL_BAND2_DSPY"},
    {0, nullptr},
};

const tsSwitchBinding k_switches[] = {
    {3002, VALUE_ID_AGC_IN, 0},
    {3003, VALUE_ID_COMP_IN, 0},
    {3041, VALUE_ID_GAGC_IN, 0},
    {3044, VALUE_ID_GAGC_CREEP_IN, 0},
    {3017, VALUE_ID_AGC_CPL_KEYBAND, 0},
    {3018, 0, 0},
    {-1, 0, 0},
};

const tsComboBinding k_combos[] = {
    {3014, VALUE_ID_AGC_FRZLVL, 2, "dB"},
    {3019, VALUE_ID_AGC_CPL_BAND1, 2, "dB"},
    {3020, VALUE_ID_AGC_CPL_BAND2, 2, "dB"},
    {3021, 0, 2, nullptr},
    {3022, 0, 2, nullptr},
    {3023, VALUE_ID_AGC_CPL_BAND3, 2, "dB"},
    {3024, VALUE_ID_AGC_CPL_BAND4, 2, "dB"},
    {3025, VALUE_ID_AGC_CPL_BAND5, 2, "dB"},
    {3026, VALUE_ID_COMP_XFR1, 2, "Hz"},
    {3027, VALUE_ID_COMP_XFR2, 2, "Hz"},
    {3028, VALUE_ID_COMP_XFR3, 2, "Hz"},
    {3029, VALUE_ID_COMP_XFR4, 2, "Hz"},
    {3006, VALUE_ID_COMP_WMSTR, 2, "dB"},
    {3051, VALUE_ID_GAGC_CREEP_UP, 2, "mS"},
    {3052, VALUE_ID_GAGC_CREEP_DN, 2, "mS"},
    {3049, VALUE_ID_GAGC_SPEED_ATK, 2, "mS"},
    {3050, VALUE_ID_GAGC_SPEED_RLS, 2, "mS"},
    {3048, VALUE_ID_GAGC_GATE_THR, 2, "dB"},
    {3053, VALUE_ID_COMP00_WIDTH, 2, "dB"},
    {-1, 0, 0, nullptr},
};

const tsKnobBinding k_knobs[] = {
    {3004, 3005, VALUE_ID_COMP_DRV, "dB"},
    {3008, 3009, VALUE_ID_AGC_FRZDLY, "mS"},
    {3054, 3055, VALUE_ID_COMP00_WIDTH, "dB"},
    {3056, 3057, VALUE_ID_AGC_CPL_BAND2, "dB"},
    {-1, 0, 0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupCompressor::tables = {k_controls, k_switches, k_combos, k_knobs};

tcControlGroupCompressor::tcControlGroupCompressor(tcKPBench* b)
    : tcControlGroup(b, tables.controls, "FLOW_COMP")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
}
