// The main window's side of the access code and the login password: the question the bench asks
// when a locked control is touched, and the "Login Password..." command.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "gui/tc_shell_env.h"
#include "link/tc_device_list.h"
#include "link/tc_link_dialog_host.h"
#include "params/tc_globals.h"

bool tcKpWidget::ask_access_code(QString& code)
{
    tcGuiLockCheckDlg dlg(this);
    if (dlg_exec(&dlg) != QDialog::Accepted) return false;
    code = dlg.code;
    return true;
}

void tcKpWidget::slot_password_dlg()
{
    if (!dialog_host || dialog_host->require_online("Password Update") != 0 || !g_globals) return;
    tcPswdEntryDlg dlg(this, true);
    dlg.password_crc = g_globals->get_int(GLOBAL_ID_RCRC);
    if (dlg_exec(&dlg) != QDialog::Accepted) return;
    if (dlg.keep_in_device_rec && g_device_list)
    {
        if (tcDeviceRec* rec = g_device_list->current()) rec->set_rcrc(dlg.password_crc);
    }
    // Source 2: routed to the processor like any edit.
    g_globals->set_int(GLOBAL_ID_RCRC, dlg.password_crc, CHANGE_SRC_EDIT);
}

void tcKpWidget::slot_password_proc_dlg()
{
    slot_password_dlg();
}

void tcKpWidget::slot_password_out_dlg()
{
    slot_password_dlg();
}

void tcKpWidget::slot_password_type_dlg(int)
{
    slot_password_dlg();
}
