/*
 * Lets the user pick a network adapter by its first IPv4 address. ShowNetworkAdapters reads the
 * adapter list, fills the combo box with the usable ones and stores the first of them in nic, then
 * runs the dialog if needed. Okay reads the list again to fill nic for the chosen address before
 * the dialog closes; Cancel leaves nic as the listing set it. Callers read the outcome from nic
 * and valid_count as well as from the returned number.
 */
#include "cmn/util/qt/tc_nic_select_dlg.h"

#include "cmn/os/tc_socket.h"
#include "cmn/util/qt/tc_dialog_hooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

tcNicListHook g_nic_list_hook;

tsNicInfo::tsNicInfo()
{
    memset(mac, 0, sizeof(mac));
}
tsNicAdapter::tsNicAdapter()
{
    memset(mac, 0, sizeof(mac));
}

static bool system_adapters(std::vector<tsNicAdapter>* out)
{
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& ni : all)
    {
        tsNicAdapter a;
        a.name = ni.name().toStdString();
        a.description = ni.humanReadableName().toStdString();
        // Each part is a hexadecimal byte, so "1A" becomes 26. An interface without a hardware
        // address keeps the zeros from the constructor, and parts after the sixth are ignored.
        QStringList hw = ni.hardwareAddress().split(':');
        for (int i = 0; i < 6 && i < hw.size(); i++)
            a.mac[i] = u8(hw[i].toUInt(nullptr, 16));
        for (const QNetworkAddressEntry& e : ni.addressEntries())
        {
            // An interface with only IPv6 addresses is still listed, but with empty addrs; the
            // dialog skips it later.
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            a.addrs.push_back({e.ip().toString().toStdString(), e.netmask().toString().toStdString()});
        }
        out->push_back(a);
    }
    return !out->empty();
}

bool nic_list_adapters(std::vector<tsNicAdapter>* out)
{
    // Cleared here so that neither a hook nor the system reader adds to an earlier listing.
    out->clear();
    if (g_nic_list_hook) return g_nic_list_hook(out);
    return system_adapters(out);
}

// A usable unicast address: a strict dotted quad, neither 0.0.0.0 nor 255.255.255.255.
static bool usable_ip(const std::string& text)
{
    u32 v = 0;
    // Both excluded values read the same in either byte order, so the test does not depend on the
    // order of v.
    return sock_parse_ipv4(text.c_str(), &v) && v != 0 && v != 0xFFFFFFFFu;
}

static std::string first_ip(const tsNicAdapter& a)
{
    // The placeholder fails usable_ip, so an adapter without addresses takes the same skip path as
    // one with a bad address.
    return a.addrs.empty() ? std::string("0.0.0.0") : a.addrs[0].ip;
}

tcNICSelectDlg::tcNICSelectDlg(QWidget* parent) : QDialog(parent), valid_count(0)
{
    setObjectName("tcNICSelectDlg");
    dlg_prepare(this);
    setWindowTitle("Network Interfaces");
    setModal(true);
    setFixedWidth(520);
    setMinimumHeight(110);
    setMaximumHeight(5000);

    QVBoxLayout* col = new QVBoxLayout(this);
    col->setSpacing(6);
    col->setContentsMargins(11, 11, 11, 11);
    QFont f = font();
    f.setPointSize(9);
    lbNIC = new QLabel("Please select the interface connected to the ORVN network:", this);
    lbNIC->setObjectName("lbNIC");
    lbNIC->setFont(f);
    cbNICSelect = new QComboBox(this);
    cbNICSelect->setObjectName("cbNICSelect");
    cbNICSelect->setFont(f);
    col->addWidget(lbNIC);
    col->addWidget(cbNICSelect);
    QHBoxLayout* row = new QHBoxLayout();
    row->addStretch();
    pbNICOK = dlg_button(this, "pbNICOK", "Okay");
    pbNICCancel = dlg_button(this, "pbNICCancel", "Cancel");
    row->addWidget(pbNICOK);
    row->addWidget(pbNICCancel);
    col->addLayout(row);

    connect(pbNICCancel, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectCancel);
    connect(pbNICOK, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectOK);
}

// A return of 0 can mean no adapter, a single adapter taken without asking, or Cancel; valid_count
// tells the first case from the others. With one usable adapter and always_ask false, the result
// is 0, valid_count is 1 and nic is filled. With two, the dialog runs and Okay gives 1.
int tcNICSelectDlg::ShowNetworkAdapters(bool always_ask)
{
    // Each listing starts afresh: the count and the first usable adapter are this listing's.
    cbNICSelect->clear();
    valid_count = 0;
    nic = tsNicInfo();
    std::vector<tsNicAdapter> list;
    if (!nic_list_adapters(&list))
    {
        qDebug() << "No Adapters Found";
        dlg_message(this, QMessageBox::Warning, QApplication::applicationName(),
                    "No Adapters Found! Please check if Network hardware is installed.");
        return 0;
    }
    for (const tsNicAdapter& a : list)
    {
        std::string ip = first_ip(a);
        if (!usable_ip(ip))
        {
            qDebug("Adapter has No/Invalid IP Address [%s]- %s", ip.c_str(), a.description.c_str());
            continue;
        }
        valid_count++;
        // The address is also stored as item data, so onNICSelect need not parse the label. Both
        // texts go into one arg call, so a percent sign in a description is not taken for a place
        // marker.
        cbNICSelect->addItem(
            tr("%1 [%2]").arg(QString::fromStdString(a.description), QString::fromStdString(ip)),
            QString::fromStdString(ip));
        qDebug("Found [%s] - %s", ip.c_str(), a.description.c_str());
        if (valid_count == 1)
        {
            nic.name = a.name;
            nic.description = a.description;
            nic.ip = ip;
            // addrs has an entry here, because the placeholder address of an empty adapter was
            // rejected above.
            nic.netmask = a.addrs[0].netmask;
            memcpy(nic.mac, a.mac, sizeof(nic.mac));
        }
    }
    if (valid_count == 0)
    {
        qDebug() << "No valid adapter Found.";
        dlg_message(this, QMessageBox::Warning, QApplication::applicationName(),
                    "No valid adapter Found. Check Network Adapter Configuration");
        return 0;
    }
    cbNICSelect->setCurrentIndex(0);
    if (valid_count > 1 || always_ask) return dlg_exec(this);
    return 0;
}

void tcNICSelectDlg::onNICSelect()
{
    std::string want = cbNICSelect->currentData(Qt::UserRole).toString().toStdString();
    // An accepted dialog must answer the address the user picked, even when the adapter's
    // other details can no longer be read.
    auto keep_choice = [&]
    {
        // If nic already holds the wanted address, its name, mask and MAC still belong to it and
        // stay. Otherwise they describe another adapter and are cleared.
        if (!want.empty() && nic.ip != want)
        {
            nic = tsNicInfo();
            nic.ip = want;
        }
    };
    std::vector<tsNicAdapter> list;
    if (!nic_list_adapters(&list))
    {
        dlg_message(this, QMessageBox::Warning, QApplication::applicationName(),
                    "Failed to Retrieve Network Adapter Details");
        keep_choice();
        return;
    }
    for (const tsNicAdapter& a : list)
    {
        // Only the first address is compared, as in the listing; if two adapters share it, the
        // earlier one wins.
        if (a.addrs.empty() || a.addrs[0].ip != want) continue;
        nic.name = a.name;
        nic.description = a.description;
        nic.ip = a.addrs[0].ip;
        nic.netmask = a.addrs[0].netmask;
        memcpy(nic.mac, a.mac, sizeof(nic.mac));
        return;
    }
    keep_choice();
}

void tcNICSelectDlg::onNICSelectOK()
{
    // nic must be final before accept ends the modal run, since the caller reads it right after.
    onNICSelect();
    QDialog::accept();
}

void tcNICSelectDlg::onNICSelectCancel()
{
    QDialog::reject();
}
