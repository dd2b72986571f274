/*
 * Owns a summary and a settings store for each slot and turns the stores' change callbacks into
 * calls that carry the slot number. Summaries are copied in and out under g_settings_mutex, while
 * get_settings hands out the store itself, which stays owned here.
 */
#include "params/tc_live_settings.h"

tcLiveSettings* g_live_settings = nullptr;

tcLiveSettings::tcLiveSettings(u16 count_, tcLiveSettingsCallback callback_)
    : active_slot(0), callback(callback_), slot_array(new tsSlot[count_]), count(count_)
{
    // Creates g_settings_mutex, which the summary calls lock directly, even when count is 0 and no
    // store would create it.
    tcSettings::mutex();
    for (u16 i = 0; i < count; i++)
    {
        slot_array[i].summary = new tsPresetSummary();
        name40_set(slot_array[i].summary->name, "Unknown");
        slot_array[i].settings = new SETTINGS(&tcLiveSettings::slot_changed_cb, this, i);
    }
}

tcLiveSettings::~tcLiveSettings()
{
    for (u16 i = 0; i < count; i++)
    {
        delete slot_array[i].summary;
        delete slot_array[i].settings;
    }
    delete[] slot_array;
}

void tcLiveSettings::slot_changed_cb(void* context, u16 id, u16 set_id, u32 source)
{
    tcLiveSettings* self = static_cast<tcLiveSettings*>(context);
    if (self && self->callback) self->callback(id, set_id, source);
}

SETTINGS* tcLiveSettings::get_settings(u16 slot) const
{
    return slot < count ? slot_array[slot].settings : nullptr;
}

int tcLiveSettings::set_summary(u16 slot, const tsPresetSummary* summary)
{
    if (slot >= count || !summary) return -1;
    tcMutexLocker lock(g_settings_mutex);
    tsPresetSummary* s = slot_array[slot].summary;
    // The lock byte takes part in this comparison but is stored as 0, so a summary that arrives
    // with it set is stored each time.
    if (s->equals(*summary)) return -1;
    s->copy_from(*summary);
    s->lock = 0;
    return 0;
}

int tcLiveSettings::get_summary(u16 slot, tsPresetSummary* out) const
{
    if (slot >= count || !out) return -1;
    tcMutexLocker lock(g_settings_mutex);
    out->copy_from(*slot_array[slot].summary);
    return 0;
}
