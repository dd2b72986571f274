/*
 * Adds a start-up skin to the shell window, loaded after the base setup has named the skin
 * folders, and opens the password dialog only when require_online returns 0.
 */
#include "gui/kp8_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_fp_passwd_dlg.h"

KP8Widget::KP8Widget(QWidget* parent) : tcKpWidget(parent) { drag_strip_height = 60; }

void KP8Widget::setup()
{
    tcKpWidget::setup();
    load_startup_skin();
}

void KP8Widget::slot_fppasswd_dlg()
{
    if (require_online("Front Panel Password") != 0) return;
    tcFpPasswdDlg dlg; // a window of its own
    dlg_exec(&dlg);
}

void KP8Widget::closeEvent(QCloseEvent* event) { tcKpWidget::closeEvent(event); }
