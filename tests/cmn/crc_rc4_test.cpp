/*
 * Checks the CRC and RC4 helpers against known results and against themselves. The CRC tests
 * compare whole-buffer values, then show that a chain of init, updates and final gives the same
 * value as one call. The RC4 tests encrypt, decrypt with a fresh state, and compare a stream cut
 * in pieces with one pass, since the state carries the position in the key stream from call to
 * call.
 */
#include "cmn/util/tc_crc.h"
#include "cmn/util/tc_rc4.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const u8* bytes(const char* s)
{
    return (const u8*)s;
}

std::string hex(const std::vector<u8>& v)
{
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (u8 b : v)
    {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}
} // namespace

TEST(Crc, CheckValuesAndEmptyInput)
{
    crc_make_tables();
    // Empty input shows the start and end steps alone: CRC-32 inverts its all-ones start to 0,
    // while this CRC-16 leaves 0xFFFF as it is. A type that is neither 16 nor 32 gives 0.
    struct
    {
        const char* text;
        int type;
        u32 want;
    } cases[] = {
        {"123456789", CRC_TYPE_32, 0xCBF43926u}, // CRC-32/ISO-HDLC check value
        {"123456789", CRC_TYPE_16, 0x29B1u},     // CRC-16/CCITT-FALSE check value
        {"", CRC_TYPE_32, 0u},
        {"", CRC_TYPE_16, 0xFFFFu},
        {"The quick brown fox jumps over the lazy dog", CRC_TYPE_32, 0x414FA339u},
        {"123456789", 2, 0u},
        {"123456789", -1, 0u},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.want, crc_calc(bytes(c.text), (u32)strlen(c.text), c.type))
            << c.text << " type " << c.type;
}

TEST(Crc, TablesAndChainedUpdates)
{
    u32 t32_1 = g_crc32_table[1];
    u16 t16_1 = g_crc16_table[1];
    EXPECT_EQ(0x77073096u, t32_1);
    EXPECT_EQ(0x1021u, t16_1);
    EXPECT_EQ(0x2D02EF8Du, g_crc32_table[255]);
    // Building the tables again must leave the entries as they were.
    crc_make_tables();
    crc_make_tables();
    EXPECT_EQ(t32_1, g_crc32_table[1]);
    EXPECT_EQ(t16_1, g_crc16_table[1]);

    for (int type : {CRC_TYPE_32, CRC_TYPE_16})
    {
        // crc_update_u32 has to feed the low byte first, so 0x12345678 counts as 78 56 34 12.
        u32 v = 0x12345678u;
        const u8 le[4] = {0x78, 0x56, 0x34, 0x12};
        EXPECT_EQ(crc_update(crc_init(type), le, 4, type), crc_update_u32(crc_init(type), v, type));

        // Split chain over str, u8 and raw bytes equals one pass.
        u32 c = crc_init(type);
        c = crc_update_str(c, "1234", type);
        c = crc_update_u8(c, '5', type);
        c = crc_update(c, bytes("6789"), 4, type);
        EXPECT_EQ(crc_calc(bytes("123456789"), 9, type), crc_final(c, type));
    }
    // With an unknown type, update and final hand the running value back unchanged.
    EXPECT_EQ(0xABCDu, crc_update(0xABCDu, bytes("x"), 1, 7));
    EXPECT_EQ(0xABCDu, crc_final(0xABCDu, 7));
}

TEST(Rc4, PublishedVectors)
{
    struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (auto& c : cases)
    {
        tsRc4State st;
        rc4_init(&st, bytes(c.key), (int)strlen(c.key));
        std::vector<u8> data(c.plain, c.plain + strlen(c.plain));
        rc4_crypt(&st, data.data(), (int)data.size());
        EXPECT_EQ(c.cipher, hex(data)) << c.key;

        // The first pass has moved the state on, so decrypting needs a new init to get the same
        // key stream from its start.
        rc4_init(&st, bytes(c.key), (int)strlen(c.key));
        rc4_crypt(&st, data.data(), (int)data.size());
        EXPECT_EQ(std::string(c.plain), std::string(data.begin(), data.end()));
    }
}

TEST(Rc4, StreamInPiecesEqualsOneCall)
{
    const u8 key[] = {1, 2, 3, 4, 5};
    std::vector<u8> one(777), pieces;
    for (size_t i = 0; i < one.size(); i++)
        one[i] = (u8)(i * 7);
    pieces = one;
    tsRc4State a, b;
    rc4_init(&a, key, 5);
    rc4_init(&b, key, 5);
    rc4_crypt(&a, one.data(), (int)one.size());
    // The cuts add up to 777 and end at 1, 1, 256, 512 and 777. They cover an empty piece and
    // stops where RC4's 8-bit index wraps.
    int cuts[] = {1, 0, 255, 256, 265};
    int pos = 0;
    for (int n : cuts)
    {
        rc4_crypt(&b, pieces.data() + pos, n);
        pos += n;
    }
    EXPECT_EQ(777, pos);
    EXPECT_EQ(one, pieces);
    rc4_crypt(&b, pieces.data(), -3); // changes nothing
    EXPECT_EQ(one, pieces);
}

TEST(Rc4, EmptyKeyIsGuarded)
{
    tsRc4State empty, zero;
    const u8 z = 0;
    rc4_init(&empty, bytes(""), 0);
    rc4_init(&zero, &z, 1);
    // Both states start uninitialised and are compared whole, so init must fill them fully. A zero
    // length and a null key both act as the one-byte key 0.
    EXPECT_EQ(0, memcmp(&empty, &zero, sizeof empty));
    rc4_init(&empty, nullptr, 5);
    EXPECT_EQ(0, memcmp(&empty, &zero, sizeof empty));
}
