/*
 * Builds the dialog for the access code and its permissions, lets the user change them and hands
 * them back through two public members. One table of boxes drives the creation of the check boxes,
 * their initial state and the resulting mask, so the three stay in step. The constructor fills the
 * field and the boxes from its arguments, and keys of the embedded keypad are posted to the code
 * field. accept() copies the input to the members before the dialog closes; a cancel leaves them
 * as they were given.
 */
#include "gui/tc_password_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// One permission: the member that receives its check box, its object name, caption, mask bit and
// grid cell. The pointer to member lets one constant table serve every instance of the dialog.
struct tsPermissionBox
{
    QCheckBox* tcPasswordDlg::*box;
    const char* name;
    const char* text;
    u32 bit;
    int row, column;
};

// A new permission needs a line here with a free bit and a free cell, a QCheckBox member in the
// class and a place in the tab order.
const tsPermissionBox kBoxes[] = {
    {&tcPasswordDlg::paramBox, "paramBox", "Setting Changes", 1, 0, 0},
    {&tcPasswordDlg::takeBox, "takeBox", "Preset Takes", 2, 0, 1},
    {&tcPasswordDlg::saveBox, "saveBox", "Preset Saves", 4, 1, 1},
    {&tcPasswordDlg::screenBox, "screenBox", "Screen Changes", 16, 1, 0},
    {&tcPasswordDlg::meterBox, "meterBox", "Meter Views", 32, 0, 2},
};

// For nested layouts: without margins of their own they add no second border inside the outer
// layout.
QLayout* plain(QLayout* layout, const char* name)
{
    layout->setObjectName(name);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}
} // namespace

tcPasswordDlg::tcPasswordDlg(QWidget* parent, const QString& code_text, u32 perms)
    : QDialog(parent), code(code_text), permissions(perms), keypad(this)
{
    setObjectName("tcPasswordDlg");
    resize(389, 230);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setContextMenuPolicy(Qt::NoContextMenu);

    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout");
    QHBoxLayout* columns = new QHBoxLayout();
    plain(columns, "hboxLayout");
    outer->addLayout(columns);

    // Kept as a member because the keypad is embedded below the code field at the end of the
    // constructor.
    vboxLayout1 = new QVBoxLayout();
    plain(vboxLayout1, "vboxLayout1");
    gridLayout = new QGridLayout();
    plain(gridLayout, "gridLayout");
    label = new QLabel("Access Code:", this);
    label->setObjectName("label");
    gridLayout->addWidget(label, 0, 0, 1, 2);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName("lineEdit");
    lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit->setEchoMode(QLineEdit::Password);
    gridLayout->addWidget(lineEdit, 0, 2);
    vboxLayout1->addLayout(gridLayout);
    columns->addLayout(vboxLayout1);

    QVBoxLayout* buttons = new QVBoxLayout();
    plain(buttons, "vboxLayout");
    okButton = dlg_button(this, "okButton", "OK");
    cancelButton = dlg_button(this, "cancelButton", "Cancel");
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(buttons);

    QGroupBox* group = new QGroupBox("Locked User Access: ", this);
    group->setObjectName("groupBox");
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QGridLayout* grid = new QGridLayout(group);
    grid->setObjectName("gridLayout1");
    grid->setSpacing(6);
    grid->setContentsMargins(9, 9, 9, 9);
    // Fills the box members; the tab order, the initial state and permission_mask() all
    // dereference or pass these pointers, so nothing may use them before this loop.
    for (const tsPermissionBox& b : kBoxes)
    {
        QCheckBox* box = new QCheckBox(b.text, group);
        box->setObjectName(b.name);
        box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        grid->addWidget(box, b.row, b.column);
        this->*b.box = box;
    }
    outer->addWidget(group);

    setTabOrder(lineEdit, paramBox);
    setTabOrder(paramBox, takeBox);
    setTabOrder(takeBox, saveBox);
    setTabOrder(saveBox, screenBox);
    setTabOrder(screenBox, meterBox);
    setTabOrder(meterBox, okButton);
    setTabOrder(okButton, cancelButton);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle("GUI Access Code & Permissions");
    dlg_prepare(this);
    // Up to ten digits and nothing else.
    lineEdit->setInputMask("0000000000");
    // Set after the mask, so that the mask applies to the given text as well as to typed input.
    lineEdit->setText(code);
    lineEdit->selectAll();
    // A mask of 20 checks the boxes for 4 and 16, Preset Saves and Screen Changes, and leaves the
    // other three clear.
    for (const tsPermissionBox& b : kBoxes)
        (this->*b.box)->setChecked((perms & b.bit) != 0);
    keypad.embed(vboxLayout1);
    connect(&keypad, &tcKeyboardExtension::sig_keypress, this, &tcPasswordDlg::slot_keypress);
    // Placed last, when the keypad has been added to the layout.
    center_over_parent(this);
}

int tcPasswordDlg::permission_mask() const
{
    // Built from the boxes alone: a bit given to the constructor that has no box, such as 8, is
    // not part of the result. Given 28 (16 + 8 + 4) and no clicks, it returns 20.
    int mask = 0;
    for (const tsPermissionBox& b : kBoxes)
        if ((this->*b.box)->isChecked()) mask |= int(b.bit);
    return mask;
}

void tcPasswordDlg::slot_keypress(int key)
{
    // The field is named as the target, so a keypad click reaches it whichever widget has the
    // focus.
    tcKeyboardExtension::post_key(lineEdit, key);
}

void tcPasswordDlg::accept()
{
    // Copied before QDialog::accept() ends the modal loop, after which the caller reads both
    // members.
    code = lineEdit->text();
    permissions = u32(permission_mask());
    QDialog::accept();
}
