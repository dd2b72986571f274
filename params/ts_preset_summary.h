// Summary record of one preset and the helpers for 40-byte name fields.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <QString>

enum
{
    PSET_NAME_LEN = 40,
};

enum : u8
{
    PSET_UNLOCKED = 0,
    PSET_LOCKED = 1,
    PSET_FACTORY_LOCKED = 2,
};

enum : u16
{
    SG_FLAG_LEGACY = 0,
    SG_FLAG_PRO_TWEAKED = 0xFFFE,
    SG_FLAG_FACTORY = 0xFFFF,
};

// Plain record, copied by value. Its wire form is packed field by field by the device link;
// nothing depends on the in-memory layout.
struct tsPresetSummary
{
    char name[PSET_NAME_LEN]; // zero-filled; NUL-terminated only when shorter than 40
    u8 used;
    u8 lock;
    u32 crc;
    u32 io_crc;
    u32 secret_crc;
    u32 aux_crc; // never computed here: carried, copied and compared
    u16 num_params;
    u16 num_io_params;
    u16 num_secret_params;
    u16 aux_count;
    u32 extra_word1; // opaque, carried
    u32 extra_word2;
    char extra_text1[PSET_NAME_LEN]; // opaque, carried
    char extra_text2[PSET_NAME_LEN];
    u16 sg_flag;

    // All zero, then used 1 and sg_flag SG_FLAG_FACTORY.
    tsPresetSummary();

    // Name, used, lock, the four checksums and counts and sg_flag; the extra fields stay.
    void copy_from(const tsPresetSummary& source);
    bool equals(const tsPresetSummary& other) const;
    tcString get_name() const;
};

// Every field zero, also used and sg_flag (an empty processor slot).
void pset_summary_zero(tsPresetSummary* summary);

tcString name40_to_string(const char name[PSET_NAME_LEN]);
// Zeroes the 40 bytes, then copies at most 40 bytes of text; 40 or more leave no terminator.
void name40_set(char name[PSET_NAME_LEN], const char* text);
void name40_set_string(char name[PSET_NAME_LEN], const tcString& text);
// The UTF-8 form of text; a character that would be cut at the 40-byte limit is left out whole.
void name40_set_qstring(char name[PSET_NAME_LEN], const QString& text);
void name40_copy(char dst[PSET_NAME_LEN], const char src[PSET_NAME_LEN]);
// 0 when the name equals text up to the first NUL or over all 40 bytes, else -1.
int name40_compare(const char name[PSET_NAME_LEN], const char* text);
