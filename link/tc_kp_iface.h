// The program's end of one connection to the processor: TCP client, frame assembler, one
// handler per received message and one send operation per outgoing message.
#pragma once

#include "cmn/util/tc_debug.h"
#include "link/tc_idd_kp_gui.h"
#include "link/tc_tcp_client.h"

#include <atomic>
#include <mutex>

class SETTINGS;
class tcGlobalsDirty;
struct tsPresetSummary;

class tcKpIface : public tcQTcpClient, public tcIddKpGui::tcCmndRecvState
{
public:
    tsDbgChannel log;
    std::atomic<bool> first_info;

    // The unknown-id trace writes at most this many lines per window; the lines left out are
    // counted and their number written before the next line that is let through.
    enum
    {
        UNKNOWN_TRACE_LINES = 10,
        UNKNOWN_TRACE_WINDOW_MS = 1000,
    };

    // Starts connecting once the whole object is built. The interface feeds and resets its own
    // assembler; callbacks (may be null) are then told of the bytes and of every status change.
    tcKpIface(const char* host, u16 port, const tsTcpCallbacks* callbacks);
    // Stops and joins the connection thread before anything of the object goes away.
    ~tcKpIface() override;

    void process_msg(u32 ctx0, u8 chan, tcIddKpGui::tsGenericMsg* msg) override;

    virtual void process_connect_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_version_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_globals_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_settings_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_settings_info_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_pset_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_pset_sum_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_pset_rename_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_pset_delete_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_pset_lock_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_sgmap_version_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_meter_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_download_status_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_macaddr_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);
    virtual void process_reboot_enable_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg);

    // Send side. Each call reports nothing; a lost connection shows through the status callback.
    void send_msg(u8 chan, tcIddKpGui::tsGenericMsg* msg, u16 len);
    void send_pset_req_msg(u8 chan, u8 slot);
    void send_pset_rename_msg(u8 chan, u8 slot, const char* name);
    void send_pset_delete_msg(u8 chan, u16 first, u16 count);
    void send_pset_lock_msg(u8 chan, u8 slot, u8 lock);
    void send_settings_msg(u8 chan, u16 live_slot);
    void send_pset_msg(u8 chan, u8 slot, SETTINGS* values);
    void send_globals_msg(u8 chan, tcGlobalsDirty* dirty);
    void send_ping_msg(u8 chan);
    void send_pset_sum_msg(u8 chan, u8 slot, const tsPresetSummary* summary);
    void send_pset_take_msg(u8 chan, u16 live_slot, u8 slot, u16 mask);
    void send_settings_info_msg(u8 chan, u8 live_slot, const tsPresetSummary* summary);
    void send_download_msg(u8 chan, u16 block, u16 blocks, u16 len, const u8* data);
    void send_reboot_msg(u8 chan);
    void send_sgmap_version_msg(u8 chan, u16 live_slot, u16 value);

    // Wire form of a preset summary and back (name as text, carried texts complemented).
    static void summary_to_rec(const tsPresetSummary* summary, u8 slot, tcIddKpGui::tsPsetSumRec* rec);
    static void rec_to_summary(const u8* rec, tsPresetSummary* summary);

private:
    static void rx_thunk(void* ctx, const u8* buf, int len);
    static void status_thunk(void* ctx, int code);
    void trace_unknown(u16 id);
    void send_meter_ack();
    void flush_acks();
    bool write_acks();
    bool wants_write() override;
    void on_writable() override;

    tsTcpCallbacks m_user;
    std::mutex m_send_lock;          // one message at a time on the wire
    std::atomic<int> m_pending_acks; // meter acknowledgements not yet written
    // The unknown-id trace's window (receive thread only).
    u32 m_trace_window;
    int m_trace_lines;
    u32 m_trace_dropped;
};

// The current interface, null while off line.
extern tcKpIface* g_kp_iface;
