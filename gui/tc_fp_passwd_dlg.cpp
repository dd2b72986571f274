/*
 * Maps one stored number onto three radio buttons and a digits field, and back again on Ok. The
 * constructor builds the widgets, lets Qt connect the on_ slots by object name, and only then
 * loads the stored value, so checking the password button there already runs its slot. Numbers
 * below 10000 are passwords; Cancel leaves the store as it was.
 */
#include "gui/tc_fp_passwd_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/tc_globals.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
QBoxLayout* named(QBoxLayout* layout, const char* name, int margin)
{
    layout->setObjectName(name);
    layout->setSpacing(6);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}
} // namespace

tcFpPasswdDlg::tcFpPasswdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("tcFpPasswdDlgClass");
    resize(256, 90);
    QHBoxLayout* columns = new QHBoxLayout(this);
    named(columns, "hboxLayout", 9);

    QVBoxLayout* choices = new QVBoxLayout();
    named(choices, "vboxLayout", 0);
    // One parent, so the three exclude one another.
    disableRadio = new QRadioButton("Disable Front Panel", this);
    disableRadio->setObjectName("disableRadio");
    nopasswdRadio = new QRadioButton("No Password Required", this);
    nopasswdRadio->setObjectName("nopasswdRadio");
    passwordRadio = new QRadioButton("Password", this);
    passwordRadio->setObjectName("passwordRadio");
    pwEdit = new QLineEdit(this);
    pwEdit->setObjectName("pwEdit");
    choices->addWidget(disableRadio);
    choices->addWidget(nopasswdRadio);
    QHBoxLayout* pw_row = new QHBoxLayout();
    named(pw_row, "hboxLayout1", 0);
    pw_row->addWidget(passwordRadio);
    pw_row->addWidget(pwEdit);
    choices->addLayout(pw_row);
    choices->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(choices);

    QVBoxLayout* buttons = new QVBoxLayout();
    named(buttons, "vboxLayout1", 0);
    okay = dlg_button(this, "okay", "Ok");
    cancel = dlg_button(this, "cancel", "Cancel");
    buttons->addWidget(okay);
    buttons->addWidget(cancel);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(buttons);
    // Looks the senders up by object name, so the widgets must already be children of this dialog
    // and bear the names used in the slots.
    QMetaObject::connectSlotsByName(this);

    setWindowTitle("Front Panel Password");
    // Up to four digits, 0 included: a password such as 1203 must read back as it was stored.
    pwEdit->setValidator(new QRegExpValidator(QRegExp("[0-9]{0,4}"), pwEdit));
    pwEdit->setMaxLength(4);
    pwEdit->setEchoMode(QLineEdit::Password);
    dlg_prepare(this);

    // Without a store the dialog shows "No Password Required", and Ok then writes nothing.
    const u32 v = g_globals ? g_globals->get_int(GLOBAL_ID_FP_PASSWORD) : u32(FP_PASSWORD_NONE);
    // A stored 10005 also shows as disabled, and Ok would write it back as 10001.
    if (v >= FP_PASSWORD_DISABLED)
    {
        disableRadio->setChecked(true);
    }
    else if (v == FP_PASSWORD_NONE)
    {
        nopasswdRadio->setChecked(true);
    }
    else
    {
        // Padded with zeros: a stored 7 shows as 0007, which toUInt reads back as 7. The text goes
        // in before the button is checked, because the toggle selects it.
        pwEdit->setText(QString::asprintf("%04u", v));
        passwordRadio->setChecked(true);
    }
}

void tcFpPasswdDlg::on_okay_clicked()
{
    // The field holds at most four digits, so a password ends at 9999 and cannot collide with
    // 10000 or 10001.
    u32 v;
    if (disableRadio->isChecked())
        v = FP_PASSWORD_DISABLED;
    else if (nopasswdRadio->isChecked())
        v = FP_PASSWORD_NONE;
    else
        v = pwEdit->text().toUInt(); // an empty field gives 0
    // The store reports only a change, so an unchanged choice sends nothing.
    if (GLOBALS* g = g_globals) g->set_int(GLOBAL_ID_FP_PASSWORD, v, CHANGE_SRC_EDIT);
    accept();
}

void tcFpPasswdDlg::on_cancel_clicked()
{
    reject();
}

void tcFpPasswdDlg::on_passwordRadio_toggled(bool on)
{
    // The signal also comes when another choice switches this button off; the focus must not move
    // then.
    if (!on) return;
    pwEdit->selectAll();
    pwEdit->setFocus();
}
