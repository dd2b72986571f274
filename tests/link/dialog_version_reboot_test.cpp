// The version dialog fed by the simulated processor's VERSION_MSG, and the reboot dialog's
// confirmation and frame.
#include "dialog_fixture.h"

#include "link/tc_device_reboot_dlg.h"
#include "link/tc_device_version_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace
{

// The flags are kept apart from the texts because a hidden label can still hold text.
struct Shown
{
    std::string version, text1, boot, text2, text3, mac;
    bool boot_shown, text2_shown, text3_shown;
};

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// dialog is not on screen, as in the test that never shows it.
Shown shown(const tcDeviceVersionDlg& d)
{
    return Shown{d.versionLabel->text().toStdString(),
                 d.text1Label->text().toStdString(),
                 d.bootLabel->text().toStdString(),
                 d.text2Label->text().toStdString(),
                 d.text3Label->text().toStdString(),
                 d.macLabel->text().toStdString(),
                 !d.bootLabel->isHidden(),
                 !d.text2Label->isHidden(),
                 !d.text3Label->isHidden()};
}

} // namespace

TEST(VersionDialog, ShowsWhatTheProcessorReports)
{
    struct Case
    {
        kxsim::Version v;
        const char* version;
        const char* boot; // null: hidden
        bool text2, text3;
    };
    // Boot 0.1 with word 0x1234 and item 0xAB gives "0.1 - 001234 - 00AB": hex padded to six and
    // to four digits. The empty text2 must hide its label.
    kxsim::Version a;
    a.major = 3;
    a.minor = 14;
    a.build = 159;
    a.text1 = "KX48 MAIN";
    a.text2 = "";
    a.text3 = "DSP 7";
    a.boot_major = 0;
    a.boot_minor = 1;
    a.boot_word = 0x1234;
    a.boot_item = 0xAB;
    // The boot fields, minor and build keep their defaults, which show as a hidden boot line and
    // "1.0.0".
    kxsim::Version b;
    b.major = 1;
    b.text1 = std::string(40, 'x'); // cut to 32 on the wire
    b.text2 = "second";
    b.text3 = "";
    Case cases[] = {
        {a, "Version: 3.14.159", "Bootloader: 0.1 - 001234 - 00AB", false, true},
        {b, "Version: 1.0.0", nullptr, true, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::string addr = "127.0.63." + std::to_string(10 + n++);
        SimLink link(addr.c_str());
        link.sim->set_version(c.v);
        u8 mac[6] = {0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xEF};
        link.sim->set_mac(mac);
        ASSERT_TRUE(link.connect());
        ASSERT_TRUE(link.sim->send_macaddr());
        // The address must have reached the host before the dialog runs, since the MAC line is
        // compared at the end. The last byte, 0xEF, marks its arrival.
        ASSERT_TRUE(spin_until(
            [&]
            {
                u8 m[6];
                link.host.get_dev_macaddr(m);
                return m[5] == 0xEF;
            }));
        Shown before, after;
        int result = -1;
        // Takes the place of the modal loop. The first snapshot is taken before any events run
        // here, so it still has the querying text; the reply is handled inside spin_until, and the
        // second snapshot shows the result.
        g_dialog_exec_hook = [&](QDialog* d)
        {
            auto* v = qobject_cast<tcDeviceVersionDlg*>(d);
            EXPECT_NE(v, nullptr);
            before = shown(*v);
            EXPECT_TRUE(spin_until([&] { return !v->versionLabel->text().isEmpty(); }));
            after = shown(*v);
            QTest::mouseClick(v->closeButton, Qt::LeftButton);
            return result = v->result();
        };
        tcDeviceVersionDlg::run(&link.host, nullptr);
        g_dialog_exec_hook = nullptr;
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(before.text1, "Querying version info...");
        // Opening the dialog must send exactly one request, with none repeated while it waits.
        EXPECT_EQ(link.sim->frames(kxsim::kMsgVersionReq).size(), 1u);
        EXPECT_EQ(after.version, c.version);
        // substr leaves shorter texts whole and cuts the 40 x's to the 32 that fit on the wire.
        EXPECT_EQ(after.text1, c.v.text1.substr(0, 32));
        EXPECT_EQ(after.boot_shown, c.boot != nullptr);
        if (c.boot)
        {
            EXPECT_EQ(after.boot, c.boot);
        }
        EXPECT_EQ(after.text2_shown, c.text2);
        EXPECT_EQ(after.text3_shown, c.text3);
        if (c.text3)
        {
            EXPECT_EQ(after.text3, c.v.text3);
        }
        EXPECT_EQ(after.mac, "MAC Address: 00:1A:2B:C3:D4:EF");
    }
}

TEST(VersionDialog, ShortMessageAndClearedData)
{
    SimLink link("127.0.63.12");
    ASSERT_TRUE(link.connect());
    tcDeviceVersionDlg dlg(nullptr, &link.host);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Processor Version");
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dlg.guiVersionLabel->text().toStdString(), "Gui Version: 1.2.19");
    // A VERSION_MSG of 12 bytes: numbers only.
    ASSERT_TRUE(link.sim->send_frame(kxsim::kMsgVersion, {2, 0, 5, 0, 9, 0}));
    // The 2, 5 and 9 of the payload become the three parts of the version.
    ASSERT_TRUE(spin_until([&] { return dlg.versionLabel->text() == "Version: 2.5.9"; }));
    Shown s = shown(dlg);
    EXPECT_EQ(s.text1, "");
    // The short message carries no texts and no boot data, so those labels are hidden and not left
    // with stale content.
    EXPECT_FALSE(s.boot_shown || s.text2_shown || s.text3_shown);
    // This test never calls send_macaddr, so the address is still all zeros.
    EXPECT_EQ(s.mac, "MAC Address: 00:00:00:00:00:00");

    link.sim->set_version(kxsim::Version());
    ASSERT_TRUE(link.sim->send_version());
    // A default Version reads 1.0.0, which differs from the 2.5.9 shown before, so the wait cannot
    // end on the old text.
    ASSERT_TRUE(spin_until([&] { return dlg.versionLabel->text() == "Version: 1.0.0"; }));
    link.host.clear_dev_info(); // what a connection status change does
    // The open dialog follows the cleared data without a new message from the processor.
    ASSERT_TRUE(spin_until([&] { return dlg.versionLabel->text() == "Version: 0.0.0"; }));
    EXPECT_EQ(dlg.text1Label->text().toStdString(), "");
}

TEST(VersionDialog, OffLineIsRefused)
{
    SimLink link("127.0.63.13");
    ASSERT_TRUE(link.connect());
    // The connection stays up and just the host's state changes, so the refusal must come from
    // that state and not from a failed send.
    link.host.conn_state = tcLinkDialogHost::STATE_OFFLINE;
    MsgBoxes boxes;
    bool ran = false;
    // Reaching this hook at all would mean that the dialog was opened; the 0 it returns equals
    // QDialog::Rejected.
    g_dialog_exec_hook = [&](QDialog*)
    {
        ran = true;
        return 0;
    };
    tcDeviceVersionDlg::run(&link.host, nullptr);
    g_dialog_exec_hook = nullptr;
    EXPECT_FALSE(ran);
    ASSERT_EQ(boxes.titles(), std::vector<std::string>{"KX48 Version"});
    EXPECT_EQ(boxes.last_text(), "You must be online to perform this action.");
    // The link could still carry a request, so its absence shows that none was sent.
    EXPECT_FALSE(link.sim->wait_for_frame(kxsim::kMsgVersionReq, 200).has_value());
}

TEST(RebootDialog, OnlyYesSendsTheReboot)
{
    struct Case
    {
        const char* button; // null: the window is closed
        int result;
        bool sent;
    } cases[] = {
        {"yesButton", QDialog::Accepted, true},     {"noButton", QDialog::Rejected, false},
        {"cancelButton", QDialog::Rejected, false}, {"okButton", QDialog::Rejected, false},
        {nullptr, QDialog::Rejected, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button ? c.button : "close");
        std::string addr = "127.0.63." + std::to_string(20 + n++);
        SimLink link(addr.c_str());
        ASSERT_TRUE(link.connect());
        tcDeviceRebootDlg dlg(nullptr);
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Reboot Device");
        EXPECT_EQ(dlg.label->text().toStdString(),
                  "Warning!! Rebooting causes the processor to go off the air for several seconds.\n\n"
                  "Are you sure you want to reboot the processor?");
        // With No as the default button, pressing Enter does not reboot the processor.
        EXPECT_TRUE(dlg.noButton->isDefault());
        EXPECT_TRUE(dlg.okButton->isHidden() && dlg.cancelButton->isHidden());
        EXPECT_FALSE(dlg.yesButton->isHidden() || dlg.noButton->isHidden());
        // show() does not start a nested loop as exec() would, so the result can be read right
        // after the click or close.
        dlg.show();
        if (c.button)
            dlg.findChild<QPushButton*>(c.button)->click();
        else
            dlg.close();
        EXPECT_EQ(dlg.result(), c.result);
        if (c.sent)
        {
            auto f = link.sim->wait_for_frame(kxsim::kMsgReboot, 3000);
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->length(), 6);
            // The frame may be recorded before the simulator has acted on it, so the counter is
            // polled and not read once.
            EXPECT_TRUE(spin_until([&] { return link.sim->reboot_requests() == 1; }));
        }
        else
        {
            // Nothing is expected here, so the full 150 ms pass in each of the four cases that do
            // not send.
            EXPECT_FALSE(link.sim->wait_for_frame(kxsim::kMsgReboot, 150).has_value());
        }
    }
}

TEST(RebootDialog, YesWithoutInterfaceClosesAccepted)
{
    // Relies on SimLink's destructor having reset the global after earlier tests; with an
    // interface left over, this would not be the case under test.
    ASSERT_EQ(g_kp_iface, nullptr);
    tcDeviceRebootDlg dlg(nullptr);
    QTest::mouseClick(dlg.yesButton, Qt::LeftButton);
    // Yes closes the dialog as accepted even when there is no interface to send the reboot
    // through.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
