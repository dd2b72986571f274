// Program entry pieces and the main window's setup and shutdown, on the real window.
#include "shell_fixture.h"

#include "cmn/util/tc_app_ini.h"
#include "cmn/util/tc_debug.h"
#include "gui/tc_main_hooks.h"
#include "gui/tc_program_info.h"
#include "gui/tc_splash.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "link/tc_meter_iface.h"
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_live_settings.h"
#include "params/tc_preset_grabber.h"
#include "params/tc_settings_dirty.h"
#include "params/ts_preset_table.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_skin_env.h"

#include <QFileInfo>

namespace
{
// The attribute lets the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not accept it after the parameter list of a definition.
void print_through_hook(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void print_through_hook(const char* fmt, ...)
{
    // main_pallfunc takes a va_list, so the variable arguments are packed here, and va_end has to
    // follow in this same function.
    va_list ap;
    va_start(ap, fmt);
    main_pallfunc(fmt, ap);
    va_end(ap);
}
} // namespace

TEST_F(ShellTest, PrintHookWritesOnePlainMessageWithoutTrailingLineBreaks)
{
    // Line breaks at the end are removed however many there are, while inner ones stay:
    // "mid\nline\n\n" becomes "mid\nline" and is still one entry. Empty text gives one empty
    // entry, not none.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a line\r\n", "a line"},
        {"two\r\n\r\n", "two"},
        {"mid\nline\n\n", "mid\nline"},
        {"100% sure %d %s", "100% sure %d %s"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        debug_lines().clear();
        // The text is passed as an argument and not as the format, so its percent signs are plain
        // data. If the hook formatted its result a second time, "100% sure %d %s" would read
        // arguments that were never passed.
        print_through_hook("%s", c.text);
        ASSERT_EQ(debug_lines().size(), 1) << c.text;
        EXPECT_EQ(debug_lines().front(), QString(c.expected)) << c.text;
    }
    // dbg_print and dbg_log reach the same output once the hooks are in.
    main_install_hooks();
    debug_lines().clear();
    dbg_print("print %d\n", 7);
    tsDbgChannel ch = {3};
    dbg_log(&ch, DBG_LEVEL_ERROR, "log %s\r\n", "x");
    // Comparing the whole list also shows that each call made exactly one entry and that both lost
    // their line ends.
    EXPECT_EQ(debug_lines(), QStringList({"print 7", "log x"}));
}

TEST_F(ShellTest, SplashVersionLine)
{
    // The version number is spelled out here, so this text has to change together with the
    // program's version. The date and time are taken from the program itself and match for any
    // build.
    EXPECT_EQ(tcSplash::version_line(),
              QString("Version: 1.2.19\tBuilt: %1, %2\n").arg(g_build_date, g_build_time));
    // The compiler's date and time texts: "Mmm dd yyyy" and "hh:mm:ss".
    EXPECT_TRUE(QRegExp("[A-Z][a-z]{2} [ 0-9]\\d \\d{4}").exactMatch(g_build_date)) << g_build_date;
    EXPECT_TRUE(QRegExp("\\d\\d:\\d\\d:\\d\\d").exactMatch(g_build_time)) << g_build_time;
}

TEST_F(ShellTest, CommandLineWalk)
{
    // An option at the end without a value changes nothing, words that are no option are passed
    // over, and a repeated option keeps its last value: A and then B leaves B.
    struct Case
    {
        QStringList args;
        const char *data, *devname, *devip, *devtype;
    } cases[] = {
        {{"kx48pro"}, "kx48", "", "", ""},
        {{"kx48pro", "-data", "studio"}, "studio", "", "", ""},
        {{"kx48pro", "-data"}, "kx48", "", "", ""},
        {{"kx48pro", "-devname", "Tx1", "-devip", "10.0.0.9", "-devtype", "4"}, "kx48", "Tx1", "10.0.0.9", "4"},
        // The option's value is looked at as an option again: "-devname" becomes the data name
        // and still takes the name after it.
        {{"kx48pro", "-data", "-devname", "Tx2"}, "-devname", "Tx2", "", ""},
        {{"kx48pro", "x", "-devip"}, "kx48", "", "", ""},
        {{"-devname", "A", "-devname", "B"}, "kx48", "B", "", ""},
    };
    for (const Case& c : cases)
    {
        // These are globals, and the walk sets only what it finds. The expected "kx48" and the
        // empty strings are the values put in here; without the reset a row would see the options
        // of the row before.
        g_data_name = tcString("kx48");
        g_cmd_devname = g_cmd_devip = g_cmd_devtype = tcString("");
        tcKpWidget::read_command_line(c.args);
        const QString where = c.args.join(' ');
        EXPECT_STREQ(g_data_name.buf, c.data) << where.toStdString();
        EXPECT_STREQ(g_cmd_devname.buf, c.devname) << where.toStdString();
        EXPECT_STREQ(g_cmd_devip.buf, c.devip) << where.toStdString();
        EXPECT_STREQ(g_cmd_devtype.buf, c.devtype) << where.toStdString();
    }
}

TEST_F(ShellTest, SetupMakesFoldersObjectsAndDefaults)
{
    QDir().mkpath(home.path()); // no Documents folder yet: it is made
    ASSERT_FALSE(QDir(docs()).exists());
    KP8Widget w;
    w.command_line = args({"-data", "studio"});
    w.setup();

    for (const char* sub : {"", "/maps", "/presets", "/presets/favorites", "/presets/autoload"})
        EXPECT_TRUE(QDir(data_dir("studio") + sub).exists()) << sub;
    EXPECT_TRUE(QDir(skins()).exists());
    const auto perms = QFileInfo(data_dir("studio")).permissions();
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    // On a folder the execute bit is what lets others enter it, so it is checked along with the
    // read bits.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_FALSE(QFileInfo(docs() + "/Kestrelton").permissions() & QFileDevice::ReadOther);

    ASSERT_NE(g_app_ini, nullptr);
    EXPECT_EQ(g_app_ini->path, data_dir("studio") + "/kx48pro.ini");
    // No ini exists at this point, so this is the value used when KNOMBOTIMEOUT is absent.
    EXPECT_EQ(g_knombo_timeout, 10000);
    EXPECT_FALSE(g_debug_skin_text);
    EXPECT_EQ(g_maps_dir->absolutePath(), data_dir("studio") + "/maps");
    EXPECT_EQ(g_favorites_dir->absolutePath(), data_dir("studio") + "/presets/favorites");
    EXPECT_EQ(g_app_dir->absolutePath(), app.path());

    // The cast to void pointers lets one loop check objects of unrelated types.
    for (void* p : {(void*)g_preset_grabber, (void*)g_preset_pusher, (void*)g_map_settings_dirty,
                    (void*)g_gui_settings_dirty, (void*)g_map_globals_dirty, (void*)g_gui_globals_dirty,
                    (void*)g_globals, (void*)g_live_settings, (void*)g_meter_iface, (void*)g_device_list,
                    (void*)g_preset_table, (void*)g_link_shell, (void*)g_dialog_host})
        EXPECT_NE(p, nullptr);
    // Unlike the objects above, this one does not exist after a setup without a stored device.
    EXPECT_EQ(g_kp_iface, nullptr);
    // The window itself acts as the link shell. The cast compares pointers to the same base, whose
    // address can differ from the window's own when a class has several bases.
    EXPECT_EQ(g_link_shell, static_cast<tcLinkShell*>(&w));
    EXPECT_EQ(g_map_settings_dirty->get_count(), 1u);
    for (int i = 0; i < PSET_TABLE_SLOTS; i++)
    {
        EXPECT_EQ(g_preset_table->entries[i].used, 0) << i;
        EXPECT_EQ(g_preset_table->entries[i].sg_flag, 0) << i;
    }
    // No [DEVICE] name: the placeholder, nothing selected, off line.
    EXPECT_EQ(w.device_text, QString("????????"));
    EXPECT_EQ(g_device_list->current_index, -1);
    EXPECT_FALSE(w.online_flag);
    EXPECT_EQ(w.status_text, QString("OffLine "));
    EXPECT_EQ(w.windowTitle(), QString("KX48 Pro"));
    w.close();
}

TEST_F(ShellTest, SetupReadsTheStoredOptions)
{
    ASSERT_TRUE(write_bytes(data_dir() + "/kx48pro.ini",
                            "<INI><OPTIONS KNOMBOTIMEOUT=\"2500\" DEBUG_SKIN_TEXT=\"1\" ONLINE=\"1\" TCPMETERS=\"1\"/>"
                            "<DEVICE name=\"Tx5\"/></INI>"));
    {
        // This block plays the part of an earlier run. No window exists yet, so the maps folder
        // and g_maps_dir have to be supplied by hand; setup() later reads the record back from
        // disk with a list of its own.
        QDir().mkpath(data_dir() + "/maps");
        QDir maps(data_dir() + "/maps");
        g_maps_dir = &maps;
        tcDeviceList list;
        tcDeviceRec* rec = new tcDeviceRec("Tx5");
        // The address has to be set before add(), because add() is what writes it to the record's
        // file. The list owns the record from then on, so nothing is deleted here.
        rec->ip = tcString("127.0.44.250");
        list.add(rec);
        // The global points at a local QDir and must not outlive this block.
        g_maps_dir = nullptr;
    }
    KP8Widget w;
    w.command_line = args();
    w.setup();
    EXPECT_EQ(g_knombo_timeout, 2500);
    EXPECT_TRUE(g_debug_skin_text);
    EXPECT_TRUE(w.online_flag);
    EXPECT_TRUE(w.tcp_meters);
    EXPECT_EQ(w.device_text, QString("Tx5"));
    ASSERT_NE(g_device_list->current(), nullptr);
    EXPECT_STREQ(g_device_list->current()->ip.buf, "127.0.44.250");
    // The dialog host has an online flag of its own, so the stored option has to reach it as well
    // as the window.
    EXPECT_TRUE(g_dialog_host->online_flag.load());
    w.close();
    // Both are globals that outlive the window, so they are put back for the tests that run
    // afterwards.
    g_debug_skin_text = false;
    g_knombo_timeout = 10000;
}

TEST_F(ShellTest, DeviceFromTheCommandLine)
{
    // A new record needs a complete numeric address. "10.0.0", a host name or no address at all
    // give one message box, no record and no selection; the window still counts as online in each
    // of these rows.
    struct Case
    {
        const char* existing_ip; // a record of that name exists with this address; null none
        const char* devip;
        bool record_expected;
        const char* ip_expected;
        int boxes_expected;
    } cases[] = {
        {nullptr, "10.0.0.7", true, "10.0.0.7", 0},
        {"10.9.9.9", "10.0.0.7", true, "10.9.9.9", 0}, // an existing record keeps its address
        {nullptr, "10.0.0", false, nullptr, 1},
        {nullptr, "tx.example", false, nullptr, 1},
        {nullptr, nullptr, false, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        // The distance from the start of the array is the row number, so the data folders are
        // case0 to case4 and no record is carried from one row to the next.
        const QString sub = QString("case%1").arg(&c - cases);
        if (c.existing_ip)
        {
            // Stored under the same raw name that -devname passes below, so setup() has to find
            // the record again although its file carries a changed name.
            QDir().mkpath(data_dir(sub.toUtf8().constData()) + "/maps");
            QDir maps(data_dir(sub.toUtf8().constData()) + "/maps");
            g_maps_dir = &maps;
            tcDeviceList list;
            tcDeviceRec* rec = new tcDeviceRec("Tx/1");
            rec->ip = tcString(c.existing_ip);
            list.add(rec);
            g_maps_dir = nullptr;
        }
        boxes.clear();
        // The command-line globals keep their values between rows. Without this reset the last
        // row, which passes no -devip, would still see "tx.example" from the row before.
        g_cmd_devname = g_cmd_devip = tcString("");
        KP8Widget w;
        w.command_line = args({"-data", sub, "-devname", "Tx/1"});
        // A null address leaves the option out altogether, which is a different case from passing
        // an empty one.
        if (c.devip) w.command_line << "-devip" << c.devip;
        w.setup();
        EXPECT_TRUE(w.online_flag) << sub.toStdString();
        EXPECT_EQ(boxes.size(), c.boxes_expected) << sub.toStdString();
        tcDeviceRec* cur = g_device_list->current();
        EXPECT_EQ(cur != nullptr, c.record_expected) << sub.toStdString();
        EXPECT_EQ(g_device_list->count(), c.record_expected ? 1 : 0) << sub.toStdString();
        if (cur)
        {
            EXPECT_STREQ(cur->ip.buf, c.ip_expected);
            EXPECT_EQ(w.device_text, cur->get_name().to_qstring());
            // The name goes through the record-name rule: no folder separator reaches the file.
            EXPECT_FALSE(QFileInfo(cur->file_path()).fileName().contains('/'));
            EXPECT_EQ(QFileInfo(cur->file_path()).absolutePath(), g_maps_dir->absolutePath());
            // An existing record's file was written by the preparation above, so only a file that
            // setup() itself made is checked here.
            if (!c.existing_ip)
            {
                EXPECT_FALSE(QFileInfo(cur->file_path()).permissions() &
                             (QFileDevice::ReadGroup | QFileDevice::ReadOther));
            }
        }
        w.close();
    }
}

TEST_F(ShellTest, LegacyIniIsRenamedWhereItLies)
{
    // The value 1 marks this file: had setup() read its options from here, the timeout would be 1
    // and not 10000.
    ASSERT_TRUE(write_bytes(app.path() + "/KP8QT.ini", "<INI><OPTIONS KNOMBOTIMEOUT=\"1\"/></INI>"));
    KP8Widget w;
    w.command_line = args();
    w.setup();
    EXPECT_FALSE(QFile::exists(app.path() + "/KP8QT.ini"));
    EXPECT_TRUE(QFile::exists(app.path() + "/kx48pro.ini"));
    // The ini in use is the data folder's, not the renamed one.
    EXPECT_EQ(g_knombo_timeout, 10000);
    w.close();
}

namespace
{
// Counts the store callbacks that arrive and hands each on to the base class, so the window goes
// on behaving as it normally does.
class RecordingWindow : public KP8Widget
{
public:
    int settings_calls = 0, globals_calls = 0;
    void setting_changed(u16 id, u16 slot, u8 source) override
    {
        settings_calls++;
        KP8Widget::setting_changed(id, slot, source);
    }
    void global_changed(u16 id, u8 source) override
    {
        globals_calls++;
        KP8Widget::global_changed(id, source);
    }
};
} // namespace

TEST_F(ShellTest, StoreCallbacksReachOnlyThePublishedWindow)
{
    RecordingWindow w;
    w.command_line = args();
    w.setup();
    SETTINGS* live = g_live_settings->get_settings(0);
    const u16 sid = 2048, gid = GLOBAL_ID_HDPN_SRC;
    // Flipping the lowest bit changes the value whatever was stored, so this is a real change and
    // not a repeated write.
    live->set_raw(sid, live->get_raw(sid) ^ 1, CHANGE_SRC_EDIT);
    // Adding one modulo 5 likewise gives a different value: 4 becomes 0, and 0 becomes 1. Setup
    // alone does not publish the window, so neither change may reach it.
    g_globals->set_int(gid, (g_globals->get_int(gid) + 1) % 5, CHANGE_SRC_EDIT);
    EXPECT_EQ(w.settings_calls, 0);
    EXPECT_EQ(w.globals_calls, 0);

    tcKpWidget::publish(&w);
    live->set_raw(sid, live->get_raw(sid) ^ 1, CHANGE_SRC_DEVICE);
    g_globals->set_int(gid, (g_globals->get_int(gid) + 1) % 5, CHANGE_SRC_DEVICE);
    // Exactly one call each: the two changes made before publish() were dropped, not kept for
    // later delivery.
    EXPECT_EQ(w.settings_calls, 1);
    EXPECT_EQ(w.globals_calls, 1);
    w.close();
    // Closing also withdraws the window, so later store changes no longer call into it.
    EXPECT_EQ(tcKpWidget::published(), nullptr);
}

TEST_F(ShellTest, CloseWritesTheIniAndClearsEveryObjectOnce)
{
    write_test_skin(skins() + "/plain", 200, 100);
    ASSERT_TRUE(write_bytes(data_dir() + "/kx48pro.ini", "<INI><SKIN name=\"plain\" file=\"0\"/></INI>"));
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_NE(w.kp_bench, nullptr);
    tcKpWidget::publish(&w);
    w.close();
    EXPECT_TRUE(w.is_shut_down());
    // The pointers have to be null and not just freed, since the second close and the slots below
    // run after this and could otherwise reach deleted objects through them.
    for (void* p : {(void*)g_preset_grabber, (void*)g_preset_pusher, (void*)g_map_settings_dirty,
                    (void*)g_gui_settings_dirty, (void*)g_map_globals_dirty, (void*)g_gui_globals_dirty,
                    (void*)g_globals, (void*)g_live_settings, (void*)g_meter_iface, (void*)g_device_list,
                    (void*)g_preset_table, (void*)g_kp_iface, (void*)g_app_ini, (void*)g_app_dir,
                    (void*)g_data_dir, (void*)g_maps_dir, (void*)g_presets_dir, (void*)g_favorites_dir,
                    (void*)g_link_shell, (void*)g_dialog_host, (void*)w.get_bench(), (void*)w.kp_bench,
                    (void*)w.popup_menu, (void*)w.meter_timer, (void*)tcKpWidget::published()})
        EXPECT_EQ(p, nullptr);
    // The bench wrote its page into the ini, and the ini reached the disk.
    const QByteArray ini = file_bytes(data_dir() + "/kx48pro.ini");
    EXPECT_TRUE(ini.contains("CONTROL")) << ini.constData();
    EXPECT_TRUE(ini.contains("plain")) << ini.constData();
    // A second close finds nothing to do; queued slots after the close touch nothing.
    w.close();
    // Sent directly, so that the close handler runs once more without going through close().
    QCloseEvent again;
    QApplication::sendEvent(&w, &again);
    emit w.sig_gui_settings_dirty(0);
    emit w.sig_crc_check();
    // Queued slots run only when events are processed; without this line the check below would
    // pass before they had been called.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.is_shut_down());
}

TEST_F(ShellTest, WindowDestroyedWithoutCloseStopsItsObjects)
{
    {
        // close() is not called here, so the destructor alone has to do the shutdown.
        KP8Widget w;
        w.command_line = args();
        w.setup();
        ASSERT_NE(g_meter_iface, nullptr);
    }
    EXPECT_EQ(g_meter_iface, nullptr);
    EXPECT_EQ(g_globals, nullptr);
    EXPECT_EQ(g_app_ini, nullptr);
    // This test put no ini there, so the file shows that shutdown through the destructor writes it
    // too.
    EXPECT_TRUE(QFile::exists(data_dir() + "/kx48pro.ini"));
}
