// The on-screen keyboard in a modal dialog, built for one entry: the caller sets the echo mode
// of keyboard->text_field, runs it and reads result_text after an accepted exec.
#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class tcSoftKeybdWidget;

class tcPasswordKeybdDlg : public QDialog
{
    Q_OBJECT

public:
    QString result_text; // the keyboard's text once accepted
    tcSoftKeybdWidget* keyboard;
    QPushButton* ok_button;
    QPushButton* cancel_button;

    tcPasswordKeybdDlg(QWidget* parent, const char* title);

public slots:
    void accept() override;
};
