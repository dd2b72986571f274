#include "link/tc_ip_text.h"

#include "cmn/os/tc_socket.h"

#include <QStringList>

bool ip_text_canonical(const QString& text, QString* canonical, u32* ip)
{
    // Typed text may carry leading zeros ("010"); they are dropped, never read as octal, and the
    // result must then be a strict dotted quad.
    QStringList parts = text.split('.');
    if (parts.size() != 4) return false;
    for (QString& p : parts)
    {
        if (p.size() > 3) return false;
        while (p.size() > 1 && p.startsWith('0'))
            p.remove(0, 1);
    }
    const QString joined = parts.join('.');
    u32 value = 0;
    if (!sock_parse_ipv4(joined.toLatin1().constData(), &value)) return false;
    if (canonical) *canonical = joined;
    if (ip) *ip = value;
    return true;
}

QString ip_text_processor_check(const QString& text, QString* canonical)
{
    u32 ip = 0;
    QString plain;
    if (!ip_text_canonical(text, &plain, &ip))
        return QString("\"%1\" is not a valid IPv4 address.").arg(text);
    if (ip == 0)
        return QString("\"%1\" is not a processor address: it stands for this computer. Enter the "
                       "processor's own IPv4 address.")
            .arg(text);
    if (canonical) *canonical = plain;
    return QString();
}
