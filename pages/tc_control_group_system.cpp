#include "pages/tc_control_group_system.h"

namespace
{
const tsControlDef k_controls[] = {
    {9001, "CNTRL_SYS_FREE_DRAW"},   {9002, "CNTRL_SYSTEM_FOLLOW"},
    {9009, "CNTRL_TCP_METERS"},      {9007, "CNTRL_SKIN"},
    {9003, "CNTRL_PASSWORDS"},       {9004, "CNTRL_FPPASSWD"},
    {9005, "CNTRL_GUIACCESS"},       {9006, "CNTRL_GUILOCK"},
    {9008, "CNTRL_STATUS_TEMP"},     {9010, "CNTRL_SYS_ANA_FAIL"},
    {9011, "CNTRL_SYS_DIG_FAIL"},    {9012, "CNTRL_SYS_AES_RATE_44"},
    {9013, "CNTRL_SYS_AES_RATE_48"}, {9014, "CNTRL_SYS_ORVN_HOST"},
    {9015, "CNTRL_SYS_DIGOUT_RATE"}, {0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupSystem::tables = {k_controls, nullptr, nullptr, nullptr};

tcControlGroupSystem::tcControlGroupSystem(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_SYS") {}
