/*
 * Adds to the parameter store what a preset needs: one lock for all presets, descriptor rows with
 * their flags, and checksums. A changed value travels from the base store's setter through
 * value_changed to the callback, which also gets the context and set id. The three checksums share
 * one walk over the table and differ in the rows they select.
 */
#include "params/tc_settings.h"

#include "cmn/util/tc_crc.h"

#include <mutex>
#include <unordered_map>

tcMutex* g_settings_mutex = nullptr;

// The constructor passes this result to the base store, so the mutex exists before a store can
// lock it.
tcMutex* tcSettings::mutex()
{
    static std::once_flag once;
    std::call_once(once, [] { g_settings_mutex = new tcMutex(); });
    return g_settings_mutex;
}

tcSettings::tcSettings(tcSettingsCallback callback, void* context, u16 set_id)
    : tcParamStore(mutex()), m_callback(callback), m_context(context), m_set_id(set_id)
{
}

tcSettings::~tcSettings() {}

void tcSettings::value_changed(u16 id, u32 source)
{
    if (m_callback) m_callback(m_context, id, m_set_id, source);
}

const tsSettingDesc* tcSettings::get_desc(u16 id) const
{
    // Built once; the checksum and copy paths ask for every row.
    static const std::unordered_map<u16, const tsSettingDesc*> rows = []
    {
        std::unordered_map<u16, const tsSettingDesc*> m;
        for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
            m.emplace(d->id, d);
        return m;
    }();
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second;
}

bool tcSettings::is_follow_io(u16 id) const
{
    const tsSettingDesc* d = get_desc(id);
    return d && d->follow_io;
}

bool tcSettings::is_secret(u16 id) const
{
    const tsSettingDesc* d = get_desc(id);
    return d && d->secret;
}

// With mask 3 a follow-I/O id is refused; with mask 1 it is accepted.
bool tcSettings::accepts(u16 id, u32 mask) const
{
    return !((mask & 2) && is_follow_io(id));
}

u32 tcSettings::checksum_rows(bool (*select)(const tsSettingDesc&), u32* crc, u16* count) const
{
    // Held across the walk so that a checksum never mixes two states of the preset.
    tcMutexLocker lock(m_lock);
    u32 c = crc_init(CRC_TYPE_32);
    u16 n = 0;
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
    {
        if (!select(*d)) continue;
        MAP_TYPE* m = get_map(d->id);
        // A row with no descriptor in this store still feeds a 0 and is counted, so the number of
        // values summed depends on the table alone.
        c = crc_update_u32(c, m ? m->get_raw() : 0, CRC_TYPE_32);
        n++;
    }
    c = crc_final(c, CRC_TYPE_32);
    if (crc) *crc = c;
    if (count) *count = n;
    return c;
}

u32 tcSettings::checksum_io(u32* crc, u16* count) const
{
    return checksum_rows([](const tsSettingDesc& d) { return d.follow_io && !d.secret; }, crc, count);
}

// A row flagged both secret and follow-I/O is taken here and by neither of the other two.
u32 tcSettings::checksum_secret(u32* crc, u16* count) const
{
    return checksum_rows([](const tsSettingDesc& d) { return d.secret != 0; }, crc, count);
}

u32 tcSettings::checksum(u32* crc, u16* count) const
{
    return checksum_rows([](const tsSettingDesc& d) { return !d.follow_io && !d.secret; }, crc, count);
}

void tcSettings::reset_tweaks(u32) {}
