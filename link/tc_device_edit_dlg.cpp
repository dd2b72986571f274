/*
 * Builds the dialog in code and copies name and address between its two fields and the caller's
 * strings. The constructor fills the fields, and accept checks the input and closes the dialog
 * once both pass; the strings must outlive the dialog, which keeps just pointers to them.
 */
#include "link/tc_device_edit_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_ip_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

tcDeviceEditDlg::tcDeviceEditDlg(QString* name_io, QString* ip_io, bool name_fixed, QWidget* parent)
    : QDialog(parent), name(name_io), ip(ip_io)
{
    setObjectName("tcDeviceEditDlg");
    dlg_prepare(this);
    setWindowTitle("Edit Device");
    setFixedSize(284, 137);

    QVBoxLayout* col = new QVBoxLayout(this);
    QGroupBox* box = new QGroupBox("Device Info: ", this);
    box->setObjectName("groupBox");
    QGridLayout* grid = new QGridLayout(box);
    QFont mono("SourceCodePro", 9);
    nameEdit = new QLineEdit(box);
    nameEdit->setObjectName("nameEdit");
    nameEdit->setFont(mono);
    ipaddrEdit = new QLineEdit(box);
    ipaddrEdit->setObjectName("ipaddrEdit");
    ipaddrEdit->setFont(mono);
    grid->addWidget(new QLabel("Name:", box), 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(new QLabel("IP Address:", box), 1, 0);
    grid->addWidget(ipaddrEdit, 1, 1);
    col->addWidget(box);
    col->addLayout(dlg_ok_cancel_row(this, &okButton, &cancelButton));

    validator = new QRegularExpressionValidator(QRegularExpression("^[a-zA-Z0-9 _]{1,40}$"), this);
    nameEdit->setValidator(validator);
    // In each group the last digit is required and the two before it are optional; a space marks
    // an unfilled place.
    ipaddrEdit->setInputMask("009.009.009.009; ");
    nameEdit->setText(name ? *name : QString());
    ipaddrEdit->setText(ip ? *ip : QString());
    if (name_fixed)
    {
        nameEdit->setFrame(false);
        nameEdit->setEnabled(false);
    }
}

void tcDeviceEditDlg::accept()
{
    QString n = nameEdit->text();
    if (name) *name = n;
    // The validator lets an empty field stand as unfinished input, so OK has to refuse it here.
    if (n.isEmpty()) return;
    QString typed = ipaddrEdit->text();
    typed.remove(' ').remove('\t');
    QString canonical;
    // An empty answer means accepted; otherwise it is the message to show.
    QString refused = ip_text_processor_check(typed, &canonical);
    if (!refused.isEmpty())
    {
        dlg_message(this, QMessageBox::Warning, "Edit Device", refused);
        ipaddrEdit->setFocus();
        return;
    }
    // Stores the checker's form of the address rather than the typed one.
    if (ip) *ip = canonical;
    QDialog::accept();
}
