// CRC-32 (type 0, reflected 0x04C11DB7) and CRC-16 (type 1, CCITT-FALSE) with one set of functions.
#pragma once

#include "cmn/util/tc_types.h"

enum
{
    CRC_TYPE_32 = 0,
    CRC_TYPE_16 = 1,
};

extern const u32* const g_crc32_table; // 256 entries
extern const u16* const g_crc16_table; // 256 entries

void crc_make_tables();
u32 crc_init(int type);
u32 crc_update(u32 crc, const u8* data, u32 len, int type);
u32 crc_update_str(u32 crc, const char* text, int type);
u32 crc_update_u8(u32 crc, u8 value, int type);
u32 crc_update_u32(u32 crc, u32 value, int type);
u32 crc_final(u32 crc, int type);
u32 crc_calc(const u8* data, u32 len, int type);
