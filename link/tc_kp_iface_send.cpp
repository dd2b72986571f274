// tcKpIface: the send operations, built from the parameter stores and their dirty sets.
// Before any Qt header: a member of this one is named like a Qt keyword macro.
#include "params/tc_live_settings.h"

#include "link/tc_kp_iface.h"

#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_settings_dirty.h"
#include "params/ts_preset_table.h"

#include <QDebug>
#include <cstring>

using namespace tcIddKpGui;

// One value item by the parameter's type: float bits, the int, or a bool in the first byte.
static void put_item(u8* p, const tcParamStore* store, u16 id)
{
    memset(p, 0, VALUE_ITEM_LEN);
    put_u16(p, id);
    switch (store->get_type(id))
    {
    case 1:
    {
        f32 f = store->get_float(id);
        u32 bits;
        memcpy(&bits, &f, sizeof(bits));
        put_u32(p + 4, bits);
        break;
    }
    case 2:
        put_u32(p + 4, store->get_int(id));
        break;
    case 3:
        p[4] = store->get_bool(id) ? 1 : 0;
        break;
    default:
        break;
    }
}

void tcKpIface::send_msg(u8, tsGenericMsg* msg, u16 len)
{
    if (!msg || !msg_seal(msg, len)) return;
    {
        std::lock_guard<std::mutex> g(m_send_lock);
        send(msg, len);
        // Queued acknowledgements follow the frame, but only as far as the socket takes them now:
        // the caller's wait is bounded by its own frame.
        write_acks();
    }
    // An acknowledgement queued after the write above but before the unlock.
    flush_acks();
}

// The receive thread never waits for the send lock nor for the peer: when a send holds the lock
// the acknowledgement is queued and that sender writes it right after its frame; when the socket
// is full it is written by the connection thread as soon as the socket can take it (on_writable).
void tcKpIface::send_meter_ack()
{
    m_pending_acks++;
    flush_acks();
}

bool tcKpIface::wants_write()
{
    return m_pending_acks.load() > 0;
}

void tcKpIface::on_writable()
{
    flush_acks();
}

void tcKpIface::flush_acks()
{
    while (m_pending_acks.load() > 0)
    {
        std::unique_lock<std::mutex> g(m_send_lock, std::try_to_lock);
        if (!g.owns_lock() || !write_acks()) return;
    }
}

// With the send lock held. False when the socket could not take an acknowledgement now.
bool tcKpIface::write_acks()
{
    int n = m_pending_acks.exchange(0);
    if (n <= 0) return true;
    tsGenericMsg ack;
    msg_start(&ack, TCP_METER_ACK_MSG, CMND_HDR_LEN);
    msg_seal(&ack, CMND_HDR_LEN);
    for (int i = 0; i < n; i++)
    {
        int r = send_now(&ack, CMND_HDR_LEN);
        if (r < 0) return true; // the connection is gone, and its acknowledgements with it
        if (r == 0)
        {
            m_pending_acks += n - i;
            return false;
        }
    }
    return true;
}

void tcKpIface::send_pset_req_msg(u8 chan, u8 slot)
{
    tsGenericMsg m;
    msg_start(&m, PSET_REQ_MSG, 8);
    msg_bytes(&m)[6] = slot;
    send_msg(chan, &m, 8);
}

void tcKpIface::send_pset_rename_msg(u8 chan, u8 slot, const char* name)
{
    tsGenericMsg m;
    msg_start(&m, PSET_RENAME_MSG, 48);
    msg_bytes(&m)[6] = slot;
    if (name) memcpy(msg_bytes(&m) + 7, name, strnlen(name, PSET_NAME_LEN));
    send_msg(chan, &m, 48);
}

void tcKpIface::send_pset_delete_msg(u8 chan, u16 first, u16 count)
{
    tsGenericMsg m;
    msg_start(&m, PSET_DELETE_MSG, 10);
    put_u16(msg_bytes(&m) + 6, first);
    put_u16(msg_bytes(&m) + 8, count);
    send_msg(chan, &m, 10);
}

void tcKpIface::send_pset_lock_msg(u8 chan, u8 slot, u8 lock)
{
    tsGenericMsg m;
    msg_start(&m, PSET_LOCK_MSG, 8);
    msg_bytes(&m)[6] = slot;
    msg_bytes(&m)[7] = lock;
    send_msg(chan, &m, 8);
}

void tcKpIface::send_settings_msg(u8 chan, u16 live_slot)
{
    tcLiveSettings* live = g_live_settings;
    tcLiveSettingsDirty* dirty_sets = g_map_settings_dirty;
    SETTINGS* store = live ? live->get_settings(live_slot) : nullptr;
    SETTINGS_DIRTY* dirty = dirty_sets ? dirty_sets->get_slot(live_slot) : nullptr;
    if (!store || !dirty) return;
    tsGenericMsg m;
    int count = 0;
    msg_start(&m, SETTINGS_MSG, CMND_MAX_LEN);
    msg_bytes(&m)[6] = (u8)live_slot;
    u16 id;
    for (store->get_first_id(&id); id != PARAM_ID_END; store->get_next_id(&id))
    {
        if (!dirty->is_dirty(id)) continue;
        // Cleared before the value is read: a change after this goes out next time.
        dirty->clear(id);
        put_item(msg_bytes(&m) + 8 + VALUE_ITEM_LEN * count, store, id);
        count++;
        if (count == SETTINGS_MAX_ITEMS)
        {
            msg_bytes(&m)[7] = (u8)count;
            send_msg(chan, &m, (u16)(8 + VALUE_ITEM_LEN * count));
            count = 0;
            msg_start(&m, SETTINGS_MSG, CMND_MAX_LEN);
            msg_bytes(&m)[6] = (u8)live_slot;
        }
    }
    if (count > 0)
    {
        msg_bytes(&m)[7] = (u8)count;
        send_msg(chan, &m, (u16)(8 + VALUE_ITEM_LEN * count));
    }
}

void tcKpIface::send_globals_msg(u8 chan, tcGlobalsDirty* dirty)
{
    GLOBALS* store = g_globals;
    if (!store) return;
    tsGenericMsg m;
    int count = 0;
    msg_start(&m, GLOBALS_MSG, CMND_MAX_LEN);
    u16 id;
    for (store->get_first_id(&id); id != PARAM_ID_END; store->get_next_id(&id))
    {
        if (dirty)
        {
            if (!dirty->is_dirty(id)) continue;
            dirty->clear(id);
        }
        put_item(msg_bytes(&m) + 8 + VALUE_ITEM_LEN * count, store, id);
        count++;
        if (count == GLOBALS_MAX_ITEMS)
        {
            put_u16(msg_bytes(&m) + 6, (u16)count);
            send_msg(chan, &m, (u16)(8 + VALUE_ITEM_LEN * count));
            count = 0;
            msg_start(&m, GLOBALS_MSG, CMND_MAX_LEN);
        }
    }
    if (count > 0)
    {
        put_u16(msg_bytes(&m) + 6, (u16)count);
        send_msg(chan, &m, (u16)(8 + VALUE_ITEM_LEN * count));
    }
}

void tcKpIface::send_pset_msg(u8 chan, u8 slot, SETTINGS* values)
{
    if (!values) return;
    int n = values->get_count();
    if (n <= 0) return;
    int chunks = n / SETTINGS_MAX_ITEMS + (n % SETTINGS_MAX_ITEMS ? 1 : 0);
    u16 id;
    values->get_first_id(&id);
    tsGenericMsg m;
    for (int c = 1; c <= chunks; c++)
    {
        int k = c < chunks ? SETTINGS_MAX_ITEMS : n - SETTINGS_MAX_ITEMS * (chunks - 1);
        msg_start(&m, PSET_MSG, 12 + VALUE_ITEM_LEN * k);
        u8* b = msg_bytes(&m);
        b[8] = slot;
        b[9] = (u8)c;
        b[10] = (u8)chunks;
        b[11] = (u8)k;
        for (int i = 0; i < k && id != PARAM_ID_END; i++)
        {
            put_item(b + 12 + VALUE_ITEM_LEN * i, values, id);
            values->get_next_id(&id);
        }
        send_msg(chan, &m, (u16)(12 + VALUE_ITEM_LEN * k));
    }
}

void tcKpIface::send_ping_msg(u8 chan)
{
    tsGenericMsg m;
    msg_start(&m, PING_MSG, CMND_HDR_LEN);
    send_msg(chan, &m, CMND_HDR_LEN);
}

void tcKpIface::send_pset_sum_msg(u8 chan, u8 slot, const tsPresetSummary* summary)
{
    if (!summary || slot >= PSET_TABLE_SLOTS) return;
    tsGenericMsg m;
    msg_start(&m, PSET_SUM_MSG, 8 + PSET_SUM_REC_LEN);
    put_u16(msg_bytes(&m) + 6, 1);
    tsPsetSumRec rec;
    summary_to_rec(summary, slot, &rec);
    memcpy(msg_bytes(&m) + 8, &rec, sizeof(rec));
    send_msg(chan, &m, 8 + PSET_SUM_REC_LEN);
}

void tcKpIface::send_pset_take_msg(u8 chan, u16 live_slot, u8 slot, u16 mask)
{
    tsGenericMsg m;
    msg_start(&m, PSET_TAKE_MSG, 12);
    put_u16(msg_bytes(&m) + 6, mask);
    put_u16(msg_bytes(&m) + 8, slot);
    put_u16(msg_bytes(&m) + 10, live_slot);
    send_msg(chan, &m, 12);
}

void tcKpIface::send_settings_info_msg(u8 chan, u8 live_slot, const tsPresetSummary* summary)
{
    if (!summary) return;
    tsGenericMsg m;
    msg_start(&m, SETTINGS_INFO_MSG, 8 + PSET_SUM_REC_LEN);
    msg_bytes(&m)[6] = live_slot;
    tsPsetSumRec rec;
    summary_to_rec(summary, 0, &rec);
    memcpy(msg_bytes(&m) + 8, &rec, sizeof(rec));
    send_msg(chan, &m, 8 + PSET_SUM_REC_LEN);
}

void tcKpIface::send_download_msg(u8 chan, u16 block, u16 blocks, u16 len, const u8* data)
{
    if (!data || len > DOWNLOAD_BLOCK_LEN) return;
    tsGenericMsg m;
    msg_start(&m, DOWNLOAD_MSG, DOWNLOAD_MSG_LEN);
    put_u16(msg_bytes(&m) + 6, block);
    put_u16(msg_bytes(&m) + 8, blocks);
    put_u16(msg_bytes(&m) + 10, len);
    memcpy(msg_bytes(&m) + 12, data, len);
    send_msg(chan, &m, DOWNLOAD_MSG_LEN);
}

void tcKpIface::send_reboot_msg(u8 chan)
{
    tsGenericMsg m;
    msg_start(&m, REBOOT_MSG, CMND_HDR_LEN);
    send_msg(chan, &m, CMND_HDR_LEN);
}

void tcKpIface::send_sgmap_version_msg(u8 chan, u16, u16 value)
{
    qDebug("TX  SGMAP_VERSION_MSG  %04X", value);
    tsGenericMsg m;
    msg_start(&m, SGMAP_VERSION_MSG, 8);
    put_u16(msg_bytes(&m) + 6, value);
    send_msg(chan, &m, 8);
}
