// Connection states and login of the main window: the processor interface made and deleted by
// the on-line mode, its status reports turned into states, the login, the meter requests, the
// meter polling and the ping.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "gui/tc_preset_transfer.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "gui/tc_shell_env.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "link/tc_meter_iface.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/ts_preset_table.h"

#include <QAction>

namespace
{
// The newest meter block, handed to the bench.
tsMeterMsg g_meter_frame;

// What the login carries: the selected record's stored CRC, whatever it holds; no record, none.
u32 login_crc_of(const tcDeviceRec* rec)
{
    return rec ? rec->rcrc : 0xFFFFFFFFu;
}

void send_login(u32 crc)
{
    tcKpIface* iface = g_kp_iface;
    if (!iface) return;
    tcIddKpGui::tsGenericMsg m;
    const int n = tcIddKpGui::build_connect_msg(&m, crc);
    iface->send_msg(0, &m, (u16)n);
}
} // namespace

tcDeviceRec* tcKpWidget::current_device()
{
    return g_device_list ? g_device_list->current() : nullptr;
}
tcQSaveAB* tcKpWidget::quick_save()
{
    return g_qsave;
}

void tcKpWidget::set_conn_state(int state)
{
    conn_state = state;
    if (dialog_host) dialog_host->conn_state = state;
    if (kp_bench) kp_bench->set_connection_state(state);
}

void tcKpWidget::set_online(bool on)
{
    if (shut_down) return; // a queued start-up connect after the close
    online_flag = on;
    if (dialog_host) dialog_host->online_flag = on;
    if (on) login_cancelled = false;
    if (act_online) act_online->setChecked(on);
    show_online_switch();
    if (tcAppIni* ini = g_app_ini)
    {
        ini->set_int("OPTIONS", "ONLINE", on ? 1 : 0);
        ini->flush();
    }

    // Cleared first: nothing else picks up the interface while its thread is being joined.
    if (tcKpIface* old = g_kp_iface)
    {
        g_kp_iface = nullptr;
        delete old; // reports "destroyed", which queues the off-line handling
    }

    tcDeviceRec* rec = current_device();
    if (!on || !rec || !kp_bench) return;
    set_conn_state(1);
    if (act_reboot) act_reboot->setEnabled(false);
    tsTcpCallbacks cb;
    cb.ctx = this;
    cb.rx = nullptr; // the interface feeds its own frame assembler
    cb.status = &tcKpWidget::tcp_status_cb;
    g_kp_iface = new tcKpIface(rec->ip.buf, IFACE_TCP_PORT, &cb);
}

void tcKpWidget::slot_startup_connect()
{
    set_online(online_flag);
}

void tcKpWidget::slot_menu_on_line()
{
    set_online(!online_flag);
}

int tcKpWidget::require_online(const char* title)
{
    return dialog_host ? dialog_host->require_online(title) : -1;
}

void tcKpWidget::tcp_status_cb(void* context, int code)
{
    if (tcKpWidget* w = static_cast<tcKpWidget*>(context)) w->tcp_status(code);
}

void tcKpWidget::tcp_status(int code)
{
    switch (code)
    {
    case TCP_STATUS_DISCONNECTED:
    case TCP_STATUS_DESTROYED:
        tcPresetTransferWait::link_drops++;
        emit sig_disconnect();
        break;
    case TCP_STATUS_CONNECTED:
        emit sig_connect();
        break;
    case TCP_STATUS_CONNECTING:
        emit sig_connecting();
        break;
    default:
        break;
    }
    // The processor's version and MAC belong to one connection.
    if (dialog_host) dialog_host->clear_dev_info();
    emit sig_recv_version();
    emit sig_recv_macaddr();
}

void tcKpWidget::slot_connecting()
{
    if (!g_kp_iface) return; // queued from an interface that is gone
    set_conn_state(1);
    set_status_text("Trying..", 2);
}

void tcKpWidget::slot_connect()
{
    if (!kp_bench || !g_kp_iface) return;
    if (g_app_ini && g_app_ini->get_int("DEVICE", "forceconnect", 0) != 0)
    {
        emit sig_connect_accepted();
        return;
    }
    set_conn_state(2);
    set_status_text("Pending", 0);
    send_login(login_crc_of(current_device()));
}

void tcKpWidget::slot_connect_accepted()
{
    if (!kp_bench || !g_kp_iface) return;
    set_conn_state(3);
    set_status_text("Online", 0);
    emit sig_request_meters();
    apply_device_lock();
}

void tcKpWidget::slot_connect_rejected()
{
    // A processor that refuses and drops would otherwise stack one dialog per reconnect.
    if (!kp_bench || !g_kp_iface || login_dialog_open) return;
    login_dialog_open = true;
    int result;
    u32 crc = 0;
    bool keep = false;
    {
        tcPswdEntryDlg dlg(this, false);
        result = dlg_exec(&dlg);
        crc = dlg.password_crc;
        keep = dlg.keep_in_device_rec;
    }
    login_dialog_open = false;
    if (shut_down) return; // the window closed while the dialog was open

    if (result == QDialog::Accepted)
    {
        // Kept in the record: every later login of this run (and of the next) sends it.
        if (tcDeviceRec* rec = current_device(); rec && keep) rec->set_rcrc(crc);
        if (!g_kp_iface) return; // went off line meanwhile
        set_conn_state(2);
        set_status_text("Pending", 0);
        send_login(crc);
        return;
    }
    login_cancelled = true;
    set_online(false);
    set_status_text("Rejected", 1);
}

void tcKpWidget::slot_disconnect()
{
    set_conn_state(4);
    if (login_cancelled)
        set_status_text("Rejected", 1);
    else
        set_status_text("Offline", online_flag ? 1 : 0);
    // The lock stays what the device record holds: losing the link never unlocks the surface.
    apply_device_lock();
    if (tsPresetTable* table = g_preset_table)
    {
        pset_table_clear(table, 0, PSET_TABLE_SLOTS);
        emit sig_summary_changed();
    }
    // Waiting transfers return; they see the drop and answer -1.
    if (tcPresetGrabber* g = g_preset_grabber) g->done = 1;
    if (tcPresetPusher* p = g_preset_pusher) p->done = 1;
}

void tcKpWidget::apply_device_lock()
{
    tcDeviceRec* rec = current_device();
    if (!rec || !kp_bench) return;
    kp_bench->set_lock(rec->ucrc, rec->uflg, rec->ulck);
    kp_bench->set_locked(rec->ulck);
}

void tcKpWidget::slot_request_meters()
{
    METERIFACE* meters = g_meter_iface;
    if (!meters) return;
    const u8 seq = (u8)(meters->seq.load() + 1);
    meters->seq = seq;
    tcKpIface* iface = g_kp_iface;
    if (!iface) return;
    tcIddKpGui::tsGenericMsg m;
    const int n = tcp_meters ? tcIddKpGui::build_tcp_meter_req_msg(&m, seq)
                             : tcIddKpGui::build_meter_req_msg(&m, meters->port, seq);
    iface->send_msg(0, &m, (u16)n);
}

void tcKpWidget::set_tcp_meters(bool on)
{
    tcp_meters = on;
    if (tcAppIni* ini = g_app_ini) ini->set_int("OPTIONS", "TCPMETERS", on ? 1 : 0);
    emit sig_request_meters();
}

void tcKpWidget::slot_meter_timer()
{
    METERIFACE* meters = g_meter_iface;
    if (!meters || conn_state != 3) return;
    if (meters->get_block(&g_meter_frame) == 0) update_meters(reinterpret_cast<const u8*>(&g_meter_frame));
}

void tcKpWidget::update_meters(const u8* frame)
{
    if (kp_bench) kp_bench->update_meters(reinterpret_cast<const tsMeterMsg*>(frame));
}

void tcKpWidget::slot_ping_timer()
{
    if (tcKpIface* iface = g_kp_iface) iface->send_ping_msg(0);
}

void tcKpWidget::slot_reboot_enable(bool on)
{
    if (act_reboot) act_reboot->setEnabled(on);
}
