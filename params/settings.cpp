/*
 * Fills the settings store from two parallel tables and gives a few ids their own display texts.
 * build() turns each table row into a descriptor and registers it under its id and key. Public
 * text calls take the store's lock and then use static helpers that expect it to be held. The two
 * delay texts are both worked out from the one integer sample count, so they agree with each
 * other. Copying and the tweak reset also run under that lock.
 */
#include "params/tc_settings.h"

#include <cmath>

// PARAM_ID_END must stay last: the loops over this list stop on it and not on the array size.
const u16 g_tweak_ids[11] = {
    VALUE_ID_TWEEK_A, VALUE_ID_TWEEK_B, VALUE_ID_TWEEK_C, VALUE_ID_TWEEK_D,
    VALUE_ID_TWEEK_E, VALUE_ID_TWEEK_F, VALUE_ID_TWEEK_G, VALUE_ID_TWEEK_H,
    VALUE_ID_TWEEK_I, VALUE_ID_TWEEK_J, PARAM_ID_END,
};

enum
{
    DELAY_MAX_SAMPLES = 480000, // ten seconds at 48 kHz
};

static bool is_tweak(u16 id)
{
    for (const u16* t = g_tweak_ids; *t != PARAM_ID_END; t++)
        if (*t == id) return true;
    return false;
}

SETTINGS::SETTINGS(tcSettingsCallback callback, void* context, u16 set_id)
    : tcSettings(callback, context, set_id)
{
    build();
}

SETTINGS::~SETTINGS()
{
    clear();
}

static MAP_FLOAT* new_table_float(const tsSettingDesc& d, const tsFloatText* table, int count)
{
    return new MAP_FLOAT(d.id, d.float_default, d.float_min, d.float_max, table, count, d.label);
}

MAP_FLOAT* SETTINGS::make_table_float(u16 id, const tsFloatText* table, int count) const
{
    const tsSettingDesc* d = get_desc(id);
    return d ? new_table_float(*d, table, count) : nullptr;
}

MAP_FLOAT* SETTINGS::make_step_float(u16 id, f32 step, const char* format) const
{
    const tsSettingDesc* d = get_desc(id);
    return d ? param_new_step_float(*d, step, format) : nullptr;
}

void SETTINGS::build()
{
    clear();
    for (int i = 0; i < SETTING_COUNT; i++)
    {
        // Row i of both tables describes the same setting, so they must keep the same order. A
        // type other than the three below registers nothing.
        const tsSettingDesc& d = g_setting_descs[i];
        const tsSettingRule& r = g_setting_rules[i];
        switch (d.type)
        {
        case MAP_TYPE_INT:
            if (r.texts)
                add_int(d.id, r.key,
                        new MAP_INT(d.id, d.int_default, d.int_min, d.int_max, r.texts, d.label));
            else
                add_int(d.id, r.key, new MAP_INT(d.id, d.int_default, d.int_min, d.int_max, d.label));
            break;
        case MAP_TYPE_BOOL:
            add_bool(d.id, r.key, new MAP_BOOL(d.id, (u8)d.bool_default, d.label));
            break;
        case MAP_TYPE_FLOAT:
            if (r.table)
                add_float(d.id, r.key, new_table_float(d, r.table, r.count));
            else
                add_float(d.id, r.key, param_new_step_float(d, r.step, r.format));
            break;
        }
    }
}

// Both delay texts come from the samples value; callers hold the lock.
static u32 delay_samples(const SETTINGS& s)
{
    // An unregistered delay counts as 0 and so reads OFF.
    MAP_INT* m = s.get_map_int(VALUE_ID_DELAY);
    return m ? m->value : 0;
}

static tcString samples_text(u32 v)
{
    if (v == 0) return tcString("OFF     ");
    if (v >= DELAY_MAX_SAMPLES) return tcString("480000");
    tcString s;
    s.format("%d", (int)v);
    return s;
}

// Converts samples at 48 kHz to seconds: 24000 gives 0.500000 and 1 gives 0.000021. Both ends of
// the range have fixed texts.
static tcString time_text(u32 v)
{
    f32 s = (f32)v;
    if (s >= (f32)DELAY_MAX_SAMPLES) return tcString("10.0000S");
    if (s < 1.0f) return tcString("OFF     ");
    tcString t;
    t.format("%8.6f", (f64)(s / 48000.0f));
    return t;
}

tcString SETTINGS::delay_samples_text() const
{
    tcMutexLocker lock(m_lock);
    return samples_text(delay_samples(*this));
}

tcString SETTINGS::delay_time_text() const
{
    tcMutexLocker lock(m_lock);
    return time_text(delay_samples(*this));
}

// The text of raw for a registered descriptor m, with this store's special texts; under the lock.
static tcString special_text(const SETTINGS& s, u16 id, const MAP_TYPE* m, u32 raw)
{
    // raw plays no part for the two delay ids: both show the stored sample count, whichever raw
    // the caller passes.
    if (id == VALUE_ID_DELAY) return samples_text(delay_samples(s));
    if (id == VALUE_ID_DELAY_TIME) return time_text(delay_samples(s));
    if (id == VALUE_ID_FM_BS412_L)
    {
        // Reads OFF while the switch it depends on is off or not registered; otherwise it falls
        // through to its normal text.
        MAP_BOOL* on = s.get_map_bool(VALUE_ID_FM_BS412_I);
        if (!on || !on->value) return tcString("OFF");
    }
    if (m->get_type() == MAP_TYPE_FLOAT)
    {
        // Only the lowest index of this float reads OFF; higher ones show their usual text.
        if (id == VALUE_ID_AGC_FRZLVL && raw == m->get_min()) return tcString("OFF     ");
    }
    else if (is_tweak(id))
    {
        tcString t;
        t.format("%d", (int)raw);
        return t;
    }
    return m->raw_to_text(raw);
}

tcString SETTINGS::raw_to_text(u16 id, u32 raw) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? special_text(*this, id, m, raw) : tcString("????????");
}

tcString SETTINGS::get_text(u16 id) const
{
    tcMutexLocker lock(m_lock);
    MAP_TYPE* m = get_map(id);
    return m ? special_text(*this, id, m, m->get_raw()) : tcString("????????");
}

u32 SETTINGS::checksum_io(u32* crc, u16* count) const
{
    return checksum_rows([](const tsSettingDesc& d) { return d.follow_io != 0; }, crc, count);
}

// Takes exactly the rows that checksum_io leaves out, so a row counts in one of the two sums and
// not in both.
u32 SETTINGS::checksum(u32* crc, u16* count) const
{
    return checksum_rows([](const tsSettingDesc& d) { return !d.follow_io; }, crc, count);
}

SETTINGS& SETTINGS::operator=(const SETTINGS& source)
{
    if (&source == this) return *this;
    // Both stores share this lock. Raw values, not floats: an f32 does not carry every step of
    // the delay time back to the same step.
    tcMutexLocker lock(m_lock);
    for (const auto& e : m_index)
    {
        MAP_TYPE* to = get_map(e.first);
        MAP_TYPE* from = source.get_map(e.first);
        // Written straight to the descriptor, so no value_changed call follows, unlike the store's
        // set_raw in pset_copy_values, which is given a change source. An id the source lacks gets
        // 0, which the descriptor then clamps into its range.
        if (to) to->set_raw(from ? from->get_raw() : 0);
    }
    return *this;
}

void SETTINGS::reset_tweaks(u32 source)
{
    tcMutexLocker lock(m_lock);
    for (const u16* t = g_tweak_ids; *t != PARAM_ID_END; t++)
    {
        if (MAP_INT* m = get_map_int(*t)) m->reset();
        // Called for each id in the list, even when its value was already the default, and with
        // the lock still held.
        value_changed(*t, source);
    }
}
