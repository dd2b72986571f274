// Arbitrary preset package bytes installed into a favourites root: nothing may be written outside
// the new folder, and an install that reports success lists its folder as a package folder.
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "presets/pset_tree.h"
#include "presets/tc_preset_pkg.h"
#include "presets/tc_presets_env.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace
{
QTemporaryDir* g_dir = nullptr;
tsPresetsEnv* g_env = nullptr;

// Every entry under the fuzz folder that is not inside the new folder.
QStringList outside_entries(const QString& inside)
{
    QStringList out;
    QDirIterator it(g_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString e = it.next();
        if (e != inside && !e.startsWith(inside + "/")) out << e;
    }
    out.sort();
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir();
    QDir d(g_dir->path());
    d.mkpath("presets/favorites/Other");
    g_env = new tsPresetsEnv();
    g_env->presets = QDir(d.absoluteFilePath("presets"));
    g_env->favorites = QDir(d.absoluteFilePath("presets/favorites"));
    g_presets_env = g_env;
    // The ini lives elsewhere: its writes are not the package's.
    static QTemporaryDir ini_dir;
    g_app_ini = new tcAppIni(QDir(ini_dir.path()).absoluteFilePath("app.xml").toUtf8().constData(), INI_MODE_XML);
    g_msg_box_hook = [](const tsMsgBoxCall&) { return QMessageBox::Ok; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString pkg = g_dir->filePath("In.pkg");
    {
        QFile f(pkg);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString target = g_env->favorites.absoluteFilePath("In");
    const QStringList before = outside_entries(target);
    const int r = tcPresetPkg().install(QFileInfo(pkg));
    if (outside_entries(target) != before) __builtin_trap();
    if (!QFileInfo(target).isDir()) __builtin_trap();
    if ((r == 0) != pset_packages_contains("In")) __builtin_trap();
    pset_packages_remove("In");
    QDir(target).removeRecursively();
    return 0;
}
