// The main window: the owner of the running system. Its setup reads the command line, makes the
// folders, opens the program ini, creates every process-wide object and starts the timers; its
// close handler deletes all of it again in a fixed order. It hosts the application bench of the
// loaded skin and implements what the device link and the pages call of the window.
#pragma once

#include "cmn/util/tc_types.h"
#include "link/tc_link_shell.h"
#include "pages/tc_bench_host.h"
#include "skin/tc_hb_gui_widget.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <atomic>

class QAction;
class QMenu;
class QTimer;
class tcKP8Bench;
class tcDeviceRec;
class tcKpLocatorClient;
class tcLinkDialogHost;
class tcSplash;

class tcKpWidget : public tcHBGuiWidget, public tcLinkShell, public tcBenchHost
{
    Q_OBJECT

public:
    enum
    {
        SKIN_NAME_SIZE = 50,
    };

    QMenu* popup_menu = nullptr;
    tcKP8Bench* kp_bench = nullptr; // the host's bench, typed; null before the first load
    QAction* act_about = nullptr;
    QAction* act_choose_skin = nullptr;
    QAction* act_exit = nullptr;
    QAction* act_devices = nullptr;
    QAction* act_online = nullptr;
    QAction* act_fppasswd = nullptr;
    QAction* act_password = nullptr;
    QAction* act_version = nullptr;
    QAction* act_swup = nullptr;
    QAction* act_lbn = nullptr;
    QAction* act_reboot = nullptr;
    QAction* act_take = nullptr;
    QAction* act_library = nullptr;
    QAction* act_save = nullptr;
    char skin_name[SKIN_NAME_SIZE] = {};
    bool skin_from_package = false;
    bool tcp_meters = false;
    bool online_flag = false;
    int conn_state = 0;
    QString status_text, device_text, preset_text;
    int status_color = 0, device_color = 0, preset_color = 0;
    tcSplash* about_splash = nullptr;
    QTimer* meter_timer = nullptr;
    QTimer* animate_timer = nullptr;
    QTimer* ping_timer = nullptr;
    QTimer* crc_timer = nullptr;
    QFileInfo* lbn_loader = nullptr;
    // Login: the dialog for a refused password is open (further refusals are ignored meanwhile);
    // the user cancelled it, so the status keeps reading "Rejected" until on-line mode is wanted again.
    bool login_dialog_open = false;
    bool login_cancelled = false;
    // Version record, MAC address and on-line test for the device dialogs; owned.
    tcLinkDialogHost* dialog_host = nullptr;
    // The locator cache the devices dialog follows; null for the program's own (tests set theirs).
    tcKpLocatorClient* device_locator = nullptr;
    // What setup walks; the application's arguments unless a test sets others first.
    QStringList command_line;

    explicit tcKpWidget(QWidget* parent = nullptr);
    ~tcKpWidget() override;

    void context_menu(int global_x, int global_y) override;
    virtual void setup();
    virtual void empty_hook() {}
    virtual void setting_changed(u16 id, u16 slot, u8 source);
    virtual void global_changed(u16 id, u8 source);
    virtual void skin_loaded() {}
    virtual bool has_skin_menu() { return true; }
    virtual bool has_view_menu() { return false; }
    virtual void add_view_menu(QMenu*) {}
    virtual void set_status_text(const char* text, int colour);
    virtual void set_device_text(const char* text, int colour);
    virtual void set_preset_text(const char* text, int colour);
    virtual void update_meters(const u8* frame);
    virtual QStringList folder_paths();

    // Skin loading: 0 when loaded, -1 when the bench could not build the skin.
    int load_skin(const char* name, bool from_package, bool builtin);
    // [SKIN] name and file, then the package "default", then the built-in skin.
    void load_startup_skin();

    // The store callbacks; they reach the window only once it is published.
    static void settings_changed_cb(u16 id, u16 slot, u32 source);
    static void globals_changed_cb(u16 id, u32 source);
    // The reference the store callbacks read: main publishes the window after setup returned,
    // so the values setup itself writes are neither sent nor refreshed.
    static void publish(tcKpWidget* window);
    static tcKpWidget* published();
    // The scale of "kp_scale.ini" at path: [scale] X and Y, 1.0 for a missing or unsound value.
    static void read_scale_file(const QString& path, float* x, float* y);

    // Connection: on-line mode wanted or not (the interface is made or deleted here).
    void set_online(bool on);
    // 0 when on line; otherwise "You must be online to perform this action." and -1.
    int require_online(const char* title);
    // Meters by the TCP connection instead of UDP; stored and requested again.
    void set_tcp_meters(bool on) override;
    // Status callback of the processor interface: its thread, or the deleting one for "destroyed".
    static void tcp_status_cb(void* context, int code);
    void tcp_status(int code);
    // The GUI lock of the current device record into the bench; nothing without both.
    void apply_device_lock();

    // The command-line walk: "-data", "-devname", "-devip", "-devtype" each take the argument
    // that follows; an option that is the last argument is ignored.
    static void read_command_line(const QStringList& args);

    // tcLinkShell, called on the receive thread.
    void emit_connect_accepted() override;
    void emit_connect_rejected() override;
    void emit_install_factory_presets() override;
    void emit_summary_changed() override;
    void emit_reboot_enable(bool on) override;
    void set_dev_version(const u8 block[116]) override;
    void set_dev_macaddr(const u8 mac[6]) override;
    void set_live_summary(int slot, const tsPresetSummary* summary) override;
    void download_status(u16 block, u16 blocks, u16 code, const char* text) override;

    // tcBenchHost
    QWidget* bench_widget() override { return this; }
    bool ask_access_code(QString& code) override; // the restricted-access dialog
    tcDeviceRec* current_device() override;
    bool get_tcp_meters() const override { return tcp_meters; }
    tcQSaveAB* quick_save() override; // g_qsave

    // True once the close handler ran.
    bool is_shut_down() const { return shut_down; }

signals:
    void sig_map_settings_dirty(int slot);
    void sig_gui_settings_dirty(int slot);
    void sig_map_globals_dirty();
    void sig_gui_globals_dirty();
    void sig_crc_check();
    void sig_connecting();
    void sig_connect();
    void sig_disconnect();
    void sig_connect_accepted();
    void sig_connect_rejected();
    void sig_summary_changed();
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_preset_pkg_install();
    void sig_startup_connect();
    void sig_new_events();
    void sig_kp_clock();
    void sig_request_meters();
    void sig_sgmap_version_update(int slot, int version);
    void sig_ptree_change();
    void sig_set_analysis(int, int);
    void sig_set_analysis_chain(int, int);
    void sig_set_GR_chain(int, int);
    void sig_focus_cgroup();
    void sig_focus_none();
    void sig_install_factory_presets();
    void sig_reboot_enable(bool on);

public slots:
    virtual void slot_exitMenu();
    virtual void slot_minimize();
    virtual void slot_about();
    virtual void slot_gui_settings_dirty(int) = 0;
    virtual void slot_map_settings_dirty(int slot);
    virtual void slot_gui_globals_dirty() = 0;
    virtual void slot_map_globals_dirty();
    virtual void slot_fppasswd_dlg() {}
    virtual void slot_password_dlg(); // the login password change; the three below do the same
    virtual void slot_password_proc_dlg();
    virtual void slot_password_out_dlg();
    virtual void slot_password_type_dlg(int type);
    virtual void slot_version_dlg();
    virtual void slot_swup_dlg();
    virtual void slot_lbn_dlg();
    virtual void slot_gui_access(); // the GUI access code and permissions
    virtual void slot_gui_lock();
    virtual void slot_pset_take();
    virtual void slot_pset_save();
    virtual void slot_preset_dlg(); // the preset library window
    virtual void slot_device_dlg();
    virtual void slot_choose_skin();
    virtual void slot_connecting();
    virtual void slot_connect();
    virtual void slot_connect_rejected();
    virtual void slot_connect_accepted();
    virtual void slot_disconnect();
    virtual void slot_menu_on_line();
    virtual void slot_meter_timer();
    virtual void slot_animate_timer();
    virtual void slot_ping_timer();
    virtual void slot_crc_check(); // the modified check
    virtual void slot_preset_pkg_install(); // the packages of "autoload"
    virtual void slot_startup_connect();
    virtual void slot_netsrvr_dlg() {}
    virtual void slot_config_dlg() {}
    virtual void slot_time_set() {}
    virtual void slot_event_dlg() {}
    virtual void slot_request_meters();
    virtual void slot_tabs_options() {}
    virtual void slot_sgmap_version_update(int slot, int version);
    virtual void slot_ptree_change() {}
    virtual void slot_set_analysis(int, int) {}
    virtual void slot_set_analysis_chain(int, int) {}
    virtual void slot_show_analysis() {}
    virtual void slot_recv_macaddr() {}
    virtual void slot_install_factory_presets(); // offered to a processor without presets
    virtual void slot_reboot_dlg();
    virtual void slot_reboot_enable(bool on);
    virtual void slot_show_folder_paths();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool set_up = false;
    bool shut_down = false;
    static std::atomic<tcKpWidget*> s_published;

    void make_folders();
    void build_menu();
    void connect_own_signals();
    void create_process_objects();
    void select_device();
    void start_timers();
    void fill_icons();
    // Close steps 1 to 5 (timers, dialogs, threads, stores).
    void shutdown_objects();
    // Close steps 7 and 8 and the shell's seams.
    void shutdown_files();
    void connect_pages();
    // The state here, in the device dialogs' host and in the bench.
    void set_conn_state(int state);
    // The Main page's on-line switch (1029) shows the on-line flag.
    void show_online_switch();
    void apply_scale();
    // The skin, else the package "default", else the built-in skin.
    void load_skin_or_fallback(const char* name, bool from_package);
};
