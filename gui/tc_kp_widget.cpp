/*
 * Runs the shell window from construction to shutdown. setup builds the folders, ini, dialog host,
 * menu, stores, device choice and timers in an order where later steps use what earlier ones made,
 * then queues the start-up work for the event loop. Much of the state lives in process-wide g_
 * pointers, which the two shutdown methods delete and clear. Changes in the stores come back
 * through static callbacks to whichever window is published. closeEvent and the destructor share
 * the two shutdown halves and remove the bench between them.
 */
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_crc.h"
#include "cmn/util/tc_debug.h"
#include "gui/tc_shell_env.h"
#include "gui/tc_preset_transfer.h"
#include "gui/tc_splash.h"
#include "link/idd_orvn_locator.h"
#include "link/tc_kp_locator_client.h"
#include "gui/tc_shell_presets.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_file_downloader.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"
#include "link/tc_meter_iface.h"
#include "link/tc_tcp_client.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_live_settings.h"
#include "params/tc_preset_grabber.h"
#include "params/tc_settings_dirty.h"
#include "params/ts_preset_table.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_skin_env.h"
#include "skin/tc_skin_paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

// The window that the static callbacks route to; null while none is published and again once that
// window shuts down.
std::atomic<tcKpWidget*> tcKpWidget::s_published{nullptr};

namespace
{
// The execute bit is what lets the owner enter a folder, so this set is meant for folders.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the sub-folder and enters it; a folder that cannot be made is not entered.
void enter_new_folder(QDir& dir, const QString& name)
{
    // mkdir also returns false for a folder that already exists, so its result is ignored and cd
    // decides. When cd fails, dir stays on the parent.
    dir.mkdir(name);
    dir.cd(name);
}

// A new folder object on the sub-folder of parent, made first.
QDir* new_sub_folder(const QDir& parent, const char* name)
{
    // The caller owns the result. It points at the parent itself when the sub-folder could not be
    // entered.
    QDir* dir = new QDir(parent);
    enter_new_folder(*dir, name);
    return dir;
}

// Clears the pointer before deleting, so code that runs during the destructor sees null and not a
// half-destroyed object. A null pointer passes through without effect, which lets a shutdown run
// over objects that were never made.
template <class T> void delete_cleared(T*& p)
{
    T* old = p;
    p = nullptr;
    delete old;
}
} // namespace

// Makes no store, folder or timer, so a window that is never set up can close through the base
// handler alone.
tcKpWidget::tcKpWidget(QWidget* parent) : tcHBGuiWidget(parent)
{
    command_line = QCoreApplication::arguments();
    // build_menu offers the front panel update only when this file exists in the current folder.
    lbn_loader = new QFileInfo(QDir::current(), "lbn_loader.exe");
    dbg_print("LBN Loader: %s", lbn_loader->absoluteFilePath().toUtf8().constData());
    // These three connections are automatic, unlike the queued ones in connect_own_signals: an
    // emit on the window's own thread runs the slot at once, as happens with sig_recv_macaddr in
    // setup.
    connect(this, &tcKpWidget::sig_recv_macaddr, this, &tcKpWidget::slot_recv_macaddr);
    connect(this, &tcKpWidget::sig_install_factory_presets, this, &tcKpWidget::slot_install_factory_presets);
    connect(this, &tcKpWidget::sig_reboot_enable, this, &tcKpWidget::slot_reboot_enable);
}

tcKpWidget::~tcKpWidget()
{
    // A window destroyed without being closed still stops its threads before its objects go.
    if (set_up && !shut_down)
    {
        shutdown_objects();
        // The same order as in closeEvent: kp_bench is cleared before the bench goes, so it is
        // never left pointing at a deleted one.
        kp_bench = nullptr;
        set_bench(nullptr);
        shutdown_files();
    }
    // Withdraws only its own publication; another window may have been published since.
    if (s_published.load() == this) s_published.store(nullptr);
    delete lbn_loader;
}

// Decides which window the two store callbacks below reach. Null is allowed and makes them drop
// their changes.
void tcKpWidget::publish(tcKpWidget* window) { s_published.store(window); }
tcKpWidget* tcKpWidget::published() { return s_published.load(); }

// A static function handed to tcLiveSettings, so it has no window of its own and must look one up.
// The source is cut to its low 8 bits on the way.
void tcKpWidget::settings_changed_cb(u16 id, u16 slot, u32 source)
{
    if (tcKpWidget* w = s_published.load()) w->setting_changed(id, slot, (u8)source);
}

void tcKpWidget::globals_changed_cb(u16 id, u32 source)
{
    if (tcKpWidget* w = s_published.load()) w->global_changed(id, (u8)source);
}

// Stores the word after each known option and skips unknown words. An option at the very end has
// no value and is ignored, and a repeated option keeps its last value. For example, "-data Test
// -devname" sets the data name to Test and leaves the device name alone.
void tcKpWidget::read_command_line(const QStringList& args)
{
    static const char* const options[] = {"-data", "-devname", "-devip", "-devtype"};
    tcString* values[] = {&g_data_name, &g_cmd_devname, &g_cmd_devip, &g_cmd_devtype};
    for (int i = 0; i < args.size(); i++)
    {
        for (int k = 0; k < 4; k++)
        {
            if (args[i] == options[k] && i + 1 < args.size())
            {
                i++;
                *values[k] = tcString(args[i]);
            }
        }
    }
}

void tcKpWidget::setup()
{
    // From here on closeEvent and the destructor run the full shutdown, even when setup did not
    // get to its end.
    set_up = true;
    // Must precede make_folders, which names the data folder after g_data_name.
    read_command_line(command_line);
    setWindowTitle("KX48 Pro");
    setWindowIcon(QIcon(":/Resources/tandor_vee.png"));
    make_folders();

    // The legacy name is renamed where it lies; the ini in use is always the data folder's.
    if (QFile::exists("KP8QT.ini")) QFile::rename("KP8QT.ini", "kx48pro.ini");
    // Owner-only: the ini holds the device and skin choices of this user.
    g_app_ini = new tcAppIni(g_data_dir->absoluteFilePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML, true);
    g_debug_skin_text = g_app_ini->get_bool("OPTIONS", "DEBUG_SKIN_TEXT", false);
    g_knombo_timeout = g_app_ini->get_int("OPTIONS", "KNOMBOTIMEOUT", 10000);

    // Also stored in g_dialog_host, because set_dev_version and set_dev_macaddr reach the host
    // that way and drop their data while it is null.
    dialog_host = new tcLinkDialogHost(this);
    dialog_host->window = this;
    dialog_host->app_dir = g_app_dir->absolutePath();
    g_dialog_host = dialog_host;
    g_link_shell = this;
    dialog_host->clear_dev_info();
    emit sig_recv_version();
    emit sig_recv_macaddr();

    build_menu();
    connect_own_signals();
    // Placeholders until real states arrive; select_device below already replaces the device text.
    status_text = "OffLine ";
    device_text = "--------";
    preset_text = "--------";
    status_color = device_color = preset_color = 0;
    winsock_init();
    fill_icons();
    crc_make_tables();
    // Needs the folders, since the device list reads the maps folder, and must precede
    // select_device, which searches that list.
    create_process_objects();
    select_device();
    tcp_meters = g_app_ini->get_int("OPTIONS", "TCPMETERS", 0) != 0;
    start_timers();
    g_preset_table = new tsPresetTable; // every entry zeroed by its constructor
    center_window();
    // These signals have queued connections, so their slots run in this order when events are next
    // processed, not inside the emits.
    emit sig_preset_pkg_install();
    emit sig_startup_connect();
    emit sig_crc_check();
}

void tcKpWidget::make_folders()
{
    // Taken from the current folder, which need not be the one the executable lies in.
    g_app_dir = new QDir(QDir::current());
    dbg_print("APP  DIR: %s", g_app_dir->absolutePath().toUtf8().constData());

    // The location can come back empty. QDir then stands for the current folder, and the data tree
    // grows there instead.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir data(docs);
    if (!docs.isEmpty()) data.mkpath(".");
    // The data folder holds access-code and password checksums: the user's alone.
    enter_new_folder(data, "Kestrelton");
    // After a failed enter, data still names the parent. The name check keeps the permission
    // change off the documents folder in that case.
    if (data.dirName() == "Kestrelton") QFile::setPermissions(data.absolutePath(), kOwnerOnly);
    const QString data_name = g_data_name.to_qstring();
    enter_new_folder(data, data_name);
    if (data.dirName() == data_name) QFile::setPermissions(data.absolutePath(), kOwnerOnly);
    g_data_dir = new QDir(data);
    dbg_print("DATA DIR: %s", g_data_dir->absolutePath().toUtf8().constData());

    g_maps_dir = new_sub_folder(*g_data_dir, "maps");
    g_presets_dir = new_sub_folder(*g_data_dir, "presets");
    g_favorites_dir = new_sub_folder(*g_presets_dir, "favorites");
    g_presets_dir->mkdir("autoload");
    delete g_skins_dir; // kept from an earlier window (tests build several)
    g_skins_dir = new_sub_folder(*g_app_dir, "gp_skins");

    // The skin code learns its folders here, ahead of load_startup_skin, which KP8Widget::setup
    // calls after this setup.
    skin_set_app_folder(g_app_dir->absolutePath());
    skin_set_data_folder(g_data_dir->absolutePath());
    skin_set_skins_folder(g_skins_dir->absolutePath());
}

// Builds the menu once; context_menu pops it up. The submenus and actions belong to popup_menu, so
// the act_ pointers die with it and shutdown_objects clears them. act_choose_skin and act_lbn are
// set only when their entries are added, so test them before use.
void tcKpWidget::build_menu()
{
    popup_menu = new QMenu(this);
    QMenu* file = popup_menu->addMenu(has_view_menu() ? "View" : "File");
    act_about = file->addAction("About...", this, &tcKpWidget::slot_about);
    if (has_skin_menu())
    {
        file->addSeparator();
        act_choose_skin = file->addAction("Choose Skin...", this, &tcKpWidget::slot_choose_skin);
    }
    if (has_view_menu()) add_view_menu(file);
    file->addSeparator();
    act_exit = file->addAction("Exit", this, &tcKpWidget::slot_exitMenu);

    QMenu* hw = popup_menu->addMenu("Hardware");
    act_devices = hw->addAction("Devices...", this, &tcKpWidget::slot_device_dlg);
    hw->addSeparator();
    act_online = hw->addAction("On-Line Mode...", this, &tcKpWidget::slot_menu_on_line);
    act_online->setCheckable(true);
    hw->addSeparator();
    act_password = hw->addAction("Login Password...", this, &tcKpWidget::slot_password_dlg);
    act_fppasswd = hw->addAction("Front Panel Password...", this, &tcKpWidget::slot_fppasswd_dlg);
    hw->addSeparator();
    act_version = hw->addAction("Version...", this, &tcKpWidget::slot_version_dlg);
    hw->addSeparator();
    act_swup = hw->addAction("Update Co-Processor...", this, &tcKpWidget::slot_swup_dlg);
    if (lbn_loader->exists()) act_lbn = hw->addAction("Update Front Panel...", this, &tcKpWidget::slot_lbn_dlg);
    hw->addSeparator();
    act_reboot = hw->addAction("Reboot...", this, &tcKpWidget::slot_reboot_dlg);

    QMenu* presets = popup_menu->addMenu("Presets");
    act_take = presets->addAction("Take...", this, &tcKpWidget::slot_pset_take);
    act_save = presets->addAction("Save...", this, &tcKpWidget::slot_pset_save);
    act_library = presets->addAction("Library...", this, &tcKpWidget::slot_preset_dlg);
}

// All queued: an emit returns at once, whatever thread it comes from, and the slot runs later on
// the window's thread. A slot therefore cannot assume that the state at the time of the emit still
// holds.
void tcKpWidget::connect_own_signals()
{
    const auto q = Qt::QueuedConnection;
    connect(this, &tcKpWidget::sig_map_settings_dirty, this, &tcKpWidget::slot_map_settings_dirty, q);
    connect(this, &tcKpWidget::sig_gui_settings_dirty, this, &tcKpWidget::slot_gui_settings_dirty, q);
    connect(this, &tcKpWidget::sig_map_globals_dirty, this, &tcKpWidget::slot_map_globals_dirty, q);
    connect(this, &tcKpWidget::sig_gui_globals_dirty, this, &tcKpWidget::slot_gui_globals_dirty, q);
    connect(this, &tcKpWidget::sig_connecting, this, &tcKpWidget::slot_connecting, q);
    connect(this, &tcKpWidget::sig_connect, this, &tcKpWidget::slot_connect, q);
    connect(this, &tcKpWidget::sig_connect_accepted, this, &tcKpWidget::slot_connect_accepted, q);
    connect(this, &tcKpWidget::sig_connect_rejected, this, &tcKpWidget::slot_connect_rejected, q);
    connect(this, &tcKpWidget::sig_disconnect, this, &tcKpWidget::slot_disconnect, q);
    connect(this, &tcKpWidget::sig_crc_check, this, &tcKpWidget::slot_crc_check, q);
    connect(this, &tcKpWidget::sig_preset_pkg_install, this, &tcKpWidget::slot_preset_pkg_install, q);
    connect(this, &tcKpWidget::sig_startup_connect, this, &tcKpWidget::slot_startup_connect, q);
    connect(this, &tcKpWidget::sig_request_meters, this, &tcKpWidget::slot_request_meters, q);
    connect(this, &tcKpWidget::sig_sgmap_version_update, this, &tcKpWidget::slot_sgmap_version_update, q);
    connect(this, &tcKpWidget::sig_set_analysis, this, &tcKpWidget::slot_set_analysis, q);
    connect(this, &tcKpWidget::sig_set_analysis_chain, this, &tcKpWidget::slot_set_analysis_chain, q);
}

void tcKpWidget::fill_icons()
{
    // One icon carries both images. Qt's item views draw an expanded item with state On, which
    // picks the open folder, and a collapsed one with Off.
    auto folder = [](const char* closed, const char* open) {
        QIcon icon;
        icon.addFile(QString(":/Resources/") + closed, QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(QString(":/Resources/") + open, QSize(), QIcon::Active, QIcon::On);
        return icon;
    };
    g_icon_folder = folder("folder.png", "ofolder.png");
    g_icon_pfolder = folder("pfolder.png", "opfolder.png");
    g_icon_doc = QIcon(":/Resources/doc.png");
    g_icon_pdoc = QIcon(":/Resources/pdoc.png");
    g_icon_updoc = QIcon(":/Resources/updoc.png");
    g_icon_mpdoc = QIcon(":/Resources/mpdoc.png");
    g_icon_ldoc = QIcon(":/Resources/ldoc.png");
    g_icon_pldoc = QIcon(":/Resources/pldoc.png");
    g_icon_user = QIcon(":/Resources/user.png");
}

void tcKpWidget::create_process_objects()
{
    g_preset_grabber = new tcLinkPresetGrabber;
    g_preset_pusher = new tcLinkPresetPusher;
    // The dirty collectors are made before the stores, so they exist by the time a store can
    // report a change through its callback.
    g_map_settings_dirty = new tcLiveSettingsDirty(1);
    g_gui_settings_dirty = new tcLiveSettingsDirty(1);
    g_map_globals_dirty = new GLOBALS_DIRTY;
    g_gui_globals_dirty = new GLOBALS_DIRTY;
    g_globals = new GLOBALS(&tcKpWidget::globals_changed_cb);
    g_globals->build();
    g_live_settings = new tcLiveSettings(8, &tcKpWidget::settings_changed_cb);
    shell_presets_setup(this); // g_qsave on the presets folder; the library follows our summaries
    g_meter_iface = new METERIFACE(this, nullptr);
    conn_state = 0;
    g_device_list = new tcDeviceList; // lists g_maps_dir, set above
}

// Chooses the device for this run. A -devname on the command line wins: the DEVICE and ONLINE
// entries of the ini are then not read, and the online flag is set without asking. Otherwise both
// come from the ini, with off-line as the default.
void tcKpWidget::select_device()
{
    if (g_cmd_devname.len == 0)
    {
        char name[41];
        g_app_ini->get_string("DEVICE", "name", "????????", name, sizeof name);
        g_device_list->select(name);
        set_device_text(name, 0);
        online_flag = g_app_ini->get_int("OPTIONS", "ONLINE", 0) != 0;
    }
    else
    {
        tcDeviceRec* rec = g_device_list->find_by_name(g_cmd_devname.buf);
        if (!rec)
        {
            // Reached only for a name the list does not know. A known record keeps its stored
            // address, and -devip is then ignored.
            u32 ip = 0;
            if (g_cmd_devip.len && IddOrvnLocator::parse_dotted_quad(g_cmd_devip.buf, &ip))
            {
                rec = new tcDeviceRec(g_cmd_devname.buf);
                rec->ip = g_cmd_devip;
                g_device_list->add(rec);
            }
            else
            {
                dbg_print("No device record for \"%s\": -devip \"%s\" is not an IPv4 address", g_cmd_devname.buf,
                          g_cmd_devip.len ? g_cmd_devip.buf : "");
                dlg_message(nullptr, QMessageBox::Warning, "KX48 Pro",
                            QString("The device \"%1\" is not known, and \"%2\" given with -devip is not an IPv4 "
                                    "address (four numbers from 0 to 255 separated by dots). No device record was "
                                    "made.")
                                .arg(g_cmd_devname.to_qstring(), g_cmd_devip.to_qstring()));
            }
        }
        // The list may have stored the record under its file-safe or a "(2)" name: select it itself.
        g_device_list->current_index = rec ? g_device_list->records.indexOf(rec) : -1;
        // Without a record nothing is selected (index -1), yet the typed name is still shown.
        set_device_text(rec ? rec->get_name().buf : g_cmd_devname.buf, 0);
        online_flag = true;
    }
    // The host holds its own flag, so code that changes one has to change the other.
    dialog_host->online_flag = online_flag;
}

// Starts the four repeating timers. The meter slot is called straight from the timeout, while the
// other three are queued behind events already waiting. Periods are in milliseconds, so the ping
// comes every 15 seconds.
void tcKpWidget::start_timers()
{
    const auto q = Qt::QueuedConnection;
    meter_timer = new QTimer(this);
    connect(meter_timer, &QTimer::timeout, this, &tcKpWidget::slot_meter_timer, Qt::DirectConnection);
    meter_timer->start(101);
    animate_timer = new QTimer(this);
    connect(animate_timer, &QTimer::timeout, this, &tcKpWidget::slot_animate_timer, q);
    animate_timer->start(100);
    ping_timer = new QTimer(this);
    connect(ping_timer, &QTimer::timeout, this, &tcKpWidget::slot_ping_timer, q);
    ping_timer->start(15000);
    crc_timer = new QTimer(this);
    // The slot that sig_crc_check also triggers, so a check runs about once a second even when
    // nobody asks for one.
    connect(crc_timer, &QTimer::timeout, this, &tcKpWidget::slot_crc_check, q);
    crc_timer->start(1000);
}

// Has four outcomes. A window already shut down returns at once; one never set up gets only the
// base handling; a waiting preset transfer puts the close off; otherwise the shutdown runs,
// objects first, then the bench, then the files.
void tcKpWidget::closeEvent(QCloseEvent* event)
{
    if (shut_down) return; // a second close finds nothing left to do
    if (!set_up)
    {
        tcHBGuiWidget::closeEvent(event);
        return;
    }
    if (tcPresetTransferWait::waiting.load() > 0)
    {
        // A transfer waits inside an event being handled: it ends first (with -1), then the
        // close runs again, so the grabber and pusher are never deleted under it.
        tcPresetTransferWait::abandon();
        event->ignore();
        // Asks again from the event loop. If a transfer is still waiting by then, this branch
        // simply runs once more.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    shutdown_objects();
    // The context menu and the text setters test this pointer, so it must not outlast the bench.
    kp_bench = nullptr;
    tcHBGuiWidget::closeEvent(event); // deletes the bench, which writes its last ini keys
    shutdown_files();
    // Accepted whatever the base handler left in the event, because the objects are already gone
    // and the window cannot carry on.
    event->accept();
}

// First half of the shutdown. Timers, link, locator and meter objects go before the stores, so
// that none of them can run into a deleted store.
void tcKpWidget::shutdown_objects()
{
    // Set first: a nested close then returns at once, and the destructor does not repeat the work.
    shut_down = true;
    // Queued slots and callbacks that still arrive find no window to route to.
    if (s_published.load() == this) s_published.store(nullptr);

    if (meter_timer) disconnect(meter_timer, &QTimer::timeout, this, &tcKpWidget::slot_meter_timer);
    delete_cleared(meter_timer);
    delete_cleared(animate_timer);
    delete_cleared(ping_timer);
    delete_cleared(crc_timer);
    shell_presets_close(); // the take dialog, then g_qsave
    delete_cleared(popup_menu);
    act_about = act_choose_skin = act_exit = act_devices = act_online = act_fppasswd = act_password = nullptr;
    act_version = act_swup = act_lbn = act_reboot = act_take = act_library = act_save = nullptr;

    delete_cleared(g_kp_iface); // joins the TCP thread
    // Left alone when another window has registered itself since.
    if (g_link_shell == this) g_link_shell = nullptr;
    // The locator client's thread (started by the device dialogs) ends before the stores go.
    tcKpLocatorClient::shutdown();

    if (METERIFACE* m = g_meter_iface)
    {
        // Cleared before close, so code that looks the interface up while it stops finds null.
        g_meter_iface = nullptr;
        m->close();
        delete m;
    }

    // The stores start here. Their users test the pointer first: set_live_summary, for one,
    // returns early once g_live_settings is null.
    delete_cleared(g_live_settings);
    delete_cleared(g_map_settings_dirty);
    delete_cleared(g_gui_settings_dirty);
    delete_cleared(g_globals);
    delete_cleared(g_map_globals_dirty);
    delete_cleared(g_gui_globals_dirty);
    delete_cleared(g_preset_grabber);
    delete_cleared(g_preset_pusher);
    delete_cleared(g_preset_table);
    delete_cleared(g_device_list);
    delete_cleared(about_splash);
}

// Second half of the shutdown. It has to follow the deletion of the bench, which still needs
// g_app_ini.
void tcKpWidget::shutdown_files()
{
    delete_cleared(g_app_ini); // written when it changed
    delete_cleared(g_app_dir);
    delete_cleared(g_data_dir);
    delete_cleared(g_maps_dir);
    delete_cleared(g_presets_dir);
    delete_cleared(g_favorites_dir);
    // g_skins_dir stays: the skin dialog of a later window may still read it.
    if (g_dialog_host == dialog_host) g_dialog_host = nullptr;
    // This clears dialog_host, so the comparison with g_dialog_host has to come before it.
    delete_cleared(dialog_host);
    // Sockets need no clean-up on this system.
}

void tcKpWidget::context_menu(int global_x, int global_y)
{
    // A locked surface offers its unlock dialog instead: the menu would reach every command.
    if (kp_bench && kp_bench->is_locked_for(0xFFFFFFFFu))
    {
        kp_bench->gui_unlock();
        return;
    }
    // popup takes screen coordinates and returns without waiting for a choice. After shutdown the
    // pointer is null and nothing opens.
    if (popup_menu) popup_menu->popup(QPoint(global_x, global_y));
}

// Leads to closeEvent, as the window's own close button does, and closes the other top-level
// windows too. If a transfer puts the close off, the timer set in closeEvent takes it up again.
void tcKpWidget::slot_exitMenu() { QApplication::closeAllWindows(); }

void tcKpWidget::slot_animate_timer()
{
    // The timer runs on while there is no bench; such a tick does nothing.
    if (bench) bench->tick();
}

// The texts are kept for every new bench and shown on the Main page while it exists; the device
// text's colour is kept but not shown.
void tcKpWidget::set_status_text(const char* text, int colour)
{
    status_text = QString::fromUtf8(text);
    status_color = colour;
    if (tcControlGroup* main = kp_bench ? kp_bench->page_main : nullptr)
    {
        // Control 1005 shows the status, as 1006 shows the device and 1007 the preset in the two
        // setters below.
        main->set_display_text(1005, text);
        main->set_display_color(1005, colour);
    }
}

void tcKpWidget::set_device_text(const char* text, int colour)
{
    device_text = QString::fromUtf8(text);
    device_color = colour;
    if (tcControlGroup* main = kp_bench ? kp_bench->page_main : nullptr) main->set_display_text(1006, text);
}

void tcKpWidget::set_preset_text(const char* text, int colour)
{
    preset_text = QString::fromUtf8(text);
    preset_color = colour;
    if (tcControlGroup* main = kp_bench ? kp_bench->page_main : nullptr)
    {
        main->set_display_text(1007, text);
        main->set_display_color(1007, colour);
    }
}

void tcKpWidget::show_online_switch()
{
    // The Main page binds no parameter to it: this only shows the state.
    if (tcControlGroup* main = kp_bench ? kp_bench->page_main : nullptr) main->set_switch_value(1029, online_flag);
}

// The accepted and rejected signals are queued, so these calls return before their slots run.
// Factory presets and reboot enable have automatic connections, so on the window's own thread
// their slots run inside the call.
void tcKpWidget::emit_connect_accepted() { emit sig_connect_accepted(); }
void tcKpWidget::emit_connect_rejected() { emit sig_connect_rejected(); }
void tcKpWidget::emit_install_factory_presets() { emit sig_install_factory_presets(); }
void tcKpWidget::emit_summary_changed() { emit sig_summary_changed(); }
void tcKpWidget::emit_reboot_enable(bool on) { emit sig_reboot_enable(on); }

// C++ does not check the 116: the parameter is a plain pointer, and the caller must supply that
// many bytes. The host is read into a local once, so the test and the call use the same pointer.
void tcKpWidget::set_dev_version(const u8 block[116])
{
    if (tcLinkDialogHost* host = g_dialog_host) host->set_dev_version(block);
}

void tcKpWidget::set_dev_macaddr(const u8 mac[6])
{
    if (tcLinkDialogHost* host = g_dialog_host) host->set_dev_macaddr(mac);
}

void tcKpWidget::set_live_summary(int slot, const tsPresetSummary* summary)
{
    tcLiveSettings* live = g_live_settings;
    // The range is tested before the cast to 16 bits, which would turn slot 65536 into slot 0.
    if (!live || !summary || slot < 0 || slot > 0xFFFF) return;
    // A result other than 0 ends the call here, so no signal goes out for it.
    if (live->set_summary((u16)slot, summary) != 0) return;
    // Both connections are queued: the CRC check is posted ahead of the version update, and
    // neither slot runs inside this call.
    emit sig_crc_check();
    emit sig_sgmap_version_update(slot, summary->sg_flag);
}

// Passes the progress report on to the downloader's callback unchanged and keeps nothing of it in
// the window.
void tcKpWidget::download_status(u16 block, u16 blocks, u16 code, const char* text)
{
    file_downloader_status_cb(block, blocks, code, text);
}
