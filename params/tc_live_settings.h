// The processor's live preset slots: a summary and a settings store per slot, whose change
// callback reports the slot number. Slot 0 is the live preset that the surface edits.
#pragma once

#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"

// (id, slot, change source); runs on the writing thread under g_settings_mutex.
typedef void (*tcLiveSettingsCallback)(u16 id, u16 slot, u32 source);

class tcLiveSettings
{
public:
    tcLiveSettings(u16 count, tcLiveSettingsCallback callback);
    virtual ~tcLiveSettings();
    tcLiveSettings(const tcLiveSettings&) = delete;
    tcLiveSettings& operator=(const tcLiveSettings&) = delete;

    static void slot_changed_cb(void* context, u16 id, u16 set_id, u32 source);

    // Null when slot >= count.
    SETTINGS* get_settings(u16 slot) const;
    u16 get_active_slot() const { return active_slot; }
    u16 get_count() const { return count; }

    // -1 for a slot out of range or a summary equal to the stored one; otherwise stores it
    // with its lock byte cleared and returns 0.
    int set_summary(u16 slot, const tsPresetSummary* summary);
    // -1 for a slot out of range (out untouched); otherwise copies the stored summary, 0.
    int get_summary(u16 slot, tsPresetSummary* out) const;

private:
    struct tsSlot
    {
        tsPresetSummary* summary;
        SETTINGS* settings;
    };

    u16 active_slot;
    tcLiveSettingsCallback callback;
    tsSlot* slot_array; // not "slots": that is a Qt keyword macro
    u16 count;
};

// The eight live slots, created by the main window's setup.
extern tcLiveSettings* g_live_settings;
