/*
 * Collects an access code from the keyboard or the embedded keypad and leaves it in code for the
 * caller. A keypad click arrives through sig_keypress and is posted to the line edit as a typed
 * key, so both kinds of input end in the same field. OK runs the accept override, which takes the
 * text before the dialog closes; Cancel does not touch code.
 */
#include "gui/tc_gui_lock_check_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

// keypad is both a member and a child widget. Members are destroyed before the QDialog base, so it
// leaves the child list before the base deletes the children.
tcGuiLockCheckDlg::tcGuiLockCheckDlg(QWidget* parent) : QDialog(parent), keypad(this)
{
    setObjectName("tcGuiLockCheckDlg");
    setFixedSize(280, 205);
    setContextMenuPolicy(Qt::NoContextMenu);

    vboxLayout = new QVBoxLayout(this);
    vboxLayout->setObjectName("vboxLayout");
    vboxLayout->setSpacing(6);
    vboxLayout->setContentsMargins(9, 9, 9, 9);

    QHBoxLayout* code_row = new QHBoxLayout();
    code_row->setObjectName("hboxLayout");
    code_row->setSpacing(6);
    code_row->setContentsMargins(0, 0, 0, 0);
    code_row->addItem(new QSpacerItem(51, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label = new QLabel("Access Code:", this);
    label->setObjectName("label");
    code_row->addWidget(label);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName("lineEdit");
    // A line edit has a context menu of its own, which the dialog's policy does not cover.
    lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit->setEchoMode(QLineEdit::Password);
    code_row->addWidget(lineEdit);
    code_row->addItem(new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vboxLayout->addLayout(code_row);

    vboxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QHBoxLayout* button_row = new QHBoxLayout();
    button_row->setObjectName("hboxLayout1");
    button_row->setSpacing(6);
    button_row->setContentsMargins(0, 0, 0, 0);
    button_row->addItem(new QSpacerItem(41, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = dlg_button(this, "okButton", "OK");
    cancelButton = dlg_button(this, "cancelButton", "Cancel");
    button_row->addWidget(okButton);
    button_row->addWidget(cancelButton);
    button_row->addItem(new QSpacerItem(41, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vboxLayout->addLayout(button_row);

    setTabOrder(lineEdit, okButton);
    setTabOrder(okButton, cancelButton);
    // accept is virtual, so this connection reaches the override below.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle("Restricted Access Code Required");
    dlg_prepare(this);
    // embed inserts at index 1, so the code row must already be at 0; the spacer and the buttons
    // move down below the keypad.
    keypad.embed(vboxLayout);
    connect(&keypad, &tcKeyboardExtension::sig_keypress, this, &tcGuiLockCheckDlg::slot_keypress);
    center_over_parent(this);
}

void tcGuiLockCheckDlg::slot_keypress(int key)
{
    tcKeyboardExtension::post_key(lineEdit, key);
}

void tcGuiLockCheckDlg::accept()
{
    // Taken before the base call ends exec, so the caller can read code as soon as exec returns.
    code = lineEdit->text();
    QDialog::accept();
}
