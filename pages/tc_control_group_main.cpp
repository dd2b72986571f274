#include "pages/tc_control_group_main.h"

#include "link/tc_link_env.h"
#include "pages/tc_kp8_bench.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_kp_graph.h"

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

tcControlGroupMain::tcControlGroupMain(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_MAIN") {}

namespace
{
void set_button_state(tcGuiObject* o, int state)
{
    if (!o) return;
    if (o->type_code == GUI_TYPE_BUTTON)
        static_cast<tcGuiButton*>(o)->set_state(state);
    else
        o->set_bitmap_state(state);
}
} // namespace

void tcControlGroupMain::refresh_nav_buttons()
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    SETTINGS* live = active_settings();
    auto on = [live](u16 id) { return live && live->get_bool(id); };
    const struct
    {
        int ctrl_id;
        int page;
        bool block_in;
    } buttons[] = {
        {1016, tcKP8Bench::PAGE_INPUT, false},
        {1017, tcKP8Bench::PAGE_PARAMETRIC, on(VALUE_ID_PEQ_MSTR_IN)},
        {1018, tcKP8Bench::PAGE_COMPRESSOR, on(VALUE_ID_AGC_IN) || on(VALUE_ID_COMP_IN)},
        {1019, tcKP8Bench::PAGE_FM_OUT, on(VALUE_ID_OUT_LIM_ENABLE)},
        {1020, tcKP8Bench::PAGE_FM_PLEX, true},
        {1021, tcKP8Bench::PAGE_SYSTEM, false},
        {1039, tcKP8Bench::PAGE_TEST, false},
        {1040, tcKP8Bench::PAGE_TEST_B, false},
        {1041, tcKP8Bench::PAGE_TEST_C, false},
    };
    for (const auto& b : buttons)
    {
        tcControlGroup* page = kp8 ? kp8->page_by_number(b.page) : nullptr;
        set_button_state(find_control(b.ctrl_id), (b.block_in ? 0 : 2) + (page && page->shown ? 1 : 0));
    }
    const bool tests = shown && g_app_ini && g_app_ini->test_pages_enabled();
    for (int id : {1039, 1040, 1041})
        if (tcGuiObject* o = find_control(id)) o->show(tests);
}

void tcControlGroupMain::refresh_graph_source()
{
    u32 stream = g_globals ? g_globals->get_int(GLOBAL_ID_MAP_STREAM) : 0;
    if (stream > 3) stream = 0;
    const bool processed = stream >= 2;
    graph_lr = stream & 1;
    set_button_state(find_control(1023), processed ? 0 : 1);
    set_button_state(find_control(1024), processed ? 1 : 0);
    if (auto* lr = static_cast<tcGuiCheckBox*>(find_control(1022, GUI_TYPE_CHECKBOX)))
        lr->set_checked(graph_lr != 0);
    if (auto* graph = static_cast<tcGuiKpGraph*>(find_control(1008, GUI_TYPE_KPGRAPH)))
        graph->set_channel((int)graph_lr, true);
}
