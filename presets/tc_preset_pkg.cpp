/*
 * Packs a folder tree of presets into one package file and unpacks such a file into a new
 * favourites folder. A package is a fixed-size head starting with a magic number, then one entry
 * after another: tag, path length and data size in little-endian order, the path relative to the
 * packed folder, and the data with its bits inverted. Building walks the folders recursively and
 * shares the root prefix between its methods; installing picks a free folder name, extracts, and
 * registers the package only when extraction succeeded.
 */
#include "presets/tc_preset_pkg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "presets/pset_index.h"
#include "presets/pset_tree.h"
#include "presets/tc_presets_env.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace
{
const int CHUNK = 1024;

// Inverting twice gives the original, so build and extract share this: 0x41 becomes 0xBE and then
// 0x41 again.
void complement(char* p, qint64 n)
{
    for (qint64 i = 0; i < n; i++)
        p[i] = static_cast<char>(~static_cast<unsigned char>(p[i]));
}

bool write_exact(QIODevice* out, const char* p, qint64 n)
{
    return out->write(p, n) == n;
}

// Reads exactly n bytes, or as many as there are before the end.
qint64 read_upto(QIODevice* in, char* p, qint64 n)
{
    qint64 got = 0;
    while (got < n)
    {
        // A device may deliver fewer bytes than asked for, so reading goes on until n is reached
        // or a read returns 0 or an error.
        const qint64 r = in->read(p + got, n - got);
        if (r <= 0) break;
        got += r;
    }
    return got;
}
} // namespace

// Accepts relative paths only. Backslashes count as separators when looking for "..", and only a
// whole part matches: "a\..\b" is refused, "a/..b" passes.
bool pset_pkg_path_safe(const QString& path)
{
    if (path.isEmpty() || path.startsWith('/') || path.startsWith('\\') || path.endsWith('/')) return false;
    if (path.size() >= 2 && path.at(1) == ':') return false; // a drive
    if (QDir::isAbsolutePath(path)) return false;
    for (const QString& part : QString(path).replace('\\', '/').split('/'))
        if (part == "..") return false;
    return true;
}

int tcPresetPkg::build(const QString& package_path, const QString& folder_path)
{
    // The closing slash matters: with root "/p/Jazz/", the file "/p/Jazz/Lead/a.kx48" is stored as
    // "Lead/a.kx48", without a leading slash that extract would refuse.
    root = QFileInfo(folder_path).absoluteFilePath() + "/";
    // The target file is replaced only by commit, so a failed build leaves an earlier package of
    // that name as it was.
    QSaveFile out(package_path);
    int result = -1;
    if (out.open(QIODevice::WriteOnly))
    {
        char head[PSET_PKG_HEAD_SIZE] = {};
        qToLittleEndian<quint32>(PSET_PKG_MAGIC, head);
        if (write_exact(&out, head, sizeof head) && add_folder(folder_path, &out) && out.commit()) result = 0;
        else out.cancelWriting();
    }
    root.clear();
    return result;
}

bool tcPresetPkg::add_folder(const QString& folder_path, QIODevice* out)
{
    QDir dir(folder_path);
    const QFileInfoList files =
        dir.entryInfoList(QStringList() << "*.kx48" << QString::fromLatin1(PSET_INDEX_FILE), QDir::Files | QDir::NoSymLinks,
                          QDir::Unsorted);
    for (const QFileInfo& f : files)
        if (!add_file(f, out)) return false;
    // Links are not followed, so a link to a parent folder cannot make the recursion endless. A
    // folder without matching files adds no entry and will be missing after an install.
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& d : dirs)
        if (!add_folder(d.absoluteFilePath(), out)) return false;
    return true;
}

bool tcPresetPkg::add_file(const QFileInfo& file, QIODevice* out)
{
    QFile in(file.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) return true; // left out, as an unreadable file is
    QByteArray data = in.readAll();
    in.close();
    QString rel = file.absoluteFilePath();
    if (rel.startsWith(root)) rel.remove(0, root.size());
    const QByteArray path = rel.toLatin1();
    // A name that Latin-1 cannot carry would install under another name: left out.
    if (QString::fromLatin1(path) != rel || path.size() > int(PSET_PKG_MAX_PATH)) return true;
    char head[PSET_PKG_ENTRY_HEAD_SIZE];
    qToLittleEndian<quint16>(PSET_PKG_ENTRY_TAG, head);
    qToLittleEndian<quint16>(static_cast<quint16>(path.size()), head + 2);
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), head + 4);
    // Works on the copy in memory; the preset file on disk is not changed.
    complement(data.data(), data.size());
    return write_exact(out, head, sizeof head) && write_exact(out, path.constData(), path.size()) &&
           write_exact(out, data.constData(), data.size());
}

int tcPresetPkg::install(const QFileInfo& package)
{
    if (!g_presets_env) return -1;
    // The name ends at the first dot, so "Jazz.v2.pkg" gives "Jazz". If that is registered or
    // exists on disk, "Jazz (2)" to "Jazz (9)" are tried in turn, and when all are taken the
    // install fails.
    const QString base = package.fileName().section('.', 0, 0);
    const QDir fav = g_presets_env->favorites;
    for (int k = 1; k <= 9; k++)
    {
        const QString name = k == 1 ? base : QString("%1 (%2)").arg(base).arg(k);
        if (pset_packages_contains(name) || QFileInfo::exists(fav.absoluteFilePath(name))) continue;
        if (!extract(package, name)) return -1;
        pset_packages_add(name);
        return 0;
    }
    return -1;
}

bool tcPresetPkg::extract(const QFileInfo& package, const QString& folder_name)
{
    if (!g_presets_env || folder_name.isEmpty()) return false;
    QDir fav = g_presets_env->favorites;
    // mkdir also fails for an existing folder, so a package is not merged into one.
    if (!fav.mkdir(folder_name)) return false;
    const QDir target(fav.absoluteFilePath(folder_name));

    QFile in(package.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) return false;
    char head[PSET_PKG_HEAD_SIZE];
    if (read_upto(&in, head, sizeof head) != sizeof head) return false;
    if (qFromLittleEndian<quint32>(head) != PSET_PKG_MAGIC)
    {
        dlg_message(nullptr, QMessageBox::Information, "Install Preset",
                    QString("This is not an %1 preset package.").arg("KX48"));
        return false;
    }
    QByteArray buf(CHUNK, 0);
    while (!in.atEnd())
    {
        char eh[PSET_PKG_ENTRY_HEAD_SIZE];
        // The file may end only between entries; a partial entry head fails the extraction.
        if (read_upto(&in, eh, sizeof eh) != sizeof eh) return false;
        if (qFromLittleEndian<quint16>(eh) != PSET_PKG_ENTRY_TAG) return false;
        const quint16 n = qFromLittleEndian<quint16>(eh + 2);
        // Held in 64 bits so that the full unsigned 32-bit range stays positive in the countdown
        // below.
        qint64 m = qFromLittleEndian<quint32>(eh + 4);
        if (n > PSET_PKG_MAX_PATH) return false;
        QByteArray pb(n, 0);
        if (read_upto(&in, pb.data(), n) != n) return false;
        const int nul = pb.indexOf('\0');
        if (nul >= 0) pb.truncate(nul);
        const QString rel = QString::fromLatin1(pb);
        // An empty path, from a zero length or a leading NUL, is refused here as well.
        if (!pset_pkg_path_safe(rel)) return false;
        const QString path = target.absoluteFilePath(rel);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
        // Written beside and put in place only once whole: a cut-short entry leaves no file.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return false;
        // Data of 2500 bytes is copied as 1024, 1024 and 452. With size 0 the loop is skipped and
        // an empty file is committed.
        while (m > 0)
        {
            const qint64 want = qMin<qint64>(m, CHUNK);
            if (read_upto(&in, buf.data(), want) != want) return false;
            complement(buf.data(), want);
            if (!write_exact(&out, buf.constData(), want)) return false;
            m -= want;
        }
        if (!out.commit()) return false;
    }
    return true;
}
