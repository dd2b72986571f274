// The main window's side of the access code and the login password: the question the bench asks
// when a locked control is touched, the GUI access code and lock commands, and the
// "Login Password..." command.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_password_dlg.h"
#include "gui/tc_pswd_entry_dlg.h"
#include "gui/tc_shell_env.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_link_dialog_host.h"
#include "pages/tc_kp8_bench.h"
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

void tcKpWidget::slot_gui_access()
{
    tcDeviceRec* rec = current_device();
    GLOBALS* globals = g_globals;
    if (!kp_bench || !rec || !globals) return;
    // Off line the processor's globals would replace the change at the next login.
    if (require_online("GUI Access Code & Permissions") != 0) return;
    QString code;
    u32 perms;
    {
        tcPasswordDlg dlg(this, QString(), rec->uflg);
        if (dlg_exec(&dlg) != QDialog::Accepted || shut_down || !kp_bench) return;
        code = dlg.code;
        perms = dlg.permissions;
    }
    // An empty field keeps the code, so the permissions can be changed without typing it again.
    const u32 crc = code.isEmpty() ? kp_bench->access_crc : tcPswdEntryDlg::password_text_crc(code);
    const bool locked = kp_bench->locked;
    rec->set_access(crc, perms, locked);
    kp_bench->set_lock(crc, perms, locked);
    // Source 2: both go to the processor like any edit.
    globals->set_int(GLOBAL_ID_UCRC, crc, CHANGE_SRC_EDIT);
    globals->set_int(GLOBAL_ID_UFLAGS, perms, CHANGE_SRC_EDIT);
}

void tcKpWidget::slot_gui_lock()
{
    tcDeviceRec* rec = current_device();
    if (!kp_bench || !rec) return;
    const char* title = "GUI Lock";
    if (kp_bench->locked)
    {
        dlg_message(this, QMessageBox::Information, title, "This GUI interface is already locked.");
        return;
    }
    if (kp_bench->access_crc == 0)
    {
        dlg_message(this, QMessageBox::Warning, title,
                    "No password, the GUI will not be locked.\nSet a GUI access password first.");
        return;
    }
    if (dlg_message(this, QMessageBox::Question, title, "Are you sure you want to lock this GUI interface?",
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString code;
    {
        tcGuiLockCheckDlg dlg(this);
        dlg.setWindowTitle("Enter Lock Access Code");
        if (dlg_exec(&dlg) != QDialog::Accepted || shut_down || !kp_bench) return;
        code = dlg.code;
    }
    if (tcPswdEntryDlg::password_text_crc(code) != kp_bench->access_crc)
    {
        dlg_message(this, QMessageBox::Warning, title, "Incorrect access code, the GUI will not be locked.");
        return;
    }
    kp_bench->set_locked(true);
    rec->set_ulck(true);
    dlg_message(this, QMessageBox::Information, title, "This GUI interface is now locked.");
}
