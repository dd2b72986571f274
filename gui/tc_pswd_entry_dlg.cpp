/*
 * Collects a password and hands its CRC-32 back in password_crc. The constructor builds three rows
 * of the same shape and shows the last two only in change mode; each row's keyboard button ends in
 * keypad_for, which fills that row's field. accept() runs the checks and lets the dialog close
 * only when they pass. In change mode it compares against password_crc and then overwrites it, so
 * that member is input before exec and output afterwards. The hide flag sets the echo mode of the
 * fields and of the on-screen keyboard alike.
 */
#include "gui/tc_pswd_entry_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_crc.h"
#include "gui/tc_password_keybd_dlg.h"
#include "gui/tc_soft_keybd_widget.h"
#include "link/tc_link_env.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>

static const char* const INI_OPTIONS = "OPTIONS";
static const char* const INI_HIDE_PSWD = "dialog_hide_pswd";

tcPswdEntryDlg::tcPswdEntryDlg(QWidget* parent, bool change_mode_)
    : QDialog(parent), change_mode(change_mode_)
{
    setObjectName("tcPswdEntryDlg");
    dlg_prepare(this);
    setMinimumWidth(400);
    title = tcString("Login Password");

    QVBoxLayout* top = new QVBoxLayout(this);
    QGridLayout* grid = new QGridLayout();
    const QFont mono("Source Code Pro", 9);
    // Each entry holds the addresses of three member pointers, so the loop below creates the
    // widgets straight into the members.
    struct Row
    {
        QLabel** label;
        QLineEdit** edit;
        QPushButton** button;
        const char* text;
        const char* name;
    } rows[] = {
        {&pswd_label, &pswd_edit, &pswd_keybd_button, "Password:", "pswd"},
        {&new_label, &new_edit, &new_keybd_button, "New Password:", "new"},
        {&verify_label, &verify_edit, &verify_keybd_button, "Verify:", "verify"},
    };
    int r = 0;
    for (const Row& row : rows)
    {
        const QString name = QString::fromLatin1(row.name);
        *row.label = new QLabel(row.text, this);
        *row.edit = new QLineEdit(this);
        (*row.edit)->setObjectName(name + "_edit");
        (*row.edit)->setFont(mono);
        (*row.edit)->setEchoMode(QLineEdit::Password);
        *row.button = new QPushButton("...", this);
        (*row.button)->setObjectName(name + "_keybd_button");
        (*row.button)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        (*row.button)->setMaximumSize(25, 19);
        grid->addWidget(*row.label, r, 0);
        grid->addWidget(*row.edit, r, 1);
        grid->addWidget(*row.button, r, 2);
        r++;
    }
    top->addLayout(grid);
    top->addStretch();
    QVBoxLayout* options = new QVBoxLayout();
    hide_box = new QCheckBox("Hide Password", this);
    hide_box->setObjectName("hide_box");
    options->addWidget(hide_box);
    top->addLayout(options);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    ok_button = dlg_button(this, "okButton", "Ok");
    ok_button->setDefault(true);
    cancel_button = dlg_button(this, "cancelButton", "Cancel");
    buttons->addWidget(ok_button);
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    top->addLayout(buttons);
    // accept is virtual, so this connection still reaches the override below and its checks, not
    // just the base class.
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    // Without an ini, or without the key in it, the password starts hidden.
    hide = g_app_ini ? g_app_ini->get_bool(INI_OPTIONS, INI_HIDE_PSWD, true) : true;

    // The extra rows are created in both modes and only hidden here, so set_echo and the validator
    // calls can use all three fields without testing for null.
    for (QWidget* w : {static_cast<QWidget*>(new_label), static_cast<QWidget*>(new_edit),
                       static_cast<QWidget*>(new_keybd_button), static_cast<QWidget*>(verify_label),
                       static_cast<QWidget*>(verify_edit), static_cast<QWidget*>(verify_keybd_button)})
        w->setVisible(change_mode);

    hide_box->setChecked(hide);
    set_echo(hide);

    // The pattern ends in a star, so an empty field is acceptable input too.
    validator = new QRegExpValidator(QRegExp(soft_keybd_validator, Qt::CaseSensitive, QRegExp::RegExp), this);
    pswd_edit->setValidator(validator);
    new_edit->setValidator(validator);
    verify_edit->setValidator(validator);

    // Connected only now, so setting the check box above wrote nothing.
    connect(pswd_keybd_button, &QPushButton::clicked, this, &tcPswdEntryDlg::slot_keypad_pswd);
    connect(new_keybd_button, &QPushButton::clicked, this, &tcPswdEntryDlg::slot_keypad_new);
    connect(verify_keybd_button, &QPushButton::clicked, this, &tcPswdEntryDlg::slot_keypad_verify);
    connect(hide_box, &QCheckBox::stateChanged, this, &tcPswdEntryDlg::slot_hide_changed);

    setWindowTitle(title.to_qstring());
    pswd_edit->setFocus();
    center_over_parent(this);
}

// The CRC covers exactly the UTF-8 bytes, without a terminating zero: "abc" is 3 bytes. Current,
// new and entered passwords all pass through here, so a change to the encoding or the CRC type
// would stop stored CRCs from matching.
u32 tcPswdEntryDlg::password_text_crc(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return crc_calc(reinterpret_cast<const u8*>(bytes.constData()), u32(bytes.size()), CRC_TYPE_32);
}

void tcPswdEntryDlg::set_echo(bool hidden)
{
    const QLineEdit::EchoMode m = hidden ? QLineEdit::Password : QLineEdit::Normal;
    pswd_edit->setEchoMode(m);
    new_edit->setEchoMode(m);
    verify_edit->setEchoMode(m);
}

void tcPswdEntryDlg::slot_hide_changed(int state)
{
    const bool on = state != Qt::Unchecked;
    // A signal that changes nothing ends here, so the ini is written only when the setting really
    // flips.
    if (on == hide) return;
    hide = on;
    set_echo(hide);
    // Written to the file with the program's other keys.
    if (g_app_ini) g_app_ini->set_bool(INI_OPTIONS, INI_HIDE_PSWD, hide);
}

void tcPswdEntryDlg::keypad_for(QLineEdit* field)
{
    // A local object: it is destroyed on return, before its parent, so the parent never deletes it
    // a second time.
    tcPasswordKeybdDlg keys(this, title.buf);
    keys.keyboard->text_field->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    // Acceptance replaces the field's whole text; cancelling leaves what was typed before.
    if (dlg_exec(&keys) == QDialog::Accepted) field->setText(keys.result_text);
}

void tcPswdEntryDlg::slot_keypad_pswd()
{
    keypad_for(pswd_edit);
}

void tcPswdEntryDlg::slot_keypad_new()
{
    keypad_for(new_edit);
}

void tcPswdEntryDlg::slot_keypad_verify()
{
    keypad_for(verify_edit);
}

void tcPswdEntryDlg::accept()
{
    // In change mode this is the CRC of the claimed current password, otherwise that of the
    // password to hand back.
    const u32 c = password_text_crc(pswd_edit->text());
    if (change_mode)
    {
        // Only the wrong field is emptied, so the new password need not be typed again. Returning
        // without the base class's accept keeps the dialog open.
        if (c != password_crc)
        {
            dlg_message(this, QMessageBox::Information, "Incorrect Password",
                        "Incorrect current password.\n");
            pswd_edit->clear();
            pswd_edit->setFocus();
            return;
        }
        // The texts themselves are compared, not their CRCs, so two different entries that share a
        // CRC still count as a mismatch.
        if (new_edit->text() != verify_edit->text())
        {
            dlg_message(
                this, QMessageBox::Information, "Incorrect Password",
                "The new password did not match the verify password.\nPlease re-enter the new password.\n");
            new_edit->clear();
            verify_edit->clear();
            new_edit->setFocus();
            return;
        }
        // Replaced only after both checks: a refused attempt must leave the old CRC in place for
        // the next comparison.
        password_crc = password_text_crc(new_edit->text());
    }
    else
    {
        password_crc = c;
    }
    QDialog::accept();
}
