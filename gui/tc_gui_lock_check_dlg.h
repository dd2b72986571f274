// "Restricted Access Code Required": asks for the GUI access code, with a numeric keypad under the
// code field. It only collects the text; the caller compares its CRC-32 with the stored code.
// GUI thread only.
#pragma once

#include "gui/tc_keyboard_extension.h"

#include <QDialog>
#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class tcGuiLockCheckDlg : public QDialog
{
    Q_OBJECT

public:
    QString code; // the entered text once accepted; empty before
    QBoxLayout* vboxLayout;
    QLabel* label;
    QLineEdit* lineEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    tcKeyboardExtension keypad;

    explicit tcGuiLockCheckDlg(QWidget* parent);

public slots:
    void accept() override;
    void slot_keypress(int key);
};
