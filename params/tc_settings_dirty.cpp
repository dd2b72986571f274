/*
 * Builds sets of trackable ids from g_setting_descs and keeps one per live slot, so a mark goes
 * through the slot number to that slot's own set.
 */
#include "params/tc_settings_dirty.h"

#include "params/settings_table.h"

tcLiveSettingsDirty* g_map_settings_dirty = nullptr;
tcLiveSettingsDirty* g_gui_settings_dirty = nullptr;

SETTINGS_DIRTY::SETTINGS_DIRTY()
{
    init();
}

void SETTINGS_DIRTY::init()
{
    // Starts from an empty set, so init can be called again.
    clear_ids();
    for (int i = 0; i < SETTING_COUNT; i++)
        track(g_setting_descs[i].id);
}

tcLiveSettingsDirty::tcLiveSettingsDirty(u32 count_) : sets(new SETTINGS_DIRTY[count_]), count(count_) {}

tcLiveSettingsDirty::~tcLiveSettingsDirty()
{
    delete[] sets;
}

void tcLiveSettingsDirty::mark(u16 slot, u16 id)
{
    if (slot < count) sets[slot].mark(id);
}

SETTINGS_DIRTY* tcLiveSettingsDirty::get_slot(u16 slot)
{
    return slot < count ? &sets[slot] : nullptr;
}
