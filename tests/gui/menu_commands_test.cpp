// The popup menu and the window's own commands, driven from the menu's actions: entries, order,
// separators and check states; About, Exit, device choice, version, upgrades, reboot, the file
// paths window and the locked surface's right click. Processors are simulated over loopback
// (port 55905, one 127.0.86.x address per processor).
#include "shell_fixture.h"

#include "cmn/util/tc_app_ini.h"
#include "cmn/util/tc_crc.h"
#include "gui/tc_gui_lock_check_dlg.h"
#include "gui/tc_splash.h"
#include "link/tc_device_list.h"
#include "link/tc_device_reboot_dlg.h"
#include "link/tc_device_rec.h"
#include "link/tc_device_version_dlg.h"
#include "link/tc_devices_dlg.h"
#include "link/tc_file_downloader.h"
#include "link/tc_kp_iface.h"
#include "link/tc_kp_locator_client.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "pages/tc_kp8_bench.h"

#include "kx_sim.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

namespace
{
// Entries of a menu: "-" for a separator, "[ ]" or "[x]" after a checkable entry.
QStringList entries(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
    {
        if (a->isSeparator())
            out << "-";
        else
            out << a->text() + (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "");
    }
    return out;
}

// value(i) gives null for an index outside the list, so the action is tested before operator[] is
// used. The result is also null for an action that has no submenu.
QMenu* submenu(tcKpWidget* w, int i)
{
    return w->popup_menu->actions().value(i) ? w->popup_menu->actions()[i]->menu() : nullptr;
}

// Each command slot the menu can reach records its name instead of acting.
class WiredWindow : public KP8Widget
{
public:
    // Names in the order the slots ran, so a test can see a wrong slot as well as one that ran
    // twice.
    QStringList calls;
    void slot_about() override { calls << "about"; }
    void slot_choose_skin() override { calls << "choose_skin"; }
    void slot_exitMenu() override { calls << "exit"; }
    void slot_device_dlg() override { calls << "device"; }
    void slot_menu_on_line() override { calls << "on_line"; }
    void slot_password_dlg() override { calls << "password"; }
    void slot_fppasswd_dlg() override { calls << "fppasswd"; }
    void slot_version_dlg() override { calls << "version"; }
    void slot_swup_dlg() override { calls << "swup"; }
    void slot_lbn_dlg() override { calls << "lbn"; }
    void slot_reboot_dlg() override { calls << "reboot"; }
    void slot_pset_take() override { calls << "take"; }
    void slot_pset_save() override { calls << "save"; }
    void slot_preset_dlg() override { calls << "library"; }
};

// The file paths window over a list the test gives (none: the window's own).
class PathsWindow : public KP8Widget
{
public:
    // No value and an empty list differ: without a value the window's own paths are used, while an
    // empty list means a window with no paths at all.
    std::optional<QStringList> paths;
    QStringList folder_paths() override { return paths ? *paths : KP8Widget::folder_paths(); }
};

class MenuTest : public ShellTest
{
protected:
    // Held by pointer, so the address start_sim() returns stays valid when more simulators are
    // added to the map.
    std::map<std::string, std::unique_ptr<kxsim::Simulator>> sims;
    std::unique_ptr<KP8Widget> w;
    tcKpLocatorClient locator; // never started: the devices dialog sends nothing on the network

    void SetUp() override
    {
        ShellTest::SetUp();
        record_dialogs();
    }

    // The window is closed and deleted while its simulators still run, and only then are they
    // stopped. The base fixture is taken down last, as the window was set up inside it.
    void TearDown() override
    {
        if (w) w->close();
        w.reset();
        for (auto& s : sims)
            s.second->stop();
        // The hook may refer to locals of the test body, which has ended by now.
        g_open_file_hook = nullptr;
        ShellTest::TearDown();
    }

    // A processor with presets in its first demo_presets slots (none: it is offered the factory
    // presets at login).
    kxsim::Simulator* start_sim(const char* address, int demo_presets = 0)
    {
        kxsim::Config c;
        c.address = address;
        c.port = kxsim::kDefaultPort;
        c.meter_interval_ms = 0;
        c.demo_presets = demo_presets;
        auto& s = sims[address];
        s.reset(new kxsim::Simulator(c));
        // An expectation, because gtest's ASSERT macros can only be used in functions that return
        // void. The same holds for open() below.
        EXPECT_TRUE(s->start()) << address;
        return s.get();
    }

    // Device records (name, address) in the maps folder, the ini, then the window.
    template <class W = KP8Widget>
    W* open(const QList<QPair<QString, QString>>& devices, const QString& current, bool online)
    {
        // The folder has to exist before the records are saved into it.
        QDir().mkpath(data_dir() + "/maps");
        {
            QDir maps(data_dir() + "/maps");
            // save_ip() needs a maps folder before any window has set one up, so a local QDir is
            // lent to the global and taken back before it goes out of scope.
            g_maps_dir = &maps;
            for (const auto& d : devices)
            {
                tcDeviceRec rec(d.first.toUtf8().constData());
                rec.ip = tcString(d.second.toUtf8().constData());
                rec.save_ip();
            }
            g_maps_dir = nullptr;
        }
        // Written before the window is set up, so that it starts from these values: open(...,
        // "Alpha", true) gives ONLINE="1" and name="Alpha". The name goes in unescaped, so it must
        // not hold XML markup characters.
        EXPECT_TRUE(write_bytes(data_dir() + "/kx48pro.ini",
                                QString("<INI><OPTIONS ONLINE=\"%1\"/><DEVICE name=\"%2\"/></INI>")
                                    .arg(online ? 1 : 0)
                                    .arg(current)
                                    .toUtf8()));
        W* win = new W;
        // The fixture owns the window from here on, so TearDown() closes it even if the test stops
        // early.
        w.reset(win);
        win->command_line = args();
        win->device_locator = &locator;
        win->setup();
        tcKpWidget::publish(win);
        QCoreApplication::processEvents(); // the queued start-up connect
        return win;
    }

    // Waits for the window's connection to reach state 3, running the event loop meanwhile, and
    // returns as soon as it does. It starts nothing itself and does not tell which processor is
    // connected.
    bool online(int ms = 6000)
    {
        return QTest::qWaitFor([&] { return w->conn_state == 3; }, ms);
    }

    QString ini_string(const char* section, const char* key)
    {
        char buf[100];
        g_app_ini->get_string(section, key, "", buf, sizeof buf);
        return buf;
    }

    // Titles in the order the boxes came up, so one comparison checks their number, order and
    // identity.
    QStringList box_titles() const
    {
        QStringList t;
        for (const tsMsgBoxCall& c : boxes)
            t << c.title;
        return t;
    }
};

TEST_F(MenuTest, SubmenusEntriesSeparatorsAndChecks)
{
    struct Case
    {
        bool loader;
        bool online;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(c.loader);
        // Removed first, so the case without the loader does not depend on what an earlier run
        // left in the folder.
        QFile::remove(app.path() + "/lbn_loader.exe");
        if (c.loader)
        {
            ASSERT_TRUE(write_bytes(app.path() + "/lbn_loader.exe", "x"));
        }
        // There is no record named "Nowhere" and no simulator, so the on-line case tests the flag
        // and its check mark without a connection.
        open({}, "Nowhere", c.online);

        QStringList titles;
        for (QAction* a : w->popup_menu->actions())
            titles << a->text();
        EXPECT_EQ(titles, (QStringList{"File", "Hardware", "Presets"}));
        EXPECT_EQ(entries(submenu(w.get(), 0)),
                  (QStringList{"About...", "-", "Choose Skin...", "-", "Exit"}));
        // Only two things vary between the cases: the mark on the on-line entry, and the front
        // panel entry, which is there only when lbn_loader.exe lies in the application folder.
        QStringList hw{"Devices...",
                       "-",
                       QString("On-Line Mode...") + (c.online ? " [x]" : " [ ]"),
                       "-",
                       "Login Password...",
                       "Front Panel Password...",
                       "-",
                       "Version...",
                       "-",
                       "Update Co-Processor..."};
        if (c.loader) hw << "Update Front Panel...";
        hw << "-"
           << "Reboot...";
        EXPECT_EQ(entries(submenu(w.get(), 1)), hw);
        EXPECT_EQ(entries(submenu(w.get(), 2)), (QStringList{"Take...", "Save...", "Library..."}));
        // No entry in the submenus may carry a keyboard shortcut.
        for (QAction* top : w->popup_menu->actions())
            for (QAction* a : top->menu()->actions())
                EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        EXPECT_TRUE(menu_entry(w.get(), "Reboot...")->isEnabled());

        // The on-line entry follows the flag both ways, and the choice is stored.
        QAction* on_line = menu_entry(w.get(), "On-Line Mode...");
        // Triggered twice, so both directions are seen in each case and the window ends with the
        // flag it started with.
        on_line->trigger();
        EXPECT_EQ(on_line->isChecked(), !c.online);
        EXPECT_EQ(w->online_flag, !c.online);
        // The default of -1 tells a missing entry apart from a stored 0.
        EXPECT_EQ(g_app_ini->get_int("OPTIONS", "ONLINE", -1), c.online ? 0 : 1);
        on_line->trigger();
        EXPECT_EQ(on_line->isChecked(), c.online);
        EXPECT_EQ(w->online_flag, c.online);
        // The window is dropped before the next round, because open() builds the new one before it
        // releases the old, and two windows would otherwise share the program's globals for a
        // while.
        w->close();
        w.reset();
    }
}

TEST_F(MenuTest, EveryEntryCallsItsCommand)
{
    // Without this file the menu has no "Update Front Panel..." entry and that row of the table
    // would fail. It must be there before the window is opened.
    ASSERT_TRUE(write_bytes(app.path() + "/lbn_loader.exe", "x"));
    WiredWindow* win = open<WiredWindow>({}, "Nowhere", false);
    const std::vector<std::pair<const char*, const char*>> table = {
        {"About...", "about"},
        {"Choose Skin...", "choose_skin"},
        {"Exit", "exit"},
        {"Devices...", "device"},
        {"On-Line Mode...", "on_line"},
        {"Login Password...", "password"},
        {"Front Panel Password...", "fppasswd"},
        {"Version...", "version"},
        {"Update Co-Processor...", "swup"},
        {"Update Front Panel...", "lbn"},
        {"Reboot...", "reboot"},
        {"Take...", "take"},
        {"Save...", "save"},
        {"Library...", "library"},
    };
    for (const auto& row : table)
    {
        // Emptied for each row, so the comparison below demands exactly one call, and the right
        // one.
        win->calls.clear();
        QAction* a = menu_entry(win, row.first);
        ASSERT_NE(a, nullptr) << row.first;
        a->trigger();
        EXPECT_EQ(win->calls, QStringList{row.second}) << row.first;
    }
}

TEST_F(MenuTest, AboutShowsASplashThatTheNextAboutReplaces)
{
    open({}, "Nowhere", false);
    menu_entry(w.get(), "About...")->trigger();
    // A QPointer becomes null when its object is deleted, which lets the test see the end of a
    // splash it does not own.
    QPointer<tcSplash> first = w->about_splash;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->pixmap().isNull());
    menu_entry(w.get(), "About...")->trigger();
    // No events are processed between the trigger and this check, so the command itself has to
    // delete the old splash; a deferred deletion would still be pending here.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(w->about_splash, nullptr);
    EXPECT_TRUE(w->about_splash->isVisible());
}

TEST_F(MenuTest, ExitClosesTheWindow)
{
    open({}, "Nowhere", false);
    // Shown first, so that being invisible afterwards is the work of the command.
    w->show();
    menu_entry(w.get(), "Exit")->trigger();
    // Exit closes the window but does not delete it, so w can still be asked about its state.
    EXPECT_TRUE(w->is_shut_down());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MenuTest, DeviceChoiceOffLine)
{
    struct Case
    {
        const char* name;
        int choose; // -1: cancelled
        const char* current;
    };
    // The cancelled case shows that the list, the ini and the displayed name all stay with Alpha;
    // the chosen one shows that all three move to Bravo together.
    for (const Case& c : {Case{"cancelled", -1, "Alpha"}, Case{"chosen", 1, "Bravo"}})
    {
        SCOPED_TRACE(c.name);
        open({{"Alpha", "127.0.86.1"}, {"Bravo", "127.0.86.2"}}, "Alpha", false);
        ASSERT_EQ(g_device_list->current()->get_name().to_qstring(), "Alpha");
        on_exec = [&](QDialog* d)
        {
            auto* dd = qobject_cast<tcDevicesDlg*>(d);
            if (!dd || c.choose < 0) return int(QDialog::Rejected);
            // selected_index is a position in g_device_list->records, so it is looked up by name
            // instead of relying on the order in which the records were loaded.
            dd->selected_index = g_device_list->records.indexOf(g_device_list->find_by_name("Bravo"));
            // accept() sets the result without the dialog ever being run, and the hook returns
            // that result as the answer of exec().
            dd->accept();
            return dd->result();
        };
        menu_entry(w.get(), "Devices...")->trigger();
        // Takes the entry out as well, so the next case does not find it in the list.
        EXPECT_EQ(execs.takeFirst(), "tcDevicesDlg");
        EXPECT_EQ(g_device_list->current()->get_name().to_qstring(), c.current);
        EXPECT_EQ(ini_string("DEVICE", "name"), c.current);
        EXPECT_EQ(w->device_text, c.current);
        EXPECT_FALSE(w->online_flag);
        EXPECT_EQ(g_kp_iface, nullptr); // off line: no connection is started
        w->close();
        w.reset();
    }
}

TEST_F(MenuTest, DeviceChoiceOnLineReconnectsToTheNewDevice)
{
    kxsim::Simulator* alpha = start_sim("127.0.86.11");
    kxsim::Simulator* bravo = start_sim("127.0.86.12");
    open({{"Alpha", "127.0.86.11"}, {"Bravo", "127.0.86.12"}}, "Alpha", true);
    ASSERT_TRUE(online());
    ASSERT_TRUE(alpha->logged_in());
    on_exec = [&](QDialog* d)
    {
        auto* dd = qobject_cast<tcDevicesDlg*>(d);
        if (!dd) return int(QDialog::Rejected);
        dd->selected_index = g_device_list->records.indexOf(g_device_list->find_by_name("Bravo"));
        dd->accept();
        return dd->result();
    };
    menu_entry(w.get(), "Devices...")->trigger();
    EXPECT_TRUE(w->online_flag);
    // Alpha's disconnect is awaited before online() is asked, since online() looks only at the
    // state and would also be content with the old connection.
    EXPECT_TRUE(alpha->wait_for_disconnect(3000));
    EXPECT_TRUE(online());
    EXPECT_TRUE(bravo->logged_in());
    EXPECT_EQ(ini_string("DEVICE", "name"), "Bravo");
    EXPECT_EQ(w->device_text, "Bravo");
    // Still the one connection from the start: changing the device must not connect to the old one
    // again.
    EXPECT_EQ(alpha->accept_count(), 1);
}

TEST_F(MenuTest, ProcessorCommandsRefuseOffLine)
{
    open({{"Alpha", "127.0.86.21"}}, "Alpha", false);
    // Each row pairs a menu entry with the title of its refusal box; the text is the same for
    // both.
    for (const auto& row :
         {std::make_pair("Version...", "KX48 Version"), std::make_pair("Update Co-Processor...", "Update")})
    {
        boxes.clear();
        execs.clear();
        menu_entry(w.get(), row.first)->trigger();
        ASSERT_EQ(boxes.size(), 1) << row.first;
        EXPECT_EQ(boxes[0].title, row.second);
        EXPECT_EQ(boxes[0].text, "You must be online to perform this action.");
        // The refusal comes instead of the command's dialog, not on top of it.
        EXPECT_TRUE(execs.isEmpty());
    }
}

TEST_F(MenuTest, VersionAsksTheProcessorAndShowsItsAnswer)
{
    kxsim::Simulator* sim = start_sim("127.0.86.31");
    open({{"Alpha", "127.0.86.31"}}, "Alpha", true);
    ASSERT_TRUE(online());
    // The version from the start-up burst has to be in before the simulator's version is changed.
    // Otherwise the burst itself could deliver 7.3.9, and the test would pass without the command
    // asking for anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->dialog_host->dev_version().major == 1; }, 3000)); // the burst
    kxsim::Version v;
    v.major = 7;
    v.minor = 3;
    v.build = 9;
    sim->set_version(v);
    // Marks the end of the frames received so far, so the search for a version request below skips
    // those from the login.
    const size_t from = sim->frame_count();
    QString shown;
    // The wait happens inside the hook, while the dialog exists: the request has to reach the
    // simulator and the answer has to come back before the label can change.
    on_exec = [&](QDialog* d)
    {
        auto* vd = qobject_cast<tcDeviceVersionDlg*>(d);
        if (!vd) return int(QDialog::Rejected);
        EXPECT_EQ(vd->parentWidget(), w.get());
        (void)QTest::qWaitFor([&] { return vd->versionLabel->text() == "Version: 7.3.9"; }, 3000);
        shown = vd->versionLabel->text();
        return int(QDialog::Accepted);
    };
    menu_entry(w.get(), "Version...")->trigger();
    EXPECT_EQ(execs, QStringList{"tcDeviceVersionDlg"});
    EXPECT_TRUE(sim->wait_for_frame(kxsim::kMsgVersionReq, 1000, from).has_value());
    EXPECT_EQ(shown, "Version: 7.3.9");
}

TEST_F(MenuTest, RebootEntryFollowsTheReportAndTheDialogSendsTheReboot)
{
    kxsim::Simulator* sim = start_sim("127.0.86.41");
    open({{"Alpha", "127.0.86.41"}}, "Alpha", false);
    QAction* reboot = menu_entry(w.get(), "Reboot...");
    QList<bool> states;
    QObject::connect(reboot, &QAction::changed, [&] { states << reboot->isEnabled(); });
    menu_entry(w.get(), "On-Line Mode...")->trigger();
    ASSERT_TRUE(online());
    // Disabled when the connection starts; the start-up burst's report (1) enables it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reboot->isEnabled(); }, 3000));
    // The first change seen must be a disabling. Looking only at the final state would miss it,
    // because the burst enables the entry again.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_FALSE(states.first());
    // The entry is enabled at this point, so 0 goes first; starting with 1 would change nothing
    // and prove nothing.
    for (u32 report : {0u, 1u})
    {
        sim->set_reboot_enable(report);
        ASSERT_TRUE(sim->send_reboot_enable());
        EXPECT_TRUE(QTest::qWaitFor([&] { return reboot->isEnabled() == (report == 1); }, 3000)) << report;
    }

    on_exec = [&](QDialog* d)
    {
        auto* rd = qobject_cast<tcDeviceRebootDlg*>(d);
        if (!rd) return int(QDialog::Rejected);
        EXPECT_EQ(rd->parentWidget(), w.get());
        // Clicking Yes directly sends the request without running the dialog.
        rd->yesButton->click();
        return int(QDialog::Accepted);
    };
    reboot->trigger();
    EXPECT_EQ(execs, QStringList{"tcDeviceRebootDlg"});
    // The request travels over the connection, so the simulator's count is awaited while events
    // are processed. Exactly one is expected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim->reboot_requests() == 1; }, 3000));
}

TEST_F(MenuTest, FirmwareUpgradeSendsTheChosenImage)
{
    kxsim::Simulator* sim = start_sim("127.0.86.51", 1); // no factory presets offer among the boxes
    open({{"Alpha", "127.0.86.51"}}, "Alpha", true);
    ASSERT_TRUE(online());
    QByteArray image("KESTRELTON KX48 UPGRADE\nKPVER: 3.2\nENDHEADER\n");
    // Fills the image up to 2500 bytes after a 45-byte text header. The first filler byte is (45 *
    // 7 + 3) & 0xFF = 318 & 0xFF = 62. As 7 is odd, the pattern runs through all 256 byte values
    // before it repeats, zero included, so a transfer that treated the image as text would show up
    // in the comparison.
    for (int i = image.size(); i < 2500; i++)
        image.append(char((i * 7 + 3) & 0xFF));
    const QString path = home.path() + "/fw.rbn";
    ASSERT_TRUE(write_bytes(path, image));
    // Answers the file chooser with the image's path and checks that the main window is its
    // parent.
    g_open_file_hook = [&](QWidget* parent, const QString&, const QString&, const QString&)
    {
        EXPECT_EQ(parent, w.get());
        return path;
    };
    // The confirmation has to be answered with Yes for the download to go on, the other boxes with
    // Ok. The calls are still added to boxes, which box_titles() reads.
    g_msg_box_hook = [this](const tsMsgBoxCall& c)
    {
        boxes << c;
        return c.title == "Verify Download" ? QMessageBox::Yes : QMessageBox::Ok;
    };
    on_exec = [&](QDialog* d)
    {
        if (!qobject_cast<tcFileDownloader*>(d)) return int(QDialog::Rejected);
        // Limits the run to 20 seconds: a transfer that stalls is rejected, so the test fails
        // instead of hanging. The timer is local to the hook and cannot fire once exec() has
        // returned.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, d, &QDialog::reject);
        guard.start(20000);
        // Unlike the other dialogs here, this one is really run, because the transfer needs an
        // event loop until it is finished.
        return d->exec();
    };
    menu_entry(w.get(), "Update Co-Processor...")->trigger();
    EXPECT_EQ(execs, QStringList{"tcFileDownloader"});
    EXPECT_EQ(box_titles(), (QStringList{"Verify Download", "Download Success"}));
    const std::vector<uint8_t> got = sim->downloaded_data();
    // The whole file must arrive, header included and byte for byte.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()), int(got.size())), image);
    EXPECT_EQ(g_file_downloader, nullptr);
}

TEST_F(MenuTest, FrontPanelUpgradeStartsTheLoader)
{
    ASSERT_TRUE(write_bytes(app.path() + "/lbn_loader.exe", "x"));
    open({{"Alpha", "127.0.86.61"}}, "Alpha", false);
    QStringList started;
    // Records the command instead of starting a process: the program comes first in the list, then
    // its arguments. Returning true reports a successful start.
    w->dialog_host->start_detached = [&](const QString& program, const QStringList& a)
    {
        started << program << a;
        return true;
    };
    menu_entry(w.get(), "Update Front Panel...")->trigger();
    ASSERT_FALSE(started.isEmpty());
    // Canonical paths are compared, so a different spelling of the same folder or a symbolic link
    // does not matter. They are empty for a file that does not exist, so the loader file must be
    // present.
    EXPECT_EQ(QFileInfo(started[0]).canonicalFilePath(),
              QFileInfo(app.path() + "/lbn_loader.exe").canonicalFilePath());
    EXPECT_TRUE(started.contains("-auto"));
}

TEST_F(MenuTest, RightClickOnALockedSurfaceAsksForTheCodeInstead)
{
    open({}, "Nowhere", false);
    ASSERT_NE(w->kp_bench, nullptr);
    const char* code = "4711";
    // The lock keeps the CRC-32 of the code, not its text; 4 is the length of "4711" without the
    // terminating zero.
    w->kp_bench->set_lock(crc_calc(reinterpret_cast<const u8*>(code), 4, CRC_TYPE_32), 0, true);
    // Cancelling the question must leave the surface locked and the menu closed.
    on_exec = [](QDialog*) { return int(QDialog::Rejected); };
    w->context_menu(20, 20);
    EXPECT_EQ(execs, QStringList{"tcGuiLockCheckDlg"});
    EXPECT_FALSE(w->popup_menu->isVisible());
    EXPECT_TRUE(w->kp_bench->is_locked_for(0xFFFFFFFFu));

    // The right code unlocks; the press that asked does not open the menu either.
    on_exec = [&](QDialog* d)
    {
        // Puts the code straight into the dialog in place of typing. The hook only reports
        // acceptance; the unlocking is left to the window.
        if (auto* ld = qobject_cast<tcGuiLockCheckDlg*>(d)) ld->code = code;
        return int(QDialog::Accepted);
    };
    w->context_menu(20, 20);
    EXPECT_FALSE(w->kp_bench->is_locked_for(0xFFFFFFFFu));
    EXPECT_FALSE(w->popup_menu->isVisible());

    // Emptied so that the check after the third press shows it asked for nothing: once unlocked, a
    // right click opens the menu directly.
    execs.clear();
    w->context_menu(20, 20);
    EXPECT_TRUE(execs.isEmpty());
    EXPECT_TRUE(w->popup_menu->isVisible());
    // The popup is still open when context_menu() returns, so the test closes it itself.
    w->popup_menu->hide();
}

TEST_F(MenuTest, FilePathsWindow)
{
    struct Case
    {
        const char* name;
        std::optional<QStringList> paths;
        QStringList shown; // lines of the plain text; empty: the window's own paths
    };
    // The list alternates titles and paths. This path holds a tag and an entity on purpose: put
    // unescaped into the rich text view, it would read back as "/tmp/ac&d", while the expected
    // text is the path exactly as given.
    const QStringList odd{"Skin Folder", "/tmp/a<b>c&amp;d</b>"};
    // A title is shown with a colon and its path on the next line. A title without a path makes no
    // pair, so it gives the same message as an empty list.
    const std::vector<Case> cases = {
        {"own", std::nullopt, {}},
        {"markup in a path", odd, {"Skin Folder:", "/tmp/a<b>c&amp;d</b>"}},
        {"none", QStringList{}, {"No paths found."}},
        {"a title alone", QStringList{"Skin Folder"}, {"No paths found."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PathsWindow* win = open<PathsWindow>({}, "Nowhere", false);
        // Set after open() but before the command, which is when the list is asked for.
        win->paths = c.paths;
        QStringList shown;
        QString title;
        QSize size;
        on_exec = [&](QDialog* d)
        {
            title = d->windowTitle();
            size = d->size();
            // If the view is not found, shown stays empty and the comparison at the end fails, as
            // each case expects at least one line.
            if (auto* view = d->findChild<QTextEdit*>("pathsView"))
            {
                EXPECT_TRUE(view->isReadOnly());
                // Blank lines and surrounding spaces are dropped, so the test holds the text and
                // its order but not the layout.
                for (const QString& line : view->toPlainText().split('\n', Qt::SkipEmptyParts))
                    shown << line.trimmed();
            }
            return int(QDialog::Accepted);
        };
        // Called directly, since the popup menu has no entry for this window.
        win->slot_show_folder_paths();
        EXPECT_EQ(title, "File Paths");
        EXPECT_EQ(size, QSize(640, 400));
        QStringList want = c.shown;
        // The window's own paths depend on the folders of this run, so they are put together here
        // instead of in the table.
        if (!c.paths)
            want = QStringList{"Application Folder:",   QDir::currentPath(),
                               "Skin Folder:",          QDir::currentPath() + "/gp_skins",
                               "Presets Folder:",       data_dir() + "/presets",
                               "Application INI File:", data_dir() + "/kx48pro.ini"};
        EXPECT_EQ(shown, want);
        w->close();
        w.reset();
    }
}

} // namespace
