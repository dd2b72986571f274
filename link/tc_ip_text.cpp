#include "link/tc_ip_text.h"

#include <QStringList>

bool ip_text_canonical(const QString& text, QString* canonical, u32* ip)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4) return false;
    u32 value = 0;
    QStringList out;
    for (const QString& p : parts)
    {
        if (p.isEmpty() || p.size() > 3) return false;
        for (QChar c : p)
            if (c < QChar('0') || c > QChar('9')) return false;
        uint n = p.toUInt();
        if (n > 255) return false;
        value = (value << 8) | n;
        out << QString::number(n);
    }
    if (canonical) *canonical = out.join('.');
    if (ip) *ip = value;
    return true;
}
