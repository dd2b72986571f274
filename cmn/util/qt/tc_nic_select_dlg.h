// "Network Interfaces": lists the computer's network adapters that have an IPv4 address and
// answers the one the user picks.
#pragma once

#include "cmn/util/tc_types.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

struct tsNicInfo
{
    std::string name;
    std::string description;
    std::string ip;      // first IPv4 address, dotted
    std::string netmask; // its mask, dotted
    u8 mac[6];

    tsNicInfo();
};

// One adapter as the system reports it: its IPv4 addresses in the system's order.
struct tsNicAdapter
{
    struct tsAddr
    {
        std::string ip;
        std::string netmask;
    };
    std::string name;
    std::string description;
    u8 mac[6];
    std::vector<tsAddr> addrs;

    tsNicAdapter();
};

// Reads the adapter list; false when it cannot be had. Empty: the system's list
// (QNetworkInterface). Tests put in adapters of their own.
typedef std::function<bool(std::vector<tsNicAdapter>* out)> tcNicListHook;
extern tcNicListHook g_nic_list_hook;
bool nic_list_adapters(std::vector<tsNicAdapter>* out);

class tcNICSelectDlg : public QDialog
{
    Q_OBJECT

public:
    int valid_count;
    tsNicInfo nic;
    QLabel* lbNIC;
    QComboBox* cbNICSelect;
    QPushButton* pbNICOK;
    QPushButton* pbNICCancel;

    explicit tcNICSelectDlg(QWidget* parent);

    // Lists the adapters; runs the dialog when there is a choice or always_ask. The exec
    // result, or 0 when the dialog was not run.
    int ShowNetworkAdapters(bool always_ask);
    tsNicInfo get_nic_info() const { return nic; }

public slots:
    void onNICSelect();
    void onNICSelectOK();
    void onNICSelectCancel();
};
