// Little-endian fields and complemented bytes, as the package tests put packages together.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace psettest
{

inline QByteArray u16le(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

inline QByteArray u32le(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

inline QByteArray flip(QByteArray b)
{
    for (char& c : b)
        c = static_cast<char>(~static_cast<unsigned char>(c));
    return b;
}

} // namespace psettest
