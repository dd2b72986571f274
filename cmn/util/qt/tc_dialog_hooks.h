// The few places where a dialog hands control to the user outside its own window: message
// boxes, nested modal dialogs and the open-file and save-file dialogs. Each goes through a hook that tests
// replace, so a dialog can be driven without anyone at the screen.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

struct tsMsgBoxCall
{
    QWidget* parent;
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button;
};

// Shows a modal message box and answers the button pressed.
typedef std::function<QMessageBox::StandardButton(const tsMsgBoxCall& call)> tcMsgBoxHook;
// Runs a dialog modally and answers its result (QDialog::exec by default).
typedef std::function<int(QDialog* dialog)> tcDialogExecHook;
// Asks for a file to open; the empty text when none was chosen.
typedef std::function<QString(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter)>
    tcOpenFileHook;
// Asks for a file to write; the empty text when none was chosen.
typedef tcOpenFileHook tcSaveFileHook;

// Empty hooks mean the real thing. GUI thread only.
extern tcMsgBoxHook g_msg_box_hook;
extern tcDialogExecHook g_dialog_exec_hook;
extern tcOpenFileHook g_open_file_hook;
extern tcSaveFileHook g_save_file_hook;

QMessageBox::StandardButton dlg_message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton default_button = QMessageBox::NoButton);
int dlg_exec(QDialog* dialog);
QString dlg_open_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString dlg_save_file(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// What every dialog of the program does to its window: no context-help button in the title
// bar, the application's icon.
void dlg_prepare(QDialog* dialog);

// A push button with its object name (tests and style sheets find it by that name).
QPushButton* dlg_button(QWidget* parent, const char* object_name, const QString& text);

// The row of "OK" (the default button, "okButton", to the dialog's accept) and "Cancel"
// ("cancelButton", to its reject) after a stretch; the caller adds it to its layout.
QHBoxLayout* dlg_ok_cancel_row(QDialog* dialog, QPushButton** ok, QPushButton** cancel);
