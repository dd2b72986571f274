/*
 * Asks for confirmation and, on Yes, passes a reboot request to the global interface before
 * closing as accepted. The constructor creates four buttons but leaves just Yes and No visible,
 * and the three other than Yes close the dialog as rejected. The caller can therefore tell the
 * answer from the dialog's result.
 */
#include "link/tc_device_reboot_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

tcDeviceRebootDlg::tcDeviceRebootDlg(QWidget* parent) : QDialog(parent), state(STATE_READY)
{
    setObjectName("tcDeviceRebootDlg");
    dlg_prepare(this);
    resize(250, 80);
    setWindowTitle("Reboot Device");

    QVBoxLayout* col = new QVBoxLayout(this);
    col->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    label = new QLabel(this);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    col->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QHBoxLayout* row = new QHBoxLayout();
    row->addStretch();
    noButton = dlg_button(this, "noButton", "No");
    yesButton = dlg_button(this, "yesButton", "Yes");
    cancelButton = dlg_button(this, "cancelButton", "Cancel");
    okButton = dlg_button(this, "okButton", "Ok");
    row->addWidget(noButton);
    row->addWidget(yesButton);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    row->addStretch();
    col->addLayout(row);

    connect(okButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(noButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(yesButton, &QPushButton::clicked, this, &tcDeviceRebootDlg::slot_reboot);

    label->setText("Warning!! Rebooting causes the processor to go off the air for several seconds.\n\n"
                   "Are you sure you want to reboot the processor?");
    okButton->hide();
    cancelButton->hide();
    yesButton->show();
    noButton->show();
    // No is the default button, so an Enter pressed by habit does not restart the processor.
    noButton->setDefault(true);
}

void tcDeviceRebootDlg::slot_reboot()
{
    if (state != STATE_READY) return;
    // The global pointer is read once, so the test and the call use the same value. Without an
    // interface no message goes out, and the dialog still closes as accepted.
    if (tcKpIface* iface = g_kp_iface) iface->send_reboot_msg(0);
    accept();
}
