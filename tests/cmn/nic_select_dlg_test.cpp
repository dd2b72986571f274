// The adapter selection dialog over adapter lists given by the test, and over the system's.
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/qt/tc_nic_select_dlg.h"

#include <QComboBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

// Builds one list entry. The MAC differs between entries only in its last byte, so a test can tell
// from mac[5] which adapter was returned.
tsNicAdapter adapter(const char* name, const char* desc, std::vector<tsNicAdapter::tsAddr> addrs, u8 mac_last)
{
    tsNicAdapter a;
    a.name = name;
    a.description = desc;
    a.addrs = addrs;
    u8 mac[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, mac_last};
    memcpy(a.mac, mac, 6);
    return a;
}

class NicSelectTest : public ::testing::Test
{
protected:
    // Replaces the three outside dependencies of the dialog: the system's adapter list, message
    // boxes and the modal loop. The lambdas capture the fixture, so each call leaves its trace in
    // the members below.
    void SetUp() override
    {
        g_nic_list_hook = [this](std::vector<tsNicAdapter>* out)
        {
            lists++;
            // lists is counted before the check, so fail_from is the number of listings that still
            // succeed: 0 fails the first one, 1 lets the first pass and fails the second, and -1
            // never fails.
            if (fail_from >= 0 && lists > fail_from) return false;
            *out = adapters;
            return true;
        };
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            boxes.push_back(c.text.toStdString());
            return QMessageBox::Ok;
        };
        // Stands in for the user: it records what the open dialog shows, then clicks a real button
        // so that the dialog's own handlers run, and hands back the result they set.
        g_dialog_exec_hook = [this](QDialog* d)
        {
            execs++;
            auto* n = qobject_cast<tcNICSelectDlg*>(d);
            shown_items.clear();
            for (int i = 0; i < n->cbNICSelect->count(); i++)
                shown_items.push_back(n->cbNICSelect->itemText(i).toStdString() + "=" +
                                      n->cbNICSelect->itemData(i, Qt::UserRole).toString().toStdString());
            // Must be read before setCurrentIndex below, or it would give the test's pick instead
            // of the dialog's own preselection.
            selected_at_open = n->cbNICSelect->currentIndex();
            // A negative pick cancels; any other value is the row to choose before pressing OK.
            if (pick < 0)
            {
                QTest::mouseClick(n->pbNICCancel, Qt::LeftButton);
            }
            else
            {
                n->cbNICSelect->setCurrentIndex(pick);
                QTest::mouseClick(n->pbNICOK, Qt::LeftButton);
            }
            return n->result();
        };
    }
    void TearDown() override
    {
        // The hooks are globals holding a captured this. They must be emptied before the fixture
        // is destroyed, or a later dialog would call into a dead object.
        g_nic_list_hook = nullptr;
        g_msg_box_hook = nullptr;
        g_dialog_exec_hook = nullptr;
    }

    std::vector<tsNicAdapter> adapters;
    int lists = 0, fail_from = -1, execs = 0, pick = 0, selected_at_open = -1;
    std::vector<std::string> boxes, shown_items;
};

} // namespace

TEST_F(NicSelectTest, ListsUsableAdaptersAndTakesTheChosenOne)
{
    adapters = {adapter("eth0", "Wired", {{"10.0.0.2", "255.0.0.0"}, {"10.0.0.3", "255.0.0.0"}}, 1),
                adapter("eth1", "Unplugged", {{"0.0.0.0", "0.0.0.0"}}, 2), adapter("wl0", "Radio", {}, 3),
                adapter("eth2", "Bcast", {{"255.255.255.255", "0.0.0.0"}}, 4),
                adapter("eth3", "Second", {{"192.168.7.9", "255.255.255.0"}}, 5)};
    // The pick counts rows of the filtered list. Row 1 is eth3, the fifth adapter, so the dialog
    // must map the row back to the right adapter and not use it as an index into the full list.
    pick = 1;
    tcNICSelectDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Network Interfaces");
    EXPECT_EQ(dlg.ShowNetworkAdapters(false), QDialog::Accepted); // two usable: always asked
    EXPECT_EQ(dlg.valid_count, 2);
    EXPECT_EQ(shown_items,
              (std::vector<std::string>{"Wired [10.0.0.2]=10.0.0.2", "Second [192.168.7.9]=192.168.7.9"}));
    EXPECT_EQ(selected_at_open, 0);
    tsNicInfo n = dlg.get_nic_info();
    EXPECT_EQ(n.name, "eth3");
    EXPECT_EQ(n.description, "Second");
    EXPECT_EQ(n.ip, "192.168.7.9");
    EXPECT_EQ(n.netmask, "255.255.255.0");
    EXPECT_EQ(n.mac[5], 5);
    EXPECT_TRUE(boxes.empty());

    // A second listing counts afresh: one usable adapter now, so it is taken without asking.
    adapters = {adapter("eth9", "Only", {{"10.9.9.9", "255.255.0.0"}}, 9)};
    // The hook only adds to execs, so it is cleared to show that the second call opens nothing.
    execs = 0;
    // Without a question the result is 0 although an adapter was taken. A caller can't read 0 as
    // failure; valid_count and get_nic_info() tell the cases apart.
    EXPECT_EQ(dlg.ShowNetworkAdapters(false), 0);
    EXPECT_EQ(execs, 0);
    EXPECT_EQ(dlg.valid_count, 1);
    EXPECT_EQ(dlg.get_nic_info().name, "eth9");
    EXPECT_EQ(dlg.get_nic_info().netmask, "255.255.0.0");
}

TEST_F(NicSelectTest, OneAdapterAndFailures)
{
    // One call of ShowNetworkAdapters per row. A null box means that no message may appear, and ip
    // is what get_nic_info() must hold afterwards.
    struct Case
    {
        const char* what;
        std::vector<tsNicAdapter> list;
        bool always_ask;
        int fail_from;
        int result;
        int execs;
        const char* box;
        const char* ip;
    } cases[] = {
        {"one, not asked",
         {adapter("eth0", "Wired", {{"10.0.0.2", "255.0.0.0"}}, 1)},
         false,
         -1,
         0,
         0,
         nullptr,
         "10.0.0.2"},
        {"one, always asked",
         {adapter("eth0", "Wired", {{"10.0.0.2", "255.0.0.0"}}, 1)},
         true,
         -1,
         QDialog::Accepted,
         1,
         nullptr,
         "10.0.0.2"},
        {"no list",
         {},
         true,
         0,
         0,
         0,
         "No Adapters Found! Please check if Network hardware is installed.",
         ""},
        {"none usable",
         {adapter("eth1", "Unplugged", {{"0.0.0.0", "0.0.0.0"}}, 2)},
         true,
         -1,
         0,
         0,
         "No valid adapter Found. Check Network Adapter Configuration",
         ""},
        {"list gone at Okay",
         {adapter("eth0", "Wired", {{"10.0.0.2", "255.0.0.0"}}, 1)},
         true,
         1,
         QDialog::Accepted,
         1,
         "Failed to Retrieve Network Adapter Details",
         "10.0.0.2"},
        {"list gone at Okay, second picked",
         {adapter("eth0", "Wired", {{"10.0.0.2", "255.0.0.0"}}, 1),
          adapter("eth1", "B", {{"10.0.0.7", "255.0.0.0"}}, 2)},
         true,
         1,
         QDialog::Accepted,
         1,
         "Failed to Retrieve Network Adapter Details",
         "10.0.0.7"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        adapters = c.list;
        fail_from = c.fail_from;
        // fail_from is compared with the running count in lists, so the count must restart for
        // each row.
        lists = execs = 0;
        boxes.clear();
        pick = c.list.size() > 1 ? 1 : 0;
        tcNICSelectDlg dlg(nullptr);
        EXPECT_EQ(dlg.ShowNetworkAdapters(c.always_ask), c.result);
        EXPECT_EQ(execs, c.execs);
        EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
        // EXPECT_EQ on the size does not stop the test, so the emptiness check guards boxes[0].
        if (c.box && !boxes.empty())
        {
            EXPECT_EQ(boxes[0], c.box);
        }
        // In the two rows where the second listing fails, the call still returns Accepted and the
        // chosen row's address is kept, even though a message was shown.
        EXPECT_EQ(dlg.get_nic_info().ip, c.ip);
    }
}

// Uses no fixture, so no list hook is set and the adapters come from the system.
TEST(NicList, SystemAdaptersIncludeLoopback)
{
    std::vector<tsNicAdapter> list;
    ASSERT_TRUE(nic_list_adapters(&list));
    bool lo = false;
    for (const tsNicAdapter& a : list)
        for (const tsNicAdapter::tsAddr& addr : a.addrs)
            if (addr.ip == "127.0.0.1")
            {
                lo = true;
                EXPECT_EQ(addr.netmask, "255.0.0.0");
            }
    EXPECT_TRUE(lo);
}
