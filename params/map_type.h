// Parameter descriptors: one object per mirrored parameter, owning its raw value.
// A float parameter's raw value is a step index (a table row, or steps from the lower bound).
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"
#include "params/value_tables.h"

enum
{
    MAP_TYPE_FLOAT = 1,
    MAP_TYPE_INT = 2,
    MAP_TYPE_BOOL = 3,
    MAP_TYPE_NONE = 0xFF, // what the stores answer for an unknown id
};

// Steps of an evenly stepped float: the integer part of (hi - lo) / step + 0.5 in extended precision.
u32 param_step_count(f32 lo, f32 hi, f32 step);

// The descriptor fields of a row of the settings or the globals table.
struct tsParamDesc
{
    u16 id;
    u8 type; // 1 float, 2 int, 3 bool
    u8 zero;
    const char* label;
    u32 bool_default;
    u32 int_default;
    u32 int_min;
    u32 int_max;
    f32 float_default;
    f32 float_min;
    f32 float_max;
};

class MAP_TYPE
{
public:
    u16 id;
    char* format; // owned; null means the class's default format
    tcString label;

    MAP_TYPE(u16 id, const char* label);
    virtual ~MAP_TYPE();
    MAP_TYPE(const MAP_TYPE&) = delete;
    MAP_TYPE& operator=(const MAP_TYPE&) = delete;

    virtual u8 get_type() const = 0;
    virtual bool set_raw(u32 raw) = 0;
    virtual u32 get_raw() const = 0;
    virtual u32 get_min() const = 0;
    virtual u32 get_max() const = 0;
    virtual bool reset() = 0;
    virtual tcString raw_to_text(u32 raw) const = 0;
    virtual tcString get_text() const;
    virtual void set_format(const char* fmt);

    tcString get_label() const { return label; }
};

class MAP_INT : public MAP_TYPE
{
public:
    u32 value;
    u32 def;
    u32 min;
    u32 max;
    const char* const* texts; // indexed by the value itself
    const tsFloatText* table; // value-indexed; only the text column is used

    MAP_INT(u16 id, u32 def, u32 min, u32 max, const char* label);
    MAP_INT(u16 id, u32 def, u32 min, u32 max, const char* const* texts, const char* label);
    MAP_INT(u16 id, u32 def, u32 min, u32 max, const tsFloatText* table, const char* label);

    u8 get_type() const override { return MAP_TYPE_INT; }
    bool set_raw(u32 raw) override { return set_value(raw); }
    u32 get_raw() const override { return value; }
    u32 get_min() const override { return min; }
    u32 get_max() const override { return max; }
    bool reset() override;
    tcString raw_to_text(u32 raw) const override;

    bool set_value(u32 v);

private:
    u32 clamp(u32 v) const;
};

class MAP_BOOL : public MAP_TYPE
{
public:
    u8 value;
    u8 def;
    const char* const* texts; // always g_bool_texts

    MAP_BOOL(u16 id, u8 def, const char* label);

    u8 get_type() const override { return MAP_TYPE_BOOL; }
    bool set_raw(u32 raw) override { return set_value(raw != 0); }
    u32 get_raw() const override { return value; }
    u32 get_min() const override { return 0; }
    u32 get_max() const override { return 1; }
    bool reset() override { return set_value(def); }
    tcString raw_to_text(u32 raw) const override { return tcString(texts[raw != 0]); }

    bool set_value(u8 v);
};

class MAP_FLOAT : public MAP_TYPE
{
public:
    u32 index;
    u32 min_index;
    u32 max_index;
    f32 def;
    f32 lo;
    f32 hi;
    const tsFloatText* table;
    u32 count;
    u32 search_bits;

    // With a table n is its row count; without one n is the number of steps from lo to hi.
    MAP_FLOAT(u16 id, f32 def, f32 lo, f32 hi, const tsFloatText* table, int n, const char* label);

    u8 get_type() const override { return MAP_TYPE_FLOAT; }
    bool set_raw(u32 raw) override;
    u32 get_raw() const override { return index; }
    u32 get_min() const override { return min_index; }
    u32 get_max() const override { return max_index; }
    bool reset() override;
    tcString raw_to_text(u32 raw) const override;

    // A value that is not finite is ignored: nothing changes.
    bool set_value(f32 v);
    f32 get_value() const { return index_to_value(index); }
    // Not clamped to the index range for tables; a non-finite value gives the min index.
    u32 value_to_index(f32 v) const;
    f32 index_to_value(u32 index) const;

    static u32 table_search(u32 bits, f32 v, const tsFloatText* table, u32 count);

private:
    u32 clamp_index(u32 i) const;
};

// An evenly stepped float of a table row: step decides the number of steps, format the text.
MAP_FLOAT* param_new_step_float(const tsParamDesc& d, f32 step, const char* format);
