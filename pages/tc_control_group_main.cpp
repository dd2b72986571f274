#include "pages/tc_control_group_main.h"

namespace
{
const tsControlDef k_controls[] = {
    {1001, "MAIN_FREE_DRAW"},
    {1002, "SYS_ABOUT"},
    {1003, "SYS_MINIMIZE"},
    {1004, "SYS_EXIT"},
    {1005, "STAT_ONLINE"},
    {1006, "STAT_DEVICE"},
    {1007, "STAT_PRESET"},
    {1008, "MAIN_GRAPH"},
    {1016, "FLOW_INPUT"},
    {1017, "FLOW_PEQ"},
    {1018, "FLOW_COMP"},
    {1019, "FLOW_FM_OUT"},
    {1020, "FLOW_FM_PLEX"},
    {1039, "FLOW_TEST"},
    {1040, "FLOW_TEST_B"},
    {1041, "FLOW_TEST_C"},
    {1021, "FLOW_SYSTEM"},
    {1023, "GRAPH_INPUT"},
    {1024, "GRAPH_PDOUT"},
    {1033, "GRAPH_VIEW_AUDIO"},
    {1034, "GRAPH_VIEW_GR"},
    {1035, "GRAPH_VIEW_CNTRLS"},
    {1022, "GRAPH_VIEW_LR"},
    {1036, "GRAPH_VIEW_OSCOPE"},
    {1025, "SAVE"},
    {1026, "TAKE"},
    {1030, "QSAVEA"},
    {1031, "QSAVEB"},
    {1032, "QSAVEAB"},
    {1027, "PRESETS"},
    {1028, "DEVICES"},
    {1029, "ONLINE"},
    {1009, "METER_IN_RANGE"},
    {1010, "METER_IN"},
    {1011, "METER_IN2"},
    {1012, "METER_GR"},
    {1013, "METER_BS412_LEV"},
    {1014, "METER_TX"},
    {1015, "METER_AES"},
    {1037, "HDPN_KNOB"},
    {1042, "HDPN_SRC"},
    {1038, "GR_CHOICE"},
    {1043, "METER_GR_LABEL_TITLE"},
    {1044, "METER_GR_LABEL_LEFT"},
    {1045, "METER_GR_LABEL_RIGHT"},
    {1046, "GR_LABEL_TITLE"},
    {1047, "GR_LABEL_LEFT"},
    {1048, "GR_LABEL_RIGHT"},
    {1049, "GR_BS_LABEL_TITLE"},
    {1050, "GR_BS_LABEL_LEFT"},
    {1051, "GR_BS_LABEL_RIGHT"},
    {0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupMain::tables = {k_controls, nullptr, nullptr, nullptr};

tcControlGroupMain::tcControlGroupMain(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_MAIN")
{
}
