// "Network Setup": shows the network interface chosen for the locator and lets the user pick
// another; warns at OK that a change takes effect at the next start. Never writes the ini.
#pragma once

#include "cmn/util/tc_string.h"

#include <QDialog>

class QLabel;
class QPushButton;

class tcNetConfigDlg : public QDialog
{
    Q_OBJECT

public:
    QLabel* addressLabel;
    QPushButton* setNicButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
    tcString nic_addr;
    tcString initial;

    explicit tcNetConfigDlg(QWidget* parent);
    tcString get_nic_addr() const { return nic_addr; }

public slots:
    void slot_nic_addr();
    void accept() override;

private:
    void show_addr();
};
