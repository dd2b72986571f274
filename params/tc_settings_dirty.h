// Dirty sets of the preset parameters: one set per live slot, marked by the change hooks on the
// writing thread and drained on the GUI thread.
#pragma once

#include "params/tc_dirty_id_set.h"

struct tcSettingsDirtyTag;

class tcSettingsDirty : public tcDirtyIdSet<tcSettingsDirtyTag>
{
protected:
    tcSettingsDirty() = default;
};

// Tracks the 202 setting ids in settings-table order.
class SETTINGS_DIRTY : public tcSettingsDirty
{
public:
    SETTINGS_DIRTY();
    void init() override;
};

class tcLiveSettingsDirty
{
public:
    explicit tcLiveSettingsDirty(u32 count);
    virtual ~tcLiveSettingsDirty();
    tcLiveSettingsDirty(const tcLiveSettingsDirty&) = delete;
    tcLiveSettingsDirty& operator=(const tcLiveSettingsDirty&) = delete;

    // Ignored when slot >= count.
    void mark(u16 slot, u16 id);
    // Null when slot >= count.
    SETTINGS_DIRTY* get_slot(u16 slot);
    u32 get_count() const { return count; }

private:
    SETTINGS_DIRTY* sets;
    u32 count;
};

// Send set and refresh set of the live preset, created by the main window's setup.
extern tcLiveSettingsDirty* g_map_settings_dirty;
extern tcLiveSettingsDirty* g_gui_settings_dirty;
