/*
 * Computes both checksums a byte at a time from 256-entry tables. A running value goes from
 * crc_init through any number of crc_update calls to crc_final, with the same type throughout;
 * crc_calc does all three for one block. An unknown type yields 0.
 */
#include "cmn/util/tc_crc.h"

#include <array>

namespace
{
constexpr std::array<u32, 256> make_crc32()
{
    std::array<u32, 256> t{};
    for (u32 n = 0; n < 256; n++)
    {
        // Entry n is the effect of eight bit steps on byte n. For 0x80, seven shifts leave 1 and
        // the eighth gives 0xEDB88320.
        u32 c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[n] = c;
    }
    return t;
}

constexpr std::array<u16, 256> make_crc16()
{
    std::array<u16, 256> t{};
    for (u32 n = 0; n < 256; n++)
    {
        u32 c = n << 8;
        for (int k = 0; k < 8; k++)
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        // Bits shifted past the sixteenth pile up in c and are cut off here: n = 1 ends as 0x11021
        // and is stored as 0x1021.
        t[n] = (u16)(c & 0xFFFF);
    }
    return t;
}

// Built at compile time, so a checksum taken before crc_make_tables is still right.
constexpr std::array<u32, 256> k_crc32 = make_crc32();
constexpr std::array<u16, 256> k_crc16 = make_crc16();
} // namespace

const u32* const g_crc32_table = k_crc32.data();
const u16* const g_crc16_table = k_crc16.data();

void crc_make_tables()
{
    // The tables exist from the start; kept so callers can state the order they rely on.
}

u32 crc_init(int type)
{
    if (type == CRC_TYPE_32) return 0xFFFFFFFFu;
    if (type == CRC_TYPE_16) return 0xFFFFu;
    return 0;
}

u32 crc_update(u32 crc, const u8* data, u32 len, int type)
{
    if (!data) return crc;
    if (type == CRC_TYPE_32)
    {
        for (u32 i = 0; i < len; i++)
            crc = (crc >> 8) ^ k_crc32[(crc ^ data[i]) & 0xFF];
        return crc;
    }
    if (type == CRC_TYPE_16)
    {
        for (u32 i = 0; i < len; i++)
            crc = (crc << 8) ^ k_crc16[((crc >> 8) ^ data[i]) & 0xFF];
        return crc & 0xFFFF;
    }
    return crc;
}

u32 crc_update_str(u32 crc, const char* text, int type)
{
    if (!text) return crc;
    u32 n = 0;
    while (text[n])
        n++;
    // The terminating zero is not counted, so "ab" followed by "c" gives the same value as "abc".
    return crc_update(crc, (const u8*)text, n, type);
}

u32 crc_update_u8(u32 crc, u8 value, int type)
{
    return crc_update(crc, &value, 1, type);
}

u32 crc_update_u32(u32 crc, u32 value, int type)
{
    // Low byte first on every machine: 0x12345678 is fed as 78 56 34 12.
    u8 b[4] = {(u8)(value & 0xFF), (u8)((value >> 8) & 0xFF), (u8)((value >> 16) & 0xFF), (u8)(value >> 24)};
    return crc_update(crc, b, 4, type);
}

u32 crc_final(u32 crc, int type)
{
    if (type == CRC_TYPE_32) return ~crc;
    if (type == CRC_TYPE_16) return crc & 0xFFFF;
    return crc;
}

u32 crc_calc(const u8* data, u32 len, int type)
{
    return crc_final(crc_update(crc_init(type), data, len, type), type);
}
