#include "pages/tc_control_group_parametric.h"

#include "params/settings_table.h"
#include "params/tc_globals.h"

namespace
{
const tsControlDef k_controls[] = {
    {6001, "CNTRL_PEQ_FREE_DRAW"},
    {6002, "CNTRL_SEQ1_F_KNOB"},
    {6003, "CNTRL_SEQ1_L_KNOB"},
    {6004, "CNTRL_PEQ1_F_KNOB"},
    {6005, "CNTRL_PEQ1_Q_KNOB"},
    {6006, "CNTRL_PEQ1_L_KNOB"},
    {6007, "CNTRL_PEQ2_F_KNOB"},
    {6008, "CNTRL_PEQ2_Q_KNOB"},
    {6009, "CNTRL_PEQ2_L_KNOB"},
    {6010, "CNTRL_SEQ2_F_KNOB"},
    {6011, "CNTRL_SEQ2_L_KNOB"},
    {6012, "CNTRL_SEQ1_F_DSPY"},
    {6013, "CNTRL_SEQ1_L_DSPY"},
    {6014, "CNTRL_PEQ1_F_DSPY"},
    {6015, "CNTRL_PEQ1_Q_DSPY"},
    {6016, "CNTRL_PEQ1_L_DSPY"},
    {6017, "CNTRL_PEQ2_F_DSPY"},
    {6018, "CNTRL_PEQ2_Q_DSPY"},
    {6019, "CNTRL_PEQ2_L_DSPY"},
    {6020, "CNTRL_SEQ2_F_DSPY"},
    {6021, "CNTRL_SEQ2_L_DSPY"},
    {6022, "CNTRL_PEQ_ENABLE"},
    {0, nullptr},
};

const tsSwitchBinding k_switches[] = {
    {6022, VALUE_ID_PEQ_MSTR_IN, 0},
    {-1, 0, 0},
};

const tsKnobBinding k_knobs[] = {
    {6002, 6012, VALUE_ID_SEQ1_F, "Hz"},
    {6003, 6013, VALUE_ID_SEQ1_L, "dB"},
    {6004, 6014, VALUE_ID_PEQ1_F, "Hz"},
    {6005, 6015, VALUE_ID_PEQ1_Q, ""},
    {6006, 6016, VALUE_ID_PEQ1_L, "dB"},
    {6007, 6017, VALUE_ID_PEQ2_F, "Hz"},
    {6008, 6018, VALUE_ID_PEQ2_Q, ""},
    {6009, 6019, VALUE_ID_PEQ2_L, "dB"},
    {6010, 6020, VALUE_ID_SEQ2_F, "Hz"},
    {6011, 6021, VALUE_ID_SEQ2_L, "dB"},
    {-1, 0, 0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupParametric::tables = {k_controls, k_switches, nullptr, k_knobs};

tcControlGroupParametric::tcControlGroupParametric(tcKPBench* b)
    : tcControlGroup(b, tables.controls, "FLOW_PEQ")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
}
