/*
 * Lets the user view and change a network interface address held as text in nic_addr. The
 * constructor loads it from the ini and keeps a second copy in initial, slot_nic_addr replaces it
 * from the adapter picker, and accept compares the two. The choice stays in nic_addr for the
 * caller to read through get_nic_addr.
 */
#include "link/tc_net_config_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/qt/tc_nic_select_dlg.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_link_env.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

tcNetConfigDlg::tcNetConfigDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("tcNetConfigDlg");
    // Without an ini object both strings keep their default value, and the dialog still opens.
    if (g_app_ini) nic_addr = g_app_ini->get_qstring("NETWORK", "nic_addr", "");
    initial = nic_addr;
    dlg_prepare(this);
    setWindowTitle("Network Setup");

    QVBoxLayout* col = new QVBoxLayout(this);
    QGridLayout* grid = new QGridLayout();
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(5);
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnMinimumWidth(1, 100);
    grid->setColumnStretch(1, 2);
    grid->setColumnMinimumWidth(2, 40);
    grid->setRowMinimumHeight(0, 16);
    grid->addWidget(new QLabel("Network Interface:", this), 0, 0);
    addressLabel = new QLabel(this);
    addressLabel->setObjectName("addressLabel");
    grid->addWidget(addressLabel, 0, 1);
    setNicButton = dlg_button(this, "setNicButton", "Set NIC...");
    // Stops Enter from opening the adapter picker in place of the dialog's default button.
    setNicButton->setAutoDefault(false);
    grid->addWidget(setNicButton, 0, 2);
    grid->setRowStretch(1, 1);
    col->addLayout(grid);
    QHBoxLayout* row = dlg_ok_cancel_row(this, &okButton, &cancelButton);
    row->addStretch();
    col->addLayout(row);

    connect(setNicButton, &QPushButton::clicked, this, &tcNetConfigDlg::slot_nic_addr);
    show_addr();
}

void tcNetConfigDlg::show_addr()
{
    // Only the label is translated; nic_addr keeps the broadcast text, so comparing and returning
    // it are unaffected.
    addressLabel->setText(nic_addr == "255.255.255.255" ? QString("ANY NIC") : nic_addr.to_qstring());
}

void tcNetConfigDlg::slot_nic_addr()
{
    tcNICSelectDlg dlg(this);
    // A cancelled picker leaves both address and label as they were.
    if (dlg.ShowNetworkAdapters(true) != QDialog::Accepted) return;
    nic_addr = dlg.get_nic_info().ip.c_str();
    show_addr();
}

void tcNetConfigDlg::accept()
{
    // Compares with the opening value, so picking another adapter and then the first again gives
    // no warning.
    if (nic_addr != initial)
        dlg_message(this, QMessageBox::Warning, QApplication::applicationName(),
                    QString("You have changed:\n") +
                        "    The network interface designated for the ORVN network.\n" +
                        "\nYou must re-start the application for these changes to take effect.");
    QDialog::accept();
}
