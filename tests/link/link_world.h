// The process-wide objects the device link works on, made as the main window's setup makes
// them, with a recording stand-in for the main window.
#pragma once

// Before any Qt header: a member of this one is named like a Qt keyword macro.
#include "params/tc_live_settings.h"

#include "cmn/util/tc_debug.h"
#include "link/tc_link_shell.h"
#include "link/tc_meter_iface.h"
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_preset_grabber.h"
#include "params/tc_settings_dirty.h"
#include "params/ts_preset_table.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace linktest
{

struct DownloadStatus
{
    u16 block, blocks, code;
    std::string text;
};

// Stands for the main window: stores what the link hands it and counts the signals.
class TestShell : public tcLinkShell
{
public:
    std::mutex m;
    std::condition_variable cv;
    int accepted = 0, rejected = 0, install_factory = 0, summary_changed = 0;
    std::vector<bool> reboot_enable;
    int version_calls = 0;
    u8 version[116];
    int mac_calls = 0;
    u8 mac[6];
    std::vector<std::pair<int, int>> live_summaries; // (slot, result of set_summary)
    std::vector<DownloadStatus> downloads;

    TestShell()
    {
        memset(version, 0, sizeof(version));
        memset(mac, 0, sizeof(mac));
    }
    void emit_connect_accepted() override
    {
        bump([&] { accepted++; });
    }
    void emit_connect_rejected() override
    {
        bump([&] { rejected++; });
    }
    void emit_install_factory_presets() override
    {
        bump([&] { install_factory++; });
    }
    void emit_summary_changed() override
    {
        bump([&] { summary_changed++; });
    }
    void emit_reboot_enable(bool on) override
    {
        bump([&] { reboot_enable.push_back(on); });
    }
    void set_dev_version(const u8 block[116]) override
    {
        bump(
            [&]
            {
                memcpy(version, block, 116);
                version_calls++;
            });
    }
    void set_dev_macaddr(const u8 m6[6]) override
    {
        bump(
            [&]
            {
                memcpy(mac, m6, 6);
                mac_calls++;
            });
    }
    void set_live_summary(int slot, const tsPresetSummary* s) override
    {
        int r = g_live_settings ? g_live_settings->set_summary((u16)slot, s) : -1;
        bump([&] { live_summaries.push_back({slot, r}); });
    }
    void download_status(u16 block, u16 blocks, u16 code, const char* text) override
    {
        bump([&] { downloads.push_back(DownloadStatus{block, blocks, code, text}); });
    }

    template <class F> void bump(F f)
    {
        std::lock_guard<std::mutex> l(m);
        f();
        cv.notify_all();
    }
    template <class Pred> bool wait(int timeout_ms, Pred pred)
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::milliseconds(timeout_ms), pred);
    }
};

// Counts the meter blocks a receiver accepts, through its callback.
struct MeterAccepts
{
    std::mutex m;
    std::condition_variable cv;
    int n = 0;
    std::vector<double> at; // seconds on a steady clock
    static void cb(void* arg)
    {
        MeterAccepts* a = static_cast<MeterAccepts*>(arg);
        std::lock_guard<std::mutex> l(a->m);
        a->n++;
        a->at.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
        a->cv.notify_all();
    }
    bool wait(int k, int timeout_ms)
    {
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::milliseconds(timeout_ms), [&] { return n >= k; });
    }
    int count()
    {
        std::lock_guard<std::mutex> l(m);
        return n;
    }
};

// Counts of the queued signals the main window's change hooks would post.
struct HookCounts
{
    std::atomic<int> map_settings{0}, gui_settings{0}, map_globals{0}, gui_globals{0};
};
inline HookCounts& hook_counts()
{
    static HookCounts c;
    return c;
}

// The main window's change hooks: edits and loads are marked for sending and showing,
// received values for showing only.
inline void settings_changed_hook(u16 id, u16 slot, u32 source)
{
    if (source == CHANGE_SRC_EDIT || source == CHANGE_SRC_LOAD)
    {
        g_map_settings_dirty->mark(slot, id);
        g_gui_settings_dirty->mark(slot, id);
        hook_counts().map_settings++;
        hook_counts().gui_settings++;
    }
    else if (source == CHANGE_SRC_DEVICE)
    {
        g_gui_settings_dirty->mark(slot, id);
        hook_counts().gui_settings++;
    }
}
inline void globals_changed_hook(u16 id, u32 source)
{
    if (source == CHANGE_SRC_EDIT)
    {
        g_map_globals_dirty->mark(id);
        g_gui_globals_dirty->mark(id);
        hook_counts().map_globals++;
        hook_counts().gui_globals++;
    }
    else if (source == CHANGE_SRC_DEVICE)
    {
        g_gui_globals_dirty->mark(id);
        hook_counts().gui_globals++;
    }
}

// Creates the objects in the main window's order and deletes them in reverse.
class LinkWorld
{
public:
    TestShell shell;

    // meter_port 0: no meter receiver.
    explicit LinkWorld(u16 meter_port = 0, void* meter_arg = nullptr, void (*meter_cb)(void*) = nullptr)
    {
        hook_counts().map_settings = 0;
        hook_counts().gui_settings = 0;
        hook_counts().map_globals = 0;
        hook_counts().gui_globals = 0;
        g_map_settings_dirty = new tcLiveSettingsDirty(1);
        g_gui_settings_dirty = new tcLiveSettingsDirty(1);
        g_map_globals_dirty = new GLOBALS_DIRTY();
        g_gui_globals_dirty = new GLOBALS_DIRTY();
        g_globals = new GLOBALS(&globals_changed_hook);
        g_globals->build();
        g_live_settings = new tcLiveSettings(8, &settings_changed_hook);
        g_preset_table = new tsPresetTable();
        g_preset_grabber = new tcPresetGrabber();
        g_preset_pusher = new tcPresetPusher();
        if (meter_port) g_meter_iface = new METERIFACE(meter_arg, meter_cb, meter_port);
        g_link_shell = &shell;
    }
    ~LinkWorld()
    {
        g_link_shell = nullptr;
        if (g_meter_iface)
        {
            g_meter_iface->close();
            delete g_meter_iface;
            g_meter_iface = nullptr;
        }
        delete g_preset_pusher;
        g_preset_pusher = nullptr;
        delete g_preset_grabber;
        g_preset_grabber = nullptr;
        delete g_preset_table;
        g_preset_table = nullptr;
        delete g_live_settings;
        g_live_settings = nullptr;
        delete g_globals;
        g_globals = nullptr;
        delete g_gui_globals_dirty;
        g_gui_globals_dirty = nullptr;
        delete g_map_globals_dirty;
        g_map_globals_dirty = nullptr;
        delete g_gui_settings_dirty;
        g_gui_settings_dirty = nullptr;
        delete g_map_settings_dirty;
        g_map_settings_dirty = nullptr;
    }

    static SETTINGS* live0() { return g_live_settings->get_settings(0); }
    // Marked ids of a send or refresh set, in ascending id order.
    static std::vector<u16> marked_settings(tcLiveSettingsDirty* sets)
    {
        std::vector<u16> out;
        SETTINGS* s = live0();
        u16 id;
        for (s->get_first_id(&id); id != PARAM_ID_END; s->get_next_id(&id))
            if (sets->get_slot(0)->is_dirty(id)) out.push_back(id);
        return out;
    }
    static std::vector<u16> marked_globals(GLOBALS_DIRTY* set)
    {
        std::vector<u16> out;
        u16 id;
        for (g_globals->get_first_id(&id); id != PARAM_ID_END; g_globals->get_next_id(&id))
            if (set->is_dirty(id)) out.push_back(id);
        return out;
    }
    // The first id of the store with the given type (1 float, 2 int, 3 bool).
    static u16 first_of_type(const tcParamStore* s, u8 type, int skip = 0)
    {
        u16 id;
        for (s->get_first_id(&id); id != PARAM_ID_END; s->get_next_id(&id))
            if (s->get_type(id) == type && skip-- == 0) return id;
        return PARAM_ID_END;
    }
};

// Lines captured from a process-wide hook, guarded for the threads that write them.
class CapturedLines
{
public:
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_lines.clear();
    }
    void add(std::string line)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_lines.push_back(std::move(line));
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Captures every debug line written through the log and print hooks.
class DebugCapture
{
public:
    DebugCapture()
    {
        store().clear();
        dbg_set_log_hook(&DebugCapture::log_hook);
        dbg_set_print_hook(&DebugCapture::print_hook);
    }
    ~DebugCapture()
    {
        dbg_set_log_hook(nullptr);
        dbg_set_print_hook(nullptr);
    }
    std::vector<std::string> get() { return store().get(); }
    void clear() { store().clear(); }

private:
    static CapturedLines& store()
    {
        static CapturedLines s;
        return s;
    }
    static void add(const char* fmt, va_list args) { store().add(dbg_format_line(fmt, args).buf); }
    static void log_hook(int, tsDbgChannel*, const char* fmt, va_list args) { add(fmt, args); }
    static void print_hook(const char* fmt, va_list args) { add(fmt, args); }
};

// Captures everything written to the Qt debug output while it exists (and keeps it off stderr).
class QtCapture
{
public:
    QtCapture()
    {
        store().clear();
        m_prev = qInstallMessageHandler(&QtCapture::handler);
    }
    ~QtCapture() { qInstallMessageHandler(m_prev); }
    std::vector<std::string> get() { return store().get(); }
    void clear() { store().clear(); }

private:
    QtMessageHandler m_prev;
    static CapturedLines& store()
    {
        static CapturedLines s;
        return s;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        store().add(msg.toStdString());
    }
};

} // namespace linktest
