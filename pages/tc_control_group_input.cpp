#include "pages/tc_control_group_input.h"

#include "params/settings_table.h"
#include "params/tc_globals.h"

namespace
{
const tsControlDef k_controls[] = {
    {2001, "CNTRL_INP_FREE_DRAW"},
    {2002, "CNTRL_INPUT_SRC"},
    {2003, "CNTRL_INPUT_SRC_ANA"},
    {2004, "CNTRL_INPUT_SRC_DIG"},
    {2005, "CNTRL_INPUT_DIG"},
    {2006, "CNTRL_INPUT_DIG_AES"},
    {2007, "CNTRL_INPUT_DIG_ORVN"},
    {2008, "CNTRL_INPUT_ANA_GAIN_L_KNOB"},
    {2009, "CNTRL_INPUT_ANA_GAIN_L_DSPY"},
    {2010, "CNTRL_INPUT_ANA_GAIN_R_KNOB"},
    {2011, "CNTRL_INPUT_ANA_GAIN_R_DSPY"},
    {2012, "CNTRL_INPUT_AES_GAIN_L_KNOB"},
    {2013, "CNTRL_INPUT_AES_GAIN_L_DSPY"},
    {2014, "CNTRL_INPUT_AES_GAIN_R_KNOB"},
    {2015, "CNTRL_INPUT_AES_GAIN_R_DSPY"},
    {2016, "CNTRL_INPUT_ORVN_GAIN_L_KNOB"},
    {2017, "CNTRL_INPUT_ORVN_GAIN_L_DSPY"},
    {2018, "CNTRL_INPUT_ORVN_GAIN_R_KNOB"},
    {2019, "CNTRL_INPUT_ORVN_GAIN_R_DSPY"},
    {2020, "CNTRL_INPUT_POLARITY"},
    {2021, "CNTRL_INPUT_HPF_STEREO"},
    {2022, "CNTRL_INPUT_HPFS_IN"},
    {2023, "CNTRL_INPUT_HPFD_IN"},
    {2024, "CNTRL_INPUT_HPFS_KNOB"},
    {2025, "CNTRL_INPUT_HPFS_DSPY"},
    {2026, "CNTRL_INPUT_HPFD_KNOB"},
    {2027, "CNTRL_INPUT_HPFD_DSPY"},
    {2028, "CNTRL_INPUT_SYMMETRY"},
    {2029, "CNTRL_INPUT_FAILOVER"},
    {2030, "CNTRL_INPUT_ANA_FAIL"},
    {2031, "CNTRL_INPUT_DIG_FAIL"},
    {2032, "CNTRL_INPUT_CLIP_FILTER_I"},
    {0, nullptr},
};

const tsSwitchBinding k_switches[] = {
    {2028, VALUE_ID_DECORR_IN, 0},       {2022, VALUE_ID_FILTER_HPFS_I, 0},
    {2029, 0, GLOBAL_ID_INPUT_FOVER},    {2032, VALUE_ID_INPUT_CLIP_FILTER_I, 0},
    {2020, VALUE_ID_AM_INP_POLARITY, 0}, {-1, 0, 0},
};

const tsKnobBinding k_knobs[] = {
    {2008, 2009, VALUE_ID_INPUT_ANA_GAIN_L, "dB"},  {2010, 2011, VALUE_ID_INPUT_ANA_GAIN_R, "dB"},
    {2012, 2013, VALUE_ID_INPUT_AES_GAIN_L, "dB"},  {2014, 2015, VALUE_ID_INPUT_AES_GAIN_R, "dB"},
    {2016, 2017, VALUE_ID_INPUT_ORVN_GAIN_L, "dB"}, {2018, 2019, VALUE_ID_INPUT_ORVN_GAIN_R, "dB"},
    {2024, 2025, VALUE_ID_FILTER_HPFS_F, "Hz"},     {-1, 0, 0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupInput::tables = {k_controls, k_switches, nullptr, k_knobs};

tcControlGroupInput::tcControlGroupInput(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_INP")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
}
