#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QIcon>

tcMsgBoxHook g_msg_box_hook;
tcDialogExecHook g_dialog_exec_hook;
tcOpenFileHook g_open_file_hook;

QMessageBox::StandardButton dlg_message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button)
{
    if (g_msg_box_hook)
        return g_msg_box_hook(tsMsgBoxCall{parent, icon, title, text, buttons, default_button});
    QMessageBox box(icon, title, text, buttons, parent);
    if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
    return QMessageBox::StandardButton(box.exec());
}

int dlg_exec(QDialog* dialog)
{
    if (g_dialog_exec_hook) return g_dialog_exec_hook(dialog);
    return dialog->exec();
}

QString dlg_open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_open_file_hook) return g_open_file_hook(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

void dlg_prepare(QDialog* dialog)
{
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowIcon(QApplication::windowIcon());
}
