// Store of one preset's parameters: the shared storage plus the descriptor rows, the
// follow-I/O and secret flags, the three checksums and a change callback with context and set id.
#pragma once

#include "params/settings_table.h"
#include "params/tc_param_store.h"

// (context, id, set id, change source); runs on the writing thread under g_settings_mutex.
typedef void (*tcSettingsCallback)(void* context, u16 id, u16 set_id, u32 source);

// Shared by every settings store of the process; recursive, created by the first store and
// kept for the life of the process.
extern tcMutex* g_settings_mutex;

class tcSettings : public tcParamStore
{
public:
    tcSettings(tcSettingsCallback callback, void* context, u16 set_id);
    ~tcSettings() override;

    virtual bool is_follow_io(u16 id) const;
    virtual bool is_secret(u16 id) const;
    // False only when mask has the bit of value 2 and the id is follow-I/O.
    virtual bool accepts(u16 id, u32 mask) const;

    // Each returns the CRC-32 it stores in *crc; *count is the number of rows taken.
    virtual u32 checksum_io(u32* crc, u16* count) const;
    virtual u32 checksum_secret(u32* crc, u16* count) const;
    virtual u32 checksum(u32* crc, u16* count) const;

    virtual void reset_tweaks(u32 source);
    virtual const tsSettingDesc* get_desc(u16 id) const;

    u16 get_set_id() const { return m_set_id; }

    // Creates g_settings_mutex when it does not exist yet; thread-safe.
    static tcMutex* mutex();

protected:
    void value_changed(u16 id, u32 source) override;
    // CRC-32 of the raw values of the rows, in table order, for which select is true.
    u32 checksum_rows(bool (*select)(const tsSettingDesc&), u32* crc, u16* count) const;

    tcSettingsCallback m_callback;
    void* m_context;
    u16 m_set_id;
};

// The concrete preset store: all 202 parameters at their defaults from construction.
class SETTINGS : public tcSettings
{
public:
    explicit SETTINGS(tcSettingsCallback callback = nullptr, void* context = nullptr, u16 set_id = 0);
    ~SETTINGS() override;

    // Clears the store and registers every row of g_setting_descs once.
    void build();
    MAP_FLOAT* make_table_float(u16 id, const tsFloatText* table, int count) const;
    MAP_FLOAT* make_step_float(u16 id, f32 step, const char* format) const;

    tcString raw_to_text(u16 id, u32 raw) const override;
    tcString get_text(u16 id) const override;
    tcString delay_samples_text() const;
    tcString delay_time_text() const;

    u32 checksum_io(u32* crc, u16* count) const override;
    u32 checksum(u32* crc, u16* count) const override;

    // Copies every raw value of source without calling the callback or marking anything.
    SETTINGS& operator=(const SETTINGS& source);
    SETTINGS(const SETTINGS&) = delete;

    // Back to 5, reporting every tweak to the callback whether it changed or not.
    void reset_tweaks(u32 source) override;
};

extern const u16 g_tweak_ids[11]; // the ten tweak ids, then 0xFFFF
