// The locator management dialog: simulated devices listed with their fields, set requests
// reaching them, button states, the cache's changes followed, and the interface choice.
#include "dialog_fixture.h"

#include "cmn/util/qt/tc_nic_select_dlg.h"
#include "cmn/util/tc_ini_file.h"
#include "link/tc_kp_locator_manage_dlg.h"
#include "link/tc_link_env.h"
#include "link/tc_net_config_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace dlgtest;
using namespace IddOrvnLocator;

namespace
{

QString cell(const tcKpLocatorManageDlg& d, int row, int col)
{
    QTableWidgetItem* it = d.replyTable->item(row, col);
    return it ? it->text() : QString("<none>");
}

// Column 1 holds the MAC address, the key that stays the same when a device's name or addresses
// change. The rows are sorted, so the tests look the row up again instead of keeping an index.
// Returns -1 when no row matches.
int row_of_mac(const tcKpLocatorManageDlg& d, const char* mac)
{
    for (int r = 0; r < d.replyTable->rowCount(); r++)
        if (cell(d, r, 1) == mac) return r;
    return -1;
}

// Keeps the order of the list, so comparing the result checks the sorting of the offered values as
// well as their presence.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); i++)
        out << c->itemText(i);
    return out;
}

// A record as a device would announce it, fed straight into the cache.
tsDevInfo rec(const char* name, u8 mac_last, u8 reboot, const char* host_data = "")
{
    tsDevInfo r;
    u8 mac[6] = {0x00, 0x50, 0xC2, 0x00, 0x00, mac_last};
    r.set_mac(mac);
    // The last byte of the MAC is also the last byte of the IP: 0x61 gives 0x7F003F61, that is
    // 127.0.63.97. The tests pass the same number to recv_dev_info as the sender's address.
    r.set_address(ADDR_IP, 0x7F003F00u | mac_last);
    r.set_address(ADDR_NETMASK, 0xFFFFFF00u);
    r.set_text(TEXT_NAME, name);
    r.set_text(TEXT_HOST_DATA, host_data);
    r.set_reboot(reboot);
    return r;
}

} // namespace

// Runs the whole path over loopback: devices answer a ping, the cache takes their records, the
// dialog copies them into rows, and its buttons send set requests back. The waits on d1 count from
// the start of the test (rename 1, gateway 2, reboot 3), so a step added between them shifts the
// later numbers.
TEST(ManageDialog, ListsSimulatedDevicesAndRenameReachesTheResponder)
{
    LocatorNet net;
    kxsim::DevRecord r1 = LocatorNet::record("Left", "127.0.63.51", 0x51);
    // Both fields are set to get "yes" in column 14 and an enabled reboot button. The second
    // record leaves them at their defaults and shows "no".
    r1.reboot = 1;
    r1.reboot_valid = true;
    // Text 0 is the host data of column 5. The dot makes this value count as an address, so it is
    // offered in the IP list too, while "aa:bb" below appears just in the host data list.
    r1.set_text(0, "10.0.0.9");
    r1.details.push_back({"Slot", "A", false});
    // The device with the higher IP gets the lower MAC, so sorting by MAC (02 before 51) gives the
    // opposite order to sorting by IP or by order of creation.
    kxsim::DevRecord r2 = LocatorNet::record("Right", "127.0.63.52", 0x02, "switch", "Port");
    r2.set_text(0, "aa:bb");
    kxsim::LocatorDevice* d1 = net.add("127.0.63.51", r1);
    kxsim::LocatorDevice* d2 = net.add("127.0.63.52", r2);
    // add() returns null when a device could not start; stopping here keeps the later steps from
    // using a null pointer.
    ASSERT_TRUE(d1 && d2);
    ASSERT_TRUE(net.cache.ping(nullptr));
    // Both records must be in the cache before the dialog is built, so that the row count of 0
    // checked below comes from the deferred copy and not from devices that have yet to answer.
    ASSERT_TRUE(spin_until([&] { return net.cached() == 2; }));

    tcKpLocatorManageDlg dlg(nullptr, &net.cache);
    dlg.init();
    EXPECT_EQ(dlg.replyTable->rowCount(), 0); // the records are copied in once the loop runs
    ASSERT_TRUE(spin_until([&] { return dlg.replyTable->rowCount() == 2; }));
    EXPECT_EQ(dlg.replyTable->horizontalHeaderItem(0)->text().toStdString(), "Server IP");
    EXPECT_EQ(dlg.replyTable->horizontalHeaderItem(15)->text().toStdString(), "CRC");
    // Sorted by MAC address.
    EXPECT_EQ(cell(dlg, 0, 1).toStdString(), "00:50:C2:11:22:02");
    EXPECT_EQ(cell(dlg, 1, 1).toStdString(), "00:50:C2:11:22:51");
    struct Col
    {
        int col;
        // Expected texts for row 1, the "Left" device. Its IP stands in both column 0 and column
        // 2.
        const char* text;
    } left[] = {{0, "127.0.63.51"}, {2, "127.0.63.51"}, {3, "255.255.255.0"}, {4, "127.0.63.254"},
                {5, "10.0.0.9"},    {6, "Left"},        {9, "Kestrelton"},    {14, "yes"}};
    for (const Col& c : left)
        EXPECT_EQ(cell(dlg, 1, c.col).toStdString(), c.text) << "column " << c.col;
    char crc[16];
    // The CRC column shows eight upper-case hex digits with leading zeros, so the expected text is
    // built from the device's own value in that format.
    snprintf(crc, sizeof crc, "%08X", d1->crc());
    EXPECT_EQ(cell(dlg, 1, 15).toStdString(), crc);
    EXPECT_EQ(cell(dlg, 0, 14).toStdString(), "no");
    // Offered values: addresses (host data with a dot among them), then texts with a colon.
    EXPECT_EQ(items(dlg.hostDataCombo), (QStringList{"10.0.0.9", "127.0.63.51", "127.0.63.52",
                                                     "00:50:C2:11:22:02", "00:50:C2:11:22:51", "aa:bb"}));
    EXPECT_EQ(items(dlg.ipCombo), (QStringList{"10.0.0.9", "127.0.63.51", "127.0.63.52"}));
    EXPECT_EQ(items(dlg.netmaskCombo), QStringList{"255.255.255.0"});

    int row = row_of_mac(dlg, "00:50:C2:11:22:51");
    dlg.replyTable->selectRow(row);
    // The single row is the "Slot" detail pushed into r1 above; selecting the device fills both
    // the details table and the list of detail names.
    EXPECT_EQ(dlg.detailsTable->rowCount(), 1);
    EXPECT_EQ(items(dlg.detailCombo), QStringList{"Slot"});
    EXPECT_TRUE(dlg.rebootButton->isEnabled());
    dlg.nameEdit->setText("Renamed");
    QTest::mouseClick(dlg.nameButton, Qt::LeftButton);
    ASSERT_TRUE(d1->wait_for_applied(1, 3000));
    EXPECT_EQ(d1->record().text[1].text, "Renamed");
    EXPECT_EQ(d2->set_requests_applied(), 0); // addressed by the other device's CRC
    // The device announces its new record; the row follows in place.
    ASSERT_TRUE(spin_until([&] { return cell(dlg, row_of_mac(dlg, "00:50:C2:11:22:51"), 6) == "Renamed"; }));
    // The changed record must replace the old one. A count of 3 here would mean that the old and
    // new versions were both kept.
    EXPECT_EQ(dlg.replyTable->rowCount(), 2);
    EXPECT_EQ(dlg.records.size(), 2u);

    // Addresses are sent only as dotted quads.
    struct Addr
    {
        QComboBox* combo;
        QPushButton* button;
        const char* title;
        const char* typed;
    } bad[] = {
        {dlg.ipCombo, dlg.ipButton, "Set IP Addr", "127.0.63"},
        {dlg.netmaskCombo, dlg.netmaskButton, "Set Netmask", "255.255.256.0"},
        {dlg.gatewayCombo, dlg.gatewayButton, "Set Gateway", "gateway"},
    };
    for (const Addr& a : bad)
    {
        SCOPED_TRACE(a.title);
        // A recorder made anew in each pass starts with no calls, so the count of 1 belongs to
        // this click alone. Its destructor also removes the hook at the end of the pass.
        MsgBoxes boxes;
        dlg.replyTable->selectRow(row_of_mac(dlg, "00:50:C2:11:22:51"));
        a.combo->setEditText(a.typed);
        QTest::mouseClick(a.button, Qt::LeftButton);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].title.toStdString(), a.title);
        EXPECT_EQ(boxes.last_text(), std::string("\"") + a.typed + "\" is not a valid IPv4 address.");
    }
    // The rename was the first set request. A second one arriving within 200 ms would mean that
    // one of the refused addresses had gone out after all.
    EXPECT_FALSE(d1->wait_for_set_requests(2, 200));
    // A good one goes out, blanks around it and a leading zero dropped.
    dlg.replyTable->selectRow(row_of_mac(dlg, "00:50:C2:11:22:51"));
    dlg.gatewayCombo->setEditText(" 127.0.63.025 ");
    QTest::mouseClick(dlg.gatewayButton, Qt::LeftButton);
    ASSERT_TRUE(d1->wait_for_applied(2, 3000));
    // "025" has to be read as decimal 25; read as octal it would give 21. Address 2 of the record
    // is the gateway, shown in column 4.
    EXPECT_EQ(d1->record().addr[2].addr, kxsim::parse_ipv4("127.0.63.25"));
    ASSERT_TRUE(
        spin_until([&] { return cell(dlg, row_of_mac(dlg, "00:50:C2:11:22:51"), 4) == "127.0.63.25"; }));

    dlg.replyTable->selectRow(row_of_mac(dlg, "00:50:C2:11:22:51"));
    QTest::mouseClick(dlg.rebootButton, Qt::LeftButton);
    ASSERT_TRUE(d1->wait_for_applied(3, 3000));
    EXPECT_EQ(d1->reboot_requests(), 1);
}

TEST(ManageDialog, ButtonsFollowTheSelection)
{
    tcKpLocatorClient cache; // never opened: the records are fed in by hand
    // The last argument is the CRC of the record being replaced; 0 is passed when there is none.
    // The two records differ in the reboot flag, which the last two cases below depend on.
    cache.recv_dev_info(0x7F003F61u, rec("a", 0x61, 1), 0);
    cache.recv_dev_info(0x7F003F62u, rec("b", 0x62, 0), 0);
    tcKpLocatorManageDlg dlg(nullptr, &cache);
    dlg.init();
    ASSERT_TRUE(spin_until([&] { return dlg.replyTable->rowCount() == 2; }));
    EXPECT_EQ(dlg.replyTable->selectionModel()->selectedRows().size(), 1); // one current row after a fill

    // Gives one character per button in the order listed, '1' for enabled. In "11111111000" the
    // last three, detail, IP and reboot, are off.
    auto state = [&]
    {
        std::string s;
        for (QPushButton* b : {dlg.clearButton, dlg.pingButton, dlg.selectNicButton, dlg.hostDataButton,
                               dlg.nameButton, dlg.locationButton, dlg.netmaskButton, dlg.gatewayButton,
                               dlg.detailButton, dlg.ipButton, dlg.rebootButton})
            s += b->isEnabled() ? '1' : '0';
        return s;
    };
    struct Case
    {
        const char* what;
        std::vector<const char*> macs;
        // Clear, ping and the interface choice need no selection. Two rows add host data, name,
        // location, netmask and gateway. Detail and IP need exactly one row, and reboot also needs
        // that row's record to have its reboot flag set.
        const char* buttons;
    } cases[] = {
        {"none", {}, "11100000000"},
        {"both", {"00:50:C2:00:00:61", "00:50:C2:00:00:62"}, "11111111000"},
        {"one that reboots", {"00:50:C2:00:00:61"}, "11111111111"},
        {"one that does not", {"00:50:C2:00:00:62"}, "11111111110"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fill leaves one row selected, and the previous case leaves its own rows, so the
        // "none" case and the single-row cases depend on this reset.
        dlg.replyTable->clearSelection();
        // Select without Clear adds to what is already selected, so the second MAC of the "both"
        // case does not drop the first.
        for (const char* m : c.macs)
            dlg.replyTable->selectionModel()->select(dlg.replyTable->model()->index(row_of_mac(dlg, m), 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(state(), c.buttons);
    }
}

TEST(ManageDialog, FollowsTheCacheAndNeverAddsADroppedRecord)
{
    tcKpLocatorClient cache;
    tsDevInfo a = rec("a", 0x71, 0), b = rec("b", 0x72, 0);
    cache.recv_dev_info(0x7F003F71u, a, 0);
    tcKpLocatorManageDlg dlg(nullptr, &cache);
    dlg.init();
    ASSERT_TRUE(spin_until([&] { return dlg.replyTable->rowCount() == 1; }));

    // A signal about a pair the cache no longer holds adds nothing.
    dlg.slot_add_dev_info(0x7F003F72u, b.get_crc());
    EXPECT_EQ(dlg.replyTable->rowCount(), 1);
    // From the receive thread the signals are queued: by the time the replacement arrives, the
    // new record has been withdrawn as well. No row may stand for it.
    tsDevInfo gone = rec("gone", 0x71, 0);
    std::thread rx(
        [&]
        {
            // The replacement names the old CRC and the withdrawal names the new one, so the cache
            // ends up empty while signals for both changes still wait for the dialog.
            cache.recv_dev_info(0x7F003F71u, gone, a.get_crc());
            cache.recv_dev_del(0x7F003F71u, gone.get_crc());
        });
    // Joining before the event loop runs again is what forces the order: both cache changes are
    // complete before the dialog handles the first queued signal. Spinning first could let the
    // dialog see the record while it was still held.
    rx.join();
    ASSERT_TRUE(spin_until([&] { return dlg.replyTable->rowCount() == 0; }));
    EXPECT_TRUE(dlg.records.empty());
    EXPECT_EQ(cache.get_dev_infos().size(), 0);

    std::thread rx2(
        [&]
        {
            // The cache is empty again, so both records come in as new ones with 0 as the replaced
            // CRC. This also shows that the dialog still follows after losing its last row.
            cache.recv_dev_info(0x7F003F71u, a, 0);
            cache.recv_dev_info(0x7F003F72u, b, 0);
        });
    rx2.join();
    ASSERT_TRUE(spin_until([&] { return dlg.replyTable->rowCount() == 2; }));
    tsDevInfo a2 = rec("a2", 0x71, 0);
    cache.recv_dev_info(0x7F003F71u, a2, a.get_crc());
    ASSERT_TRUE(spin_until([&] { return cell(dlg, row_of_mac(dlg, "00:50:C2:00:00:71"), 6) == "a2"; }));
    EXPECT_EQ(dlg.records[0].info.get_crc(), a2.get_crc()); // replaced in place

    QTest::mouseClick(dlg.clearButton, Qt::LeftButton);
    EXPECT_EQ(dlg.replyTable->rowCount(), 0);
    EXPECT_EQ(dlg.detailsTable->rowCount(), 0);
    // The button empties the cache itself and not just the view.
    EXPECT_EQ(cache.get_dev_infos().size(), 0);
}

TEST(ManageDialog, SelectNicStoresTheAddress)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    tcAppIni ini(tmp.filePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML);
    ini.set_string("NETWORK", "nic_addr", "127.0.0.1");
    // The global points at a local object, so it has to be reset before the test returns.
    g_app_ini = &ini;
    g_nic_list_hook = [](std::vector<tsNicAdapter>* out)
    {
        tsNicAdapter lo, eth;
        lo.name = "lo";
        lo.description = "lo";
        lo.addrs.push_back({"127.0.0.1", "255.0.0.0"});
        eth.name = "eth7";
        eth.description = "Wired";
        eth.addrs.push_back({"10.1.1.5", "255.255.255.0"});
        out->push_back(lo);
        out->push_back(eth);
        return true;
    };
    tcKpLocatorClient cache;
    tcKpLocatorManageDlg dlg(nullptr, &cache);
    dlg.init();
    EXPECT_EQ(dlg.addressLabel->text().toStdString(), "127.0.0.1");

    struct Case
    {
        int pick;
        bool accept_setup;
        const char* stored;
        const char* hint;
        size_t warnings;
    } cases[] = {
        {0, true, "127.0.0.1", "", 0},                                    // same interface
        {1, false, "127.0.0.1", "", 0},                                   // Cancel in the setup
        {1, true, "10.1.1.5", "<font color='red'>Restart App</font>", 1}, // another one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pick);
        MsgBoxes boxes;
        // This hook is entered twice per click. The first call gets the setup dialog, and clicking
        // its setNicButton opens the adapter list, which enters the hook again and takes the
        // branch above before the setup is accepted or cancelled.
        g_dialog_exec_hook = [&](QDialog* d)
        {
            if (auto* nic = qobject_cast<tcNICSelectDlg*>(d))
            {
                EXPECT_EQ(nic->cbNICSelect->count(), 2);
                nic->cbNICSelect->setCurrentIndex(c.pick);
                QTest::mouseClick(nic->pbNICOK, Qt::LeftButton);
                return nic->result();
            }
            auto* setup = qobject_cast<tcNetConfigDlg*>(d);
            EXPECT_NE(setup, nullptr);
            QTest::mouseClick(setup->setNicButton, Qt::LeftButton);
            QTest::mouseClick(c.accept_setup ? setup->okButton : setup->cancelButton, Qt::LeftButton);
            return setup->result();
        };
        QTest::mouseClick(dlg.selectNicButton, Qt::LeftButton);
        // The hook refers to the loop's locals, so it must not outlive this pass.
        g_dialog_exec_hook = nullptr;
        EXPECT_EQ(ini.get_qstring("NETWORK", "nic_addr", "").toStdString(), c.stored);
        EXPECT_EQ(dlg.addressLabel->text().toStdString(), c.stored);
        EXPECT_EQ(dlg.hintLabel->text().toStdString(), c.hint);
        EXPECT_EQ(boxes.calls.size(), c.warnings);
        if (c.warnings)
        {
            EXPECT_EQ(boxes.last_text(),
                      "You have changed:\n    The network interface designated for the ORVN "
                      "network.\n\nYou must re-start the application for these changes to take "
                      "effect.");
        }
    }
    // Both globals are cleared so that later tests neither see the two fixed adapters nor use the
    // destroyed ini object.
    g_nic_list_hook = nullptr;
    g_app_ini = nullptr;
}

TEST(NetConfigDialog, ShowsTheStoredAddress)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    tcAppIni ini(tmp.filePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML);
    g_app_ini = &ini;
    for (auto c : std::vector<std::pair<const char*, const char*>>{
             {"255.255.255.255", "ANY NIC"}, {"", ""}, {"192.168.4.4", "192.168.4.4"}})
    {
        ini.set_string("NETWORK", "nic_addr", c.first);
        tcNetConfigDlg dlg(nullptr);
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Network Setup");
        EXPECT_EQ(dlg.addressLabel->text().toStdString(), c.second);
        EXPECT_TRUE(dlg.okButton->isDefault());
    }
    g_app_ini = nullptr;
}
