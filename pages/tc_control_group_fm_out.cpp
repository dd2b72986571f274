#include "pages/tc_control_group_fm_out.h"

#include "params/settings_table.h"
#include "params/tc_globals.h"

namespace
{
const tsControlDef k_controls[] = {
    {11001, "CNTRL_LIMITERS_FREE_DRAW"},
    {11002, "CNTRL_LIMITERS_MB_IN"},
    {11003, "CNTRL_LIMITERS_KNEE"},
    {11004, "CNTRL_LIMITERS_BASS_ENH_KNOB"},
    {11005, "CNTRL_LIMITERS_BASS_ENH_DSPY"},
    {11008, "CNTRL_LIMITERS_LFE_1_2"},
    {11009, "CNTRL_LIMITERS_LFE_ENABLE"},
    {11006, "CNTRL_LIMITERS_MB_DRIVE_KNOB"},
    {11007, "CNTRL_LIMITERS_MB_DRIVE_DSPY"},
    {11010, "CNTRL_LIMITERS_MB_CLIP_KNOB"},
    {11011, "CNTRL_LIMITERS_MB_CLIP_DSPY"},
    {11012, "CNTRL_LIMITERS_MBLIM_TYPE"},
    {11013, "CNTRL_LIMITERS_MBLIM_TYPE_ATT"},
    {11014, "CNTRL_LIMITERS_MBLIM_TYPE_REL"},
    {11015, "CNTRL_LIMITERS_MBLIM_TYPE_THR"},
    {11016, "CNTRL_LIMITERS_DELAY_S_KNOB"},
    {11017, "CNTRL_LIMITERS_DELAY_MS_KNOB"},
    {11018, "CNTRL_LIMITERS_DELAY_US_KNOB"},
    {11019, "CNTRL_LIMITERS_DELAY_DSPY"},
    {11020, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY"},
    {11021, "CNTRL_LIMITERS_DELAY_GROUP"},
    {11022, "CNTRL_LIMITERS_DELAY_DSPY_LABEL"},
    {11023, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY_LABEL"},
    {11024, "CNTRL_LIMITERS_AM_EMP"},
    {11025, "CNTRL_LIMITERS_LBS_SHAPE"},
    {11026, "CNTRL_LIMITERS_LBS_BOOST_KNOB"},
    {11027, "CNTRL_LIMITERS_LBS_BOOST_DSPY"},
    {0, nullptr},
};

const tsSwitchBinding k_switches[] = {
    {11002, VALUE_ID_MB_IN, 0},
    {11008, VALUE_ID_LFE_1_2, 0},
    {11009, VALUE_ID_LFE_ENABLE, 0},
    {-1, 0, 0},
};

const tsComboBinding k_combos[] = {
    {11003, VALUE_ID_MB_KNEE, 0, nullptr},
    {11024, VALUE_ID_AM_EMP, 0, nullptr},
    {11025, VALUE_ID_AM_LBS_BASS_CPL, 0, nullptr},
    {-1, 0, 0, nullptr},
};

const tsKnobBinding k_knobs[] = {
    {11006, 11007, VALUE_ID_COMP_MSTR, "dB"},
    {11010, 11011, VALUE_ID_OUT_LIM_DRV, "dB"},
    {11004, 11005, VALUE_ID_BASS_ENH_OUT, "dB"},
    {11026, 11027, VALUE_ID_AM_LBS_BASS_BOOST, "dB"},
    {-1, 0, 0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupFMOut::tables = {k_controls, k_switches, k_combos, k_knobs};

tcControlGroupFMOut::tcControlGroupFMOut(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_LIM")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
}
