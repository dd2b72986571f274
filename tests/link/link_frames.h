// Frame building and parsing for the tests, written apart from the program's own frame code.
#pragma once

#include "cmn/util/tc_types.h"

#include <cstring>
#include <string>
#include <vector>

namespace linktest
{

typedef std::vector<u8> Bytes;

inline void le16(Bytes& b, size_t off, u16 v)
{
    if (b.size() < off + 2) b.resize(off + 2);
    b[off] = (u8)v;
    b[off + 1] = (u8)(v >> 8);
}
inline void le32(Bytes& b, size_t off, u32 v)
{
    if (b.size() < off + 4) b.resize(off + 4);
    for (int i = 0; i < 4; i++)
        b[off + i] = (u8)(v >> (8 * i));
}
inline u16 rd16(const Bytes& b, size_t off)
{
    return off + 2 <= b.size() ? (u16)(b[off] | (b[off + 1] << 8)) : 0;
}
inline u32 rd32(const Bytes& b, size_t off)
{
    if (off + 4 > b.size()) return 0;
    return (u32)b[off] | ((u32)b[off + 1] << 8) | ((u32)b[off + 2] << 16) | ((u32)b[off + 3] << 24);
}
inline u32 fbits(float f)
{
    u32 u;
    memcpy(&u, &f, 4);
    return u;
}

// A whole frame; payload bytes start at offset 6.
inline Bytes make_frame(u16 id, const Bytes& payload)
{
    Bytes b = {0xA5, 0xA5, 0, 0, 0, 0};
    le16(b, 2, (u16)(6 + payload.size()));
    le16(b, 4, id);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

struct Item
{
    u16 id;
    u32 value;
};

// Payload of a value message: a head of 'head' bytes, then the items.
inline Bytes items_payload(const Bytes& head, const std::vector<Item>& items)
{
    Bytes p = head;
    for (const Item& it : items)
    {
        size_t o = p.size();
        le16(p, o, it.id);
        le16(p, o + 2, 0);
        le32(p, o + 4, it.value);
    }
    return p;
}

// The 164-byte summary record as the processor sends it.
struct WireSummary
{
    u8 slot = 0;
    std::string name;
    u8 used = 1, lock = 0;
    u32 crc = 0, io_crc = 0, secret_crc = 0, aux_crc = 0;
    u16 num_params = 0, num_io = 0, num_secret = 0, aux_count = 0;
    u32 word1 = 0, word2 = 0;
    std::string text1, text2;
    u16 sg_flag = 0xFFFF;
};
inline Bytes summary_record(const WireSummary& s)
{
    Bytes r(164, 0);
    r[0] = s.slot;
    memcpy(&r[1], s.name.data(), std::min<size_t>(40, s.name.size()));
    r[41] = s.used;
    r[42] = s.lock;
    le32(r, 44, s.crc);
    le32(r, 48, s.io_crc);
    le32(r, 52, s.secret_crc);
    le32(r, 56, s.aux_crc);
    le16(r, 60, s.num_params);
    le16(r, 62, s.num_io);
    le16(r, 64, s.num_secret);
    le16(r, 66, s.aux_count);
    le32(r, 68, s.word1);
    le32(r, 72, s.word2);
    for (int i = 0; i < 40; i++)
    {
        u8 a = i < (int)s.text1.size() ? (u8)s.text1[i] : 0;
        u8 b = i < (int)s.text2.size() ? (u8)s.text2[i] : 0;
        r[76 + i] = (u8)~a;
        r[116 + i] = (u8)~b;
    }
    le16(r, 160, s.sg_flag);
    return r;
}

// A payload head followed by summary records back to back.
inline Bytes with_records(Bytes head, const std::vector<WireSummary>& records)
{
    for (const WireSummary& w : records)
    {
        Bytes r = summary_record(w);
        head.insert(head.end(), r.begin(), r.end());
    }
    return head;
}

// Cuts a captured byte stream into frames by sync word and length.
inline std::vector<Bytes> parse_frames(const Bytes& stream, size_t* rest = nullptr)
{
    std::vector<Bytes> out;
    size_t i = 0;
    while (i + 4 <= stream.size())
    {
        if (stream[i] != 0xA5 || stream[i + 1] != 0xA5)
        {
            i++;
            continue;
        }
        u16 len = rd16(stream, i + 2);
        if (len < 6 || i + len > stream.size()) break;
        out.push_back(Bytes(stream.begin() + i, stream.begin() + i + len));
        i += len;
    }
    if (rest) *rest = stream.size() - i;
    return out;
}

} // namespace linktest
