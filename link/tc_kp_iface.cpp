// tcKpIface: construction, destruction, the dispatcher and the receive handlers.
// Before any Qt header: a member of this one is named like a Qt keyword macro.
#include "params/tc_live_settings.h"

#include "link/tc_kp_iface.h"

#include "cmn/os/tc_timer.h"
#include "link/tc_link_shell.h"
#include "link/tc_meter_iface.h"
#include "params/tc_globals.h"
#include "params/tc_preset_grabber.h"
#include "params/ts_preset_table.h"

#include <QDebug>
#include <arpa/inet.h>
#include <cstring>

using namespace tcIddKpGui;

tcKpIface* g_kp_iface = nullptr;
// Handlers on the receive thread read this into a local and do without the shell when it is null.
tcLinkShell* g_link_shell = nullptr;

// Applies the value items of a received message to a store, by the type the store gives each id.
// Items that do not lie wholly inside the frame are not read.
static void apply_items(tcParamStore* store, const tsGenericMsg* msg, int first, int count, u32 source)
{
    if (!store) return;
    // The count in the message is only a claim: a 28-byte frame with items from offset 8 has room
    // for (28 - 8) / 8 = 2, so a claim of 5 is cut to 2.
    int room = (msg->length - first) / VALUE_ITEM_LEN;
    if (count > room) count = room < 0 ? 0 : room;
    const u8* p = msg_bytes(msg) + first;
    for (int i = 0; i < count; i++, p += VALUE_ITEM_LEN)
    {
        u16 id = get_u16(p);
        u32 value = get_u32(p + 4);
        // The wire carries no type, so the store's own type for the id decides how the four value
        // bytes are read.
        switch (store->get_type(id))
        {
        case 1:
        {
            // The value is the float's bit pattern, not a number to convert: 0x3F800000 becomes
            // 1.0.
            f32 f;
            memcpy(&f, &value, sizeof(f));
            store->set_float(id, f, source);
            break;
        }
        case 2:
            store->set_int(id, value, source);
            break;
        case 3:
            // Only the lowest byte of the value decides.
            store->set_bool(id, p[4] != 0, source);
            break;
        // An id of another type is skipped, and the walk goes on with the next item.
        default:
            break;
        }
    }
}

tcKpIface::tcKpIface(const char* host, u16 port, const tsTcpCallbacks* cbs)
    : tcQTcpClient(host, port, nullptr, false), tcCmndRecvState(), first_info(true), m_pending_acks(0),
      m_trace_window(os_tick_count()), m_trace_lines(0), m_trace_dropped(0)
{
    log.channel = 0;
    // The caller's callbacks are copied and kept aside, since the client's own slots must point to
    // the thunks below.
    m_user = cbs ? *cbs : tsTcpCallbacks{nullptr, nullptr, nullptr};
    callbacks = tsTcpCallbacks{this, &tcKpIface::rx_thunk, &tcKpIface::status_thunk};
    // Last, because the thread may call the thunks at once, and they need the members and the
    // process_msg override in place.
    start_thread();
}

tcKpIface::~tcKpIface()
{
    // Done here and not left to a base class: by then the handlers and members that the receive
    // thread uses would already be gone.
    stop_thread();
}

void tcKpIface::rx_thunk(void* ctx, const u8* buf, int len)
{
    tcKpIface* self = static_cast<tcKpIface*>(ctx);
    // Frames are handled first, so the caller's rx callback sees the raw bytes after their
    // effects.
    self->recv_bytes(buf, len);
    if (self->m_user.rx) self->m_user.rx(self->m_user.ctx, buf, len);
}

void tcKpIface::status_thunk(void* ctx, int code)
{
    tcKpIface* self = static_cast<tcKpIface*>(ctx);
    // Carried out by the receiving thread before its next byte, so never inside recv_bytes.
    self->reset();
    // Acknowledgements still queued belong to the connection that changed.
    self->m_pending_acks = 0;
    // UDP meter blocks are taken from this processor only while it is connected.
    if (METERIFACE* meters = g_meter_iface)
    {
        // The meter side takes the address in host order, so it is converted here. Status codes
        // other than those tested below leave the meter source as it is.
        u32 ip = ntohl(self->address);
        if (code == TCP_STATUS_CONNECTED)
            meters->set_source(ip);
        else if (code == TCP_STATUS_DISCONNECTED || code == TCP_STATUS_DESTROYED)
            meters->clear_source(ip);
    }
    // Last, so the caller's callback finds the reset requested and the meter source already
    // updated.
    if (self->m_user.status) self->m_user.status(self->m_user.ctx, code);
}

namespace
{
typedef void (tcKpIface::*tcKpHandler)(u8 chan, tsGenericMsg* msg);
struct tsKpRoute
{
    u16 id;
    tcKpHandler handler;
    const char* trace; // written before the handler runs; null for none
};
// One row per handled id. A trace text is used as a format string with the id as its single
// argument, so it must hold exactly one matching conversion.
const tsKpRoute kRoutes[] = {
    {VERSION_MSG, &tcKpIface::process_version_msg, nullptr},
    {PSET_RENAME_MSG, &tcKpIface::process_pset_rename_msg, "RX MSGID: %04X  pset rename\n"},
    {PSET_DELETE_MSG, &tcKpIface::process_pset_delete_msg, "RX MSGID: %04X  pset delete\n"},
    {GLOBALS_MSG, &tcKpIface::process_globals_msg, nullptr},
    {PSET_LOCK_MSG, &tcKpIface::process_pset_lock_msg, nullptr},
    {DOWNLOAD_STATUS_MSG, &tcKpIface::process_download_status_msg, nullptr},
    {CONNECT_MSG, &tcKpIface::process_connect_msg, nullptr},
    {TCP_METER_MSG, &tcKpIface::process_meter_msg, nullptr},
    {SGMAP_VERSION_MSG, &tcKpIface::process_sgmap_version_msg, nullptr}, // traces its flag itself
    {PSET_SUM_MSG, &tcKpIface::process_pset_sum_msg, "RX MSGID: %04X  pset sum\n"},
    {SETTINGS_MSG, &tcKpIface::process_settings_msg, "RX MSGID: %04X  settings\n"},
    {PSET_MSG, &tcKpIface::process_pset_msg, "RX MSGID: %04X  pset\n"},
    {SETTINGS_INFO_MSG, &tcKpIface::process_settings_info_msg, "RX MSGID: %04X  settings info\n"},
    {REBOOT_ENABLE_MSG, &tcKpIface::process_reboot_enable_msg, nullptr},
    {MACADDR_MSG, &tcKpIface::process_macaddr_msg, nullptr},
};
} // namespace

void tcKpIface::process_msg(u32, u8 chan, tsGenericMsg* msg)
{
    u16 id = msg->msg_id;
    // Dropped silently, so these frames do not use up the unknown-id trace allowance.
    if (id == 0 || id == PING_MSG) return;
    for (const tsKpRoute& r : kRoutes)
    {
        if (r.id != id) continue;
        if (r.trace) dbg_log(&log, DBG_LEVEL_INFO, r.trace, id);
        (this->*r.handler)(chan, msg);
        return;
    }
    trace_unknown(id);
}

void tcKpIface::trace_unknown(u16 id)
{
    // A peer streaming garbage would otherwise write a line per frame.
    u32 now = os_tick_count();
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 5 gives 21.
    if (now - m_trace_window >= (u32)UNKNOWN_TRACE_WINDOW_MS)
    {
        m_trace_window = now;
        m_trace_lines = 0;
    }
    if (m_trace_lines >= UNKNOWN_TRACE_LINES)
    {
        m_trace_dropped++;
        return;
    }
    m_trace_lines++;
    // The dropped count outlives its window and is reported before the next line shown. Were the
    // limit 5, 12 unknown frames in one window would write 5 lines, and the next window would open
    // with "7 lines not shown".
    if (m_trace_dropped)
    {
        dbg_print("RX UNKNOWN MSGID: %u lines not shown\n", m_trace_dropped);
        m_trace_dropped = 0;
    }
    dbg_print("RX UNKNOWN MSGID: %04X\n", id);
}

void tcKpIface::process_connect_msg(u8, tsGenericMsg* msg)
{
    tcLinkShell* shell = g_link_shell;
    if (!shell) return;
    // A frame too short for the status reads as 0, which matches neither case and is ignored.
    u16 status = msg_u16(msg, 6);
    if (status == CONNECT_STATUS_ACCEPTED)
        shell->emit_connect_accepted();
    else if (status == CONNECT_STATUS_REJECTED)
        shell->emit_connect_rejected();
}

void tcKpIface::process_version_msg(u8, tsGenericMsg* msg)
{
    // Starts with the frame header, so offsets in the block equal message offsets. The shell gets
    // a full-size block in any case: a short frame is padded with zeros and a long one is cut.
    u8 block[VERSION_BLOCK_LEN];
    memset(block, 0, sizeof(block));
    int n = msg->length < (int)VERSION_BLOCK_LEN ? (int)msg->length : (int)VERSION_BLOCK_LEN;
    memcpy(block, msg_bytes(msg), (size_t)n);
    if (tcLinkShell* shell = g_link_shell) shell->set_dev_version(block);
}

void tcKpIface::process_globals_msg(u8, tsGenericMsg* msg)
{
    // Item count as a 16-bit word at offset 6, items from 8. A null g_globals is handled in
    // apply_items.
    apply_items(g_globals, msg, 8, msg_u16(msg, 6), CHANGE_SRC_DEVICE);
}

void tcKpIface::process_settings_msg(u8, tsGenericMsg* msg)
{
    tcLiveSettings* live = g_live_settings;
    u8 slot = msg_u8(msg, 6);
    if (!live) return;
    // The count is a single byte here, next to the slot, unlike the 16-bit one in
    // process_globals_msg.
    apply_items(live->get_settings(slot), msg, 8, msg_u8(msg, 7), CHANGE_SRC_DEVICE);
}

void tcKpIface::process_settings_info_msg(u8, tsGenericMsg* msg)
{
    tcLinkShell* shell = g_link_shell;
    // The exchange lets the request go out once at most, and uses it up even without a shell. A
    // preset summary message that arrives first clears the flag as well, so nothing is then
    // requested. This stands before the length check, so a short frame counts too.
    if (first_info.exchange(false) && shell) shell->emit_install_factory_presets();
    if (msg->length < 8 + PSET_SUM_REC_LEN) return; // no whole record to pass on
    tsPresetSummary summary;
    rec_to_summary(msg_bytes(msg) + 8, &summary);
    if (shell) shell->set_live_summary(msg_u8(msg, 6), &summary);
}

void tcKpIface::process_pset_msg(u8, tsGenericMsg* msg)
{
    tcPresetGrabber* grabber = g_preset_grabber;
    u8 slot = msg_u8(msg, 8);
    // An idle grabber's slot (255) is no preset slot: a chunk naming it is not taken.
    if (!grabber || slot == PSET_SLOT_IDLE || grabber->slot.load() != slot || msg->length < 12) return;
    // Marked as an internal change, where the handlers of globals and live settings mark theirs as
    // coming from the device.
    apply_items(grabber->settings, msg, 12, msg_u8(msg, 11), CHANGE_SRC_INTERNAL);
    // Set after the items are applied, so that whoever waits on done finds this chunk already in
    // the settings. Equal bytes at 9 and 10 mark the last one.
    if (msg_u8(msg, 9) == msg_u8(msg, 10)) grabber->done = 1;
}

void tcKpIface::process_pset_sum_msg(u8, tsGenericMsg* msg)
{
    int count = msg_u16(msg, 6);
    // Whole records only: a 336-byte frame holds (336 - 8) / 164 = 2, whatever count it claims.
    int room = (msg->length - 8) / PSET_SUM_REC_LEN;
    if (count > room) count = room < 0 ? 0 : room;
    tsPresetTable* table = g_preset_table;
    tcPresetPusher* pusher = g_preset_pusher;
    const u8* rec = msg_bytes(msg) + 8;
    for (int i = 0; i < count; i++, rec += PSET_SUM_REC_LEN)
    {
        u8 slot = rec[0];
        // Guards the index into entries; only this record is skipped, the rest are still taken.
        if (slot >= PSET_TABLE_SLOTS) continue;
        if (table)
        {
            // Held for one record at a time, so a reader may see the table between two records but
            // never a half-written entry if it takes the same lock.
            tcMutexLocker l(table->lock);
            rec_to_summary(rec, &table->entries[slot]);
        }
        if (pusher && pusher->slot.load() == slot) pusher->done = 1;
    }
    // One signal per message, after all its records are stored.
    if (tcLinkShell* shell = g_link_shell) shell->emit_summary_changed();
    first_info = false;
}

void tcKpIface::process_pset_rename_msg(u8, tsGenericMsg* msg)
{
    u8 slot = msg_u8(msg, 6);
    // At least one name byte must be present, which also keeps the copy length below positive.
    if (slot >= PSET_TABLE_SLOTS || msg->length < 8) return;
    char name[PSET_NAME_LEN + 1];
    memset(name, 0, sizeof(name));
    // The name runs to the end of the frame, capped at PSET_NAME_LEN: a 12-byte frame gives 5
    // bytes. The extra array element keeps a terminator even for a name of full length.
    int n = msg->length - 7 < PSET_NAME_LEN ? msg->length - 7 : PSET_NAME_LEN;
    memcpy(name, msg_bytes(msg) + 7, (size_t)n);
    pset_table_rename(g_preset_table, slot, name);
}

void tcKpIface::process_pset_delete_msg(u8, tsGenericMsg* msg)
{
    if (msg->length < 10) return;
    u16 first = msg_u16(msg, 6);
    u16 count = msg_u16(msg, 8);
    if (first >= PSET_TABLE_SLOTS) return;
    pset_table_clear(g_preset_table, first, count);
}

void tcKpIface::process_pset_lock_msg(u8, tsGenericMsg* msg)
{
    u8 slot = msg_u8(msg, 6);
    // Without the length check a missing lock byte would read as 0 and be stored as a real lock
    // state.
    if (slot >= PSET_TABLE_SLOTS || msg->length < 8) return;
    pset_table_set_lock(g_preset_table, slot, msg_u8(msg, 7));
}

void tcKpIface::process_sgmap_version_msg(u8, tsGenericMsg* msg)
{
    u16 flag = msg_u16(msg, 6);
    dbg_log(&log, DBG_LEVEL_INFO, "RX  SGMAP_VERSION_MSG  %04X", flag);
    qDebug("RX  SGMAP_VERSION_MSG  %04X", flag);
    tcLiveSettings* live = g_live_settings;
    if (!live || live->get_count() == 0) return;
    // Stored as it comes, without comparison or signal; the summary lock makes it one write.
    tcMutexLocker l(tcSettings::mutex());
    tsPresetSummary s;
    // Read and written back whole, so the other summary fields keep their values; the lock must
    // span both calls or a change made between them would be lost.
    if (live->get_summary(0, &s) == 0)
    {
        s.sg_flag = flag;
        live->set_summary(0, &s);
    }
}

void tcKpIface::process_meter_msg(u8, tsGenericMsg* msg)
{
    // Sent before the checks, so a block is acknowledged even when it is too short or no meter
    // object exists.
    send_meter_ack();
    METERIFACE* meters = g_meter_iface;
    if (!meters || msg->length < 8 + METER_MSG_LEN) return;
    meters->process_datagram(msg_bytes(msg) + 8);
}

void tcKpIface::process_download_status_msg(u8, tsGenericMsg* msg)
{
    tcLinkShell* shell = g_link_shell;
    if (!shell) return;
    // The text ends at its NUL or at the end of the frame, whichever comes first.
    char text[CMND_MAX_LEN];
    // A frame is at most 1200 bytes, so n is at most 1186 and the terminator fits in text. A frame
    // without text gives an empty string.
    int n = msg->length > 14 ? msg->length - 14 : 0;
    memcpy(text, msg_bytes(msg) + 14, (size_t)n);
    text[n] = 0;
    shell->download_status(msg_u16(msg, 6), msg_u16(msg, 8), msg_u16(msg, 12), text);
}

void tcKpIface::process_macaddr_msg(u8, tsGenericMsg* msg)
{
    tcLinkShell* shell = g_link_shell;
    // 12 is the 6-byte header plus the 6 address bytes passed on.
    if (!shell || msg->length < 12) return;
    shell->set_dev_macaddr(msg_bytes(msg) + 6);
}

void tcKpIface::process_reboot_enable_msg(u8, tsGenericMsg* msg)
{
    // Only the exact value 1 enables; a frame too short to hold it reads as 0 and disables.
    if (tcLinkShell* shell = g_link_shell) shell->emit_reboot_enable(msg_u32(msg, 8) == 1);
}

// The record and the summary share their field names: one copy serves both directions. The name
// goes as text up to its NUL (zero-filled); the carried texts are complemented either way.
template <class tDst, class tSrc> static void copy_summary_fields(tDst* d, const tSrc& s)
{
    memset(d->name, 0, PSET_NAME_LEN);
    // A name that fills the whole field has no NUL, so the search for its end is bounded.
    memcpy(d->name, s.name, strnlen(s.name, PSET_NAME_LEN));
    d->used = s.used;
    d->lock = s.lock;
    d->crc = s.crc;
    d->io_crc = s.io_crc;
    d->secret_crc = s.secret_crc;
    d->aux_crc = s.aux_crc;
    d->num_params = s.num_params;
    d->num_io_params = s.num_io_params;
    d->num_secret_params = s.num_secret_params;
    d->aux_count = s.aux_count;
    d->extra_word1 = s.extra_word1;
    d->extra_word2 = s.extra_word2;
    for (int i = 0; i < PSET_NAME_LEN; i++)
    {
        // Complementing twice gives the original byte (0x41, 0xBE, 0x41), which is why one loop
        // serves both sending and receiving.
        d->extra_text1[i] = (char)~s.extra_text1[i];
        d->extra_text2[i] = (char)~s.extra_text2[i];
    }
    d->sg_flag = s.sg_flag;
}

void tcKpIface::summary_to_rec(const tsPresetSummary* s, u8 slot, tsPsetSumRec* rec)
{
    // Clears the reserved bytes, which the field copy does not write, so no stale memory goes out
    // in them.
    memset(rec, 0, sizeof(*rec));
    rec->slot = slot;
    copy_summary_fields(rec, *s);
}

void tcKpIface::rec_to_summary(const u8* p, tsPresetSummary* s)
{
    tsPsetSumRec rec;
    // Reads a full record from p, so callers check first that the frame holds one. The record's
    // slot is not carried into the summary; callers take the slot from the message themselves.
    memcpy(&rec, p, sizeof(rec));
    copy_summary_fields(s, rec);
}
