/*
 * Keeps each parameter's raw value inside its range and turns it into text. Setters bring the
 * input into range first and return true only when the stored value changed. A float stores only
 * an index: value_to_index finds it by a table search or by even steps, and index_to_value maps it
 * back, so a read gives the nearest step and not the number written. Nothing here locks or reports
 * a change; that is left to the callers.
 */
#include "params/map_type.h"

#include <cmath>
#include <cstring>

MAP_TYPE::MAP_TYPE(u16 id_, const char* label_) : id(id_), format(nullptr), label(label_) {}

MAP_TYPE::~MAP_TYPE()
{
    delete[] format;
}

tcString MAP_TYPE::get_text() const
{
    return raw_to_text(get_raw());
}

void MAP_TYPE::set_format(const char* fmt)
{
    delete[] format;
    format = nullptr;
    if (fmt)
    {
        size_t n = strlen(fmt);
        format = new char[n + 1];
        memcpy(format, fmt, n + 1);
    }
}

// ---------------------------------------------------------------- MAP_INT

static u32 clamp_u32(u32 v, u32 lo, u32 hi)
{
    if (v > hi) return hi;
    if (v < lo) return lo;
    return v;
}

MAP_INT::MAP_INT(u16 id_, u32 def_, u32 min_, u32 max_, const char* label_)
    : MAP_TYPE(id_, label_), value(0), def(0), min(min_), max(max_), texts(nullptr), table(nullptr)
{
    // Clamped in the body because clamp() needs min and max set. A default of 30 in 0..18 becomes
    // 18, so reset() stays in range.
    def = clamp(def_);
    value = def;
}

MAP_INT::MAP_INT(u16 id_, u32 def_, u32 min_, u32 max_, const char* const* texts_, const char* label_)
    : MAP_INT(id_, def_, min_, max_, label_)
{
    texts = texts_;
}

MAP_INT::MAP_INT(u16 id_, u32 def_, u32 min_, u32 max_, const tsFloatText* table_, const char* label_)
    : MAP_INT(id_, def_, min_, max_, label_)
{
    table = table_;
}

u32 MAP_INT::clamp(u32 v) const
{
    return clamp_u32(v, min, max);
}

bool MAP_INT::set_value(u32 v)
{
    v = clamp(v);
    if (v == value) return false;
    value = v;
    return true;
}

bool MAP_INT::reset()
{
    return set_value(def);
}

tcString MAP_INT::raw_to_text(u32 raw) const
{
    // Keeps the lookups below inside their arrays, which are indexed by the value itself and not
    // by its distance from min, so they need entries up to max.
    raw = clamp(raw);
    if (texts) return tcString(texts[raw]);
    if (table) return tcString(table[raw].text);
    tcString s;
    s.format(format ? format : "%d", raw);
    return s;
}

// ---------------------------------------------------------------- MAP_BOOL

MAP_BOOL::MAP_BOOL(u16 id_, u8 def_, const char* label_)
    : MAP_TYPE(id_, label_), value(def_ != 0), def(def_ != 0), texts(g_bool_texts)
{
}

bool MAP_BOOL::set_value(u8 v)
{
    v = v != 0; // keeps the raw value 0 or 1 whatever a caller passes
    if (v == value) return false;
    value = v;
    return true;
}

// ---------------------------------------------------------------- MAP_FLOAT

u32 param_step_count(f32 lo, f32 hi, f32 step)
{
    // Counts steps, not positions: -18 to 18 by 1 gives 36.5, cut to 36, hence 37 indices.
    long double q = ((long double)hi - (long double)lo) / (long double)step + 0.5L;
    return q > 0 ? (u32)q : 0;
}

// Gives log2 of a row count that is a power of two from 4 to 4096. Any other count gives 0, for
// which table_search answers row 0.
static u32 search_bits_for(int n)
{
    for (u32 bits = 2; bits <= 12; bits++)
        if (n == (1 << bits)) return bits;
    return 0;
}

MAP_FLOAT::MAP_FLOAT(u16 id_, f32 def_, f32 lo_, f32 hi_, const tsFloatText* table_, int n,
                     const char* label_)
    : MAP_TYPE(id_, label_), index(0), min_index(0), max_index(0), def(def_), lo(lo_), hi(hi_),
      table(nullptr), count(0), search_bits(0)
{
    if (def > hi)
        def = hi;
    else if (def < lo)
        def = lo;
    if (table_)
    {
        table = table_;
        count = n > 0 ? (u32)n : 0;
        search_bits = search_bits_for(n);
        // The search needs table, count and search_bits, so they are set first. lo and hi may
        // select only part of the table.
        min_index = value_to_index(lo);
        max_index = value_to_index(hi);
    }
    else
    {
        max_index = n > 0 ? (u32)n : 0;
    }
    // Comes last, since the stepped case scales by max_index.
    index = value_to_index(def);
}

u32 MAP_FLOAT::clamp_index(u32 i) const
{
    return clamp_u32(i, min_index, max_index);
}

// Builds the row number from its highest bit down, then takes the closer of that row and the next;
// rows must ascend by value. With rows 0, 10, .. 70 and v = 26, bit 4 fails (40), bit 2 holds
// (20), bit 1 fails (30), and row 3 beats row 2 by a distance of 4 to 6. A tie keeps the lower
// row.
u32 MAP_FLOAT::table_search(u32 bits, f32 v, const tsFloatText* table, u32 count)
{
    if (bits == 0) return 0;
    u32 b = 1u << (bits - 1);
    while (b >= count)
        b >>= 1;
    u32 i = 0;
    for (; b >= 1; b >>= 1)
    {
        u32 j = i | b;
        if (!(table[j].value > v)) // also taken when unordered
            i = j;
    }
    if (i + 1 < count)
    {
        f32 d0 = std::fabs(v - table[i].value);
        f32 d1 = std::fabs(v - table[i + 1].value);
        if (d0 > d1) return i + 1;
    }
    return i;
}

u32 MAP_FLOAT::value_to_index(f32 v) const
{
    // A NaN would pass every comparison of the search and land on the top row.
    if (!std::isfinite(v)) return min_index;
    if (v > hi)
        v = hi;
    else if (v < lo)
        v = lo;
    if (table) return table_search(search_bits, v, table, count);
    f64 span = (f64)hi - (f64)lo;
    if (span <= 0.0) return 0;
    // Rounded once, in double: an f32 step here would move indices above 2^22 by one, so a value
    // written to a preset file as its float would not read back as the same index.
    const f64 q = ((f64)v - (f64)lo) * (f64)(max_index - min_index) / span;
    // q is not negative here, so adding 0.5 and truncating rounds to nearest: -5.3 in -18..18 with
    // 36 steps gives 12.7, then 13.
    return (u32)(u64)(q + 0.5);
}

f32 MAP_FLOAT::index_to_value(u32 i) const
{
    i = clamp_index(i);
    if (table) return table[i].value;
    u32 steps = max_index - min_index;
    if (steps == 0) return lo;
    return (f32)((f64)lo + ((f64)hi - (f64)lo) * (f64)i / (f64)steps);
}

bool MAP_FLOAT::set_raw(u32 raw)
{
    raw = clamp_index(raw);
    if (raw == index) return false;
    index = raw;
    return true;
}

bool MAP_FLOAT::set_value(f32 v)
{
    // Without this test value_to_index would answer min_index, and a NaN would move the parameter
    // to its minimum.
    if (!std::isfinite(v)) return false;
    return set_raw(value_to_index(v));
}

bool MAP_FLOAT::reset()
{
    return set_raw(value_to_index(def));
}

tcString MAP_FLOAT::raw_to_text(u32 raw) const
{
    raw = clamp_index(raw);
    if (table) return tcString(table[raw].text);
    tcString s;
    s.format(format ? format : "%+4.1f", (f64)index_to_value(raw));
    return s;
}

MAP_FLOAT* param_new_step_float(const tsParamDesc& d, f32 step, const char* format)
{
    MAP_FLOAT* m = new MAP_FLOAT(d.id, d.float_default, d.float_min, d.float_max, nullptr,
                                 (int)param_step_count(d.float_min, d.float_max, step), d.label);
    m->set_format(format);
    return m;
}
