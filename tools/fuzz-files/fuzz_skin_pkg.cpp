// Arbitrary package bytes unpacked into a "SkinTemp" folder: nothing may be written beside it,
// and no more files than a package may hold.
#include "skin/tc_skin_pkg.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir* g_dir = nullptr;
QDir* g_temp = nullptr;

// Every entry under the fuzz folder that is not inside SkinTemp.
QStringList outside_entries()
{
    QStringList out;
    const QString temp = g_temp->absolutePath() + "/";
    QDirIterator it(g_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QString e = it.next();
        if (!e.startsWith(temp)) out << e;
    }
    out.sort();
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    QDir(g_dir->path()).mkpath("base/inner");
    g_temp = new QDir(tcSkinPkg::temp_dir(g_dir->filePath("base/inner")));
    if (!g_temp->exists()) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString pkg = g_dir->filePath("in.skin");
    {
        QFile f(pkg);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QStringList before = outside_entries();
    tcSkinPkg p;
    p.unpack(QFileInfo(pkg), *g_temp);
    if (outside_entries() != before) __builtin_trap();
    if (QDir(g_temp->absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() >
        SKIN_PKG_MAX_ENTRIES)
        __builtin_trap();
    QDir(g_temp->absolutePath()).removeRecursively();
    QDir().mkpath(g_temp->absolutePath());
    return 0;
}
