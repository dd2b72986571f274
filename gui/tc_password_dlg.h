// "GUI Access Code & Permissions": the GUI access code of the processor and the classes of
// actions that the GUI lock refuses, with a numeric keypad under the code field. It only collects
// the code text and the permission mask; the caller stores them. GUI thread only.
#pragma once

#include "cmn/util/tc_types.h"
#include "gui/tc_keyboard_extension.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class tcPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    // The given text and bits at construction; the field's text and the boxes' mask once accepted.
    QString code;
    u32 permissions;

    QVBoxLayout* vboxLayout1;
    QGridLayout* gridLayout;
    QLabel* label;
    QLineEdit* lineEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QCheckBox* paramBox;
    QCheckBox* takeBox;
    QCheckBox* saveBox;
    QCheckBox* screenBox;
    QCheckBox* meterBox;
    tcKeyboardExtension keypad;

    tcPasswordDlg(QWidget* parent, const QString& code, u32 permissions);

    // The bits of the checked boxes: 1 setting changes, 2 preset takes, 4 preset saves, 16 screen
    // changes, 32 meter views.
    int permission_mask() const;

public slots:
    void accept() override;
    void slot_keypress(int key);
};
