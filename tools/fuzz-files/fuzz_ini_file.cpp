// Arbitrary file contents through the configuration store in its XML mode and through the INI
// text reader and writer. XML: every key read must come back with its value after a save, and
// nothing else. INI: the input is the file, optionally followed by a NUL and a section, key and
// value (separated by line feeds) to write; a write that reports success must read back exactly,
// and leave another key's value as it was.
#include "cmn/os/tc_profile.h"
#include "cmn/util/tc_ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace
{
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

bool put(const QString& path, const char* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(data, static_cast<qint64>(size)) == qint64(size);
}

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

void xml_round_trip(const char* data, size_t size)
{
    const QString path = dir().filePath("prog.xml");
    const QByteArray p8 = path.toUtf8();
    if (!put(path, data, size)) return;
    QMap<QString, QString> read;
    {
        tcIniFile ini(p8.constData(), INI_MODE_XML);
        char buf[64];
        ini.get_string("Settings", "Skin", "x", buf, sizeof buf);
        ini.get_int("Settings", "Count", 3);
        ini.get_bool("Settings", "On", false);
        read = ini.values;
        ini.set_int("Settings", "Count", 7);
    }
    // A file that did not load was moved aside untouched.
    QStringList bad = QDir(dir().path()).entryList({"prog.xml.bad*"}, QDir::Files);
    for (const QString& b : bad)
    {
        QFile f(dir().filePath(b));
        check(f.open(QIODevice::ReadOnly) && f.readAll() == QByteArray(data, int(size)));
        f.remove();
    }
    read.insert("Settings:Count", "7");
    tcIniFile again(p8.constData(), INI_MODE_XML);
    // Every name came from the parser, so the writer can write every one of them.
    check(again.values == read);
}

void profile_round_trip(const char* data, size_t size)
{
    const char* nul = static_cast<const char*>(memchr(data, 0, size));
    size_t file_len = nul ? size_t(nul - data) : size;
    QList<QByteArray> args = nul ? QByteArray(nul + 1, int(size - file_len - 1)).split('\n') : QList<QByteArray>();
    const QByteArray section = args.size() > 0 ? args[0] : "Settings";
    const QByteArray key = args.size() > 1 ? args[1] : "Count";
    const QByteArray value = args.size() > 2 ? args[2] : "42";
    if (section.contains('\0') || key.contains('\0') || value.contains('\0')) return;

    const QByteArray p8 = dir().filePath("prog.ini").toUtf8();
    if (!put(QString::fromUtf8(p8), data, file_len)) return;
    char buf[32];
    profile_get_string("", "", "", buf, 1, p8.constData());
    profile_get_int(section.constData(), key.constData(), 5, p8.constData());
    const bool other = qstricmp(section.constData(), "Settings") == 0 && qstricmp(key.constData(), "Skin") == 0;
    char skin[4096], after[4096], got[4096];
    profile_get_string("Settings", "Skin", "dflt", skin, sizeof skin, p8.constData());
    if (profile_write_string(section.constData(), key.constData(), value.constData(), p8.constData()))
    {
        profile_get_string(section.constData(), key.constData(), "", got, sizeof got, p8.constData());
        check(value.left(int(sizeof got) - 1) == got);
        profile_get_string("Settings", "Skin", "dflt", after, sizeof after, p8.constData());
        check(other || strcmp(skin, after) == 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xml_round_trip(reinterpret_cast<const char*>(data), size);
    profile_round_trip(reinterpret_cast<const char*>(data), size);
    return 0;
}
