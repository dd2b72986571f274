/*
 * Connects the box-wide controls to what lies outside the processing settings: the follow switch
 * to a global, the meter switch to the bench host, and the buttons to signals that others handle.
 * Refreshing only shows the current state, while user actions write it. Meter and graph work is
 * handed to shared helpers.
 */
#include "pages/tc_control_group_system.h"

#include "pages/tc_bench_host.h"
#include "pages/tc_control_group_fm_plex.h"
#include "pages/tc_kp_bench.h"
#include "pages/tc_meter_block.h"
#include "params/tc_globals.h"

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

// There are no binding tables, so the base class finds no rows for these controls and this class
// reads and writes their values itself.
const tsPageTables tcControlGroupSystem::tables = {k_controls, nullptr, nullptr, nullptr};

tcControlGroupSystem::tcControlGroupSystem(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_SYS")
{
    // Qualified because a virtual call during construction reaches no further than this class
    // anyway.
    tcControlGroupSystem::refresh_all();
}

void tcControlGroupSystem::refresh_all()
{
    // Without a host the box shows off. Without globals the follow box is left as it is.
    show_switch_value(CTRL_TCP_METERS, bench->host && bench->host->get_tcp_meters());
    if (g_globals) show_switch_value(CTRL_FOLLOW, g_globals->get_bool(GLOBAL_ID_SYS_FOLLOW));
    refresh_combos();
}

void tcControlGroupSystem::set_switch_value(int ctrl_id, int value)
{
    tcControlGroup::set_switch_value(ctrl_id, value);
    // The base call has only shown the value, as no row is bound to this id. The global is written
    // here, and only if the page really has the check box.
    if (ctrl_id == CTRL_FOLLOW && find_control(CTRL_FOLLOW, GUI_TYPE_CHECKBOX) && g_globals)
        g_globals->set_bool(GLOBAL_ID_SYS_FOLLOW, value != 0, CHANGE_SRC_EDIT);
}

void tcControlGroupSystem::on_checkbox(int ctrl_id, int value)
{
    // The meter switch bypasses set_switch_value because its state belongs to the host, not to a
    // store.
    if (ctrl_id != CTRL_TCP_METERS)
    {
        set_switch_value(ctrl_id, value);
        return;
    }
    // value is reduced to a bool before the comparison, so a value of 2 counts as on and does not
    // set a mode that is already on.
    if (bench->host && (value != 0) != bench->host->get_tcp_meters()) bench->host->set_tcp_meters(value != 0);
}

void tcControlGroupSystem::on_button(int ctrl_id)
{
    switch (ctrl_id)
    {
    case CTRL_PASSWORDS:
        emit sig_password();
        break;
    case CTRL_FPPASSWD:
        emit sig_fppasswd();
        break;
    case CTRL_GUIACCESS:
        emit sig_gui_access();
        break;
    case CTRL_GUILOCK:
        emit sig_gui_lock();
        break;
    case CTRL_SKIN:
        emit sig_choose_skin();
        break;
    default:
        break;
    }
}

void tcControlGroupSystem::setup_graph(tcGuiKpGraph* graph)
{
    tcControlGroupFMPlex::setup_plain_graph(graph);
}

void tcControlGroupSystem::clear_meters()
{
    tcMeterBlock::clear_system_page(this);
}

void tcControlGroupSystem::update_meters(const tsMeterMsg* block)
{
    tcMeterBlock::update_system_page(this, block);
}
