/*
 * Sends each prompt to its hook when one is set and otherwise to the modal Qt dialog, so a caller
 * gets the same kind of answer either way. The other functions are parts for building dialogs:
 * window setup, named buttons, and a button row that ends the dialog through accept or reject.
 */
#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

tcMsgBoxHook g_msg_box_hook;
tcDialogExecHook g_dialog_exec_hook;
tcOpenFileHook g_open_file_hook;
tcSaveFileHook g_save_file_hook;

QMessageBox::StandardButton dlg_message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton default_button)
{
    if (g_msg_box_hook)
        return g_msg_box_hook(tsMsgBoxCall{parent, icon, title, text, buttons, default_button});
    QMessageBox box(icon, title, text, buttons, parent);
    // With NoButton the box is left to choose its own default.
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

QString dlg_save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (g_save_file_hook) return g_save_file_hook(parent, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void dlg_prepare(QDialog* dialog)
{
    // Only the help bit is cleared; the other flags stay. Qt hides a visible widget when its
    // window flags change, so this belongs before the dialog is shown.
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowIcon(QApplication::windowIcon());
}

QPushButton* dlg_button(QWidget* parent, const char* object_name, const QString& text)
{
    QPushButton* b = new QPushButton(text, parent);
    b->setObjectName(object_name);
    return b;
}

QHBoxLayout* dlg_ok_cancel_row(QDialog* dialog, QPushButton** ok, QPushButton** cancel)
{
    // The row has no parent until the caller adds it to a layout, which then owns it. The buttons
    // are children of the dialog and are deleted with it.
    QHBoxLayout* row = new QHBoxLayout();
    row->addStretch();
    *ok = dlg_button(dialog, "okButton", "OK");
    (*ok)->setDefault(true);
    *cancel = dlg_button(dialog, "cancelButton", "Cancel");
    row->addWidget(*ok);
    row->addWidget(*cancel);
    // accept is virtual: a dialog's own check runs first.
    QObject::connect(*ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
