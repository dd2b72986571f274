// Helpers of the preset file tests: files written byte by byte, their bodies deciphered, and
// stores whose every value differs from its default.
#pragma once

#include "cmn/util/tc_rc4.h"
#include "params/tc_settings.h"
#include "presets/pset_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

namespace psettest
{

inline QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray rc4(QByteArray body, const u8* key = PSET_BODY_KEY_DEFAULT)
{
    tsRc4State s;
    rc4_init(&s, key, PSET_BODY_KEY_LEN);
    rc4_crypt(&s, reinterpret_cast<u8*>(body.data()), body.size());
    return body;
}

inline u32 le32(const QByteArray& b, int off)
{
    u32 v = 0;
    for (int i = 3; i >= 0; i--)
        v = v << 8 | u8(b[off + i]);
    return v;
}

inline u16 le16(const QByteArray& b, int off)
{
    return u16(u8(b[off]) | u8(b[off + 1]) << 8);
}

inline void add_le16(QByteArray& b, u16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

inline void add_le32(QByteArray& b, u32 v)
{
    for (int i = 0; i < 4; i++)
        b.append(char(v >> (8 * i)));
}

inline QByteArray complemented(const char* text)
{
    QByteArray t(PSET_NAME_LEN, 0);
    memcpy(t.data(), text, strnlen(text, PSET_NAME_LEN));
    for (char& c : t)
        c = char(~c);
    return t;
}

// A body header as a writer of either binary form lays it out (sg < 0: the older form).
inline QByteArray body_head(u32 time, const char* text1, const char* text2, int sg)
{
    QByteArray b;
    add_le32(b, time);
    add_le32(b, 0x11111111);
    add_le32(b, 0x22222222);
    b += complemented(text1) + complemented(text2);
    if (sg >= 0) add_le16(b, u16(sg));
    return b;
}

inline void add_item(QByteArray& b, u16 id, u32 v)
{
    add_le16(b, id);
    add_le32(b, v);
}

inline u32 float_bits(f32 v)
{
    u32 bits;
    memcpy(&bits, &v, 4);
    return bits;
}

// Every value moved off its default (to its largest raw value, or its smallest when that is the
// default).
inline void set_all_off_default(SETTINGS& s)
{
    SETTINGS defaults;
    u16 id;
    for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id))
    {
        const u32 hi = s.get_raw_max(id);
        s.set_raw(id, defaults.get_raw(id) == hi ? s.get_raw_min(id) : hi, CHANGE_SRC_EDIT);
    }
}

// The first id whose raw value differs, PARAM_ID_END when none does.
inline u16 first_difference(const SETTINGS& x, const SETTINGS& y)
{
    u16 id;
    for (x.get_first_id(&id); id != PARAM_ID_END; x.get_next_id(&id))
        if (x.get_raw(id) != y.get_raw(id)) return id;
    return PARAM_ID_END;
}

} // namespace psettest
