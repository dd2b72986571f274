// Arbitrary device record files in the maps folder through the device list: every record loads
// with a name of at most 40 bytes and an address text that fits its buffer, and access values
// written to the record's file read back as written, beside the address the file gave. Input:
// the file's contents, or a file name, a NUL and the contents.
#include "cmn/util/tc_ini_file.h"
#include "link/tc_device_list.h"
#include "link/tc_link_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace
{
void check(bool ok)
{
    if (!ok) __builtin_trap();
}

// The file name part: no separator and not empty, else "Sim"; cut so that the store's
// temporary and kept-aside names still fit a file name (a record file that can be neither
// read nor moved aside is, by design, never written).
QString file_name(const QByteArray& raw)
{
    QString n = QString::fromUtf8(raw.left(120));
    while (n.toUtf8().size() > 200)
        n.chop(1);
    if (n.isEmpty() || n.contains('/') || n == "." || n == "..") n = "Sim";
    return n + ".cfg";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    QDir maps(dir.path());
    g_maps_dir = &maps;
    QByteArray in(reinterpret_cast<const char*>(data), int(size));
    const int nul = in.indexOf('\0');
    const QString name = file_name(nul >= 0 ? in.left(nul) : QByteArray());
    const QByteArray body = nul >= 0 ? in.mid(nul + 1) : in;
    {
        QFile f(maps.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(body);
    }
    {
        tcDeviceList list;
        for (int i = 0; i < list.count(); i++)
        {
            tcDeviceRec* r = list.at(i);
            check(std::strlen(r->get_name().buf) <= tcDeviceRec::NAME_LEN);
            check(r->ip.len < 64);
            const tcString ip = r->ip;
            const u32 crc = r->ucrc ^ 0x5A5A5A5Au;
            r->set_access(crc, r->uflg | 2u, !r->ulck);
            r->set_rcrc(r->rcrc + 1);
            r->save_ip();
            const bool lock = r->ulck;
            const u32 flags = r->uflg, rcrc = r->rcrc;
            // A record read afresh from the same file.
            tcDeviceRec again(r->get_name().buf, r->file_path());
            check(again.ucrc == crc && again.uflg == flags && again.ulck == lock && again.rcrc == rcrc);
            check(again.ip == ip);
        }
    }
    g_maps_dir = nullptr;
    return 0;
}
