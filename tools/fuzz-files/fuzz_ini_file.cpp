// Arbitrary file contents through the configuration store in its XML mode and through the
// INI text reader: read, change one value, write back, read again.
#include "cmn/os/tc_profile.h"
#include "cmn/util/tc_ini_file.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir* g_dir = nullptr;

bool put(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml = g_dir->filePath("prog.xml").toUtf8();
    if (put(QString::fromUtf8(xml), data, size))
    {
        {
            tcIniFile ini(xml.constData(), INI_MODE_XML);
            char buf[64];
            ini.get_string("Settings", "Skin", "x", buf, sizeof buf);
            ini.get_int("Settings", "Count", 3);
            ini.get_bool("Settings", "On", false);
            for (auto it = ini.values.cbegin(); it != ini.values.cend(); ++it)
                ini.get_qstring(it.key().section(':', 0, 0).toUtf8().constData(),
                                it.key().section(':', 1).toUtf8().constData(), "");
            ini.set_int("Settings", "Count", 7);
        }
        tcIniFile again(xml.constData(), INI_MODE_XML);
        if (again.get_int("Settings", "Count", 0) != 7) __builtin_trap();
    }

    const QByteArray ini_path = g_dir->filePath("prog.ini").toUtf8();
    if (put(QString::fromUtf8(ini_path), data, size))
    {
        char buf[32];
        profile_get_string("Settings", "Skin", "dflt", buf, sizeof buf, ini_path.constData());
        profile_get_int("Settings", "Count", 5, ini_path.constData());
        profile_get_string("", "", "", buf, 1, ini_path.constData());
        if (profile_write_string("Settings", "Count", "42", ini_path.constData()) &&
            profile_get_int("Settings", "Count", 0, ini_path.constData()) != 42)
            __builtin_trap();
    }
    return 0;
}
