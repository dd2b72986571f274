#include "skin/tc_skin_pkg.h"
#include "cmn/os/tc_file.h"

#include "skin/tc_skin_paths.h"

#include <QFile>
#include <QProcess>
#include <QtDebug>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// An entry larger than this is a damaged package, not a skin file.
const qint64 k_max_entry_size = 256 * 1024 * 1024;
const int k_read_chunk = 64 * 1024;
const int k_packer_wait_ms = 10000;

inline quint32 le16(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

inline quint32 le32(const QByteArray& b, int at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Replaces path with data through a file beside it, without syncing (a kept unpack syncs once at
// the end).
bool replace_file(const QString& path, const QByteArray& data, QString* why)
{
    const QString temp = path + ".unpacking";
    QFile::remove(temp); // a leftover of an earlier unpack, or a link: never written through
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    {
        *why = out.errorString();
        return false;
    }
    // A full disk shows as a failed write or flush: the old file stays.
    const bool written = out.write(data) == data.size() && out.flush();
    if (!written) *why = out.errorString().isEmpty() ? QString("short write") : out.errorString();
    out.close();
    if (written && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (written) *why = QString("cannot rename %1").arg(temp);
    QFile::remove(temp);
    return false;
}

// A name from the package as it may appear in a message: control characters become "?".
QString printable(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
    return s;
}
} // namespace

QDir tcSkinPkg::temp_dir(const QString& base)
{
    QDir dir(base);
    if (dir.mkpath("SkinTemp") && dir.cd("SkinTemp")) return dir;
    // A path that does not exist, so that unpack fails at once instead of writing into base.
    return QDir(QDir(base).filePath("SkinTemp"));
}

int tcSkinPkg::unpack(const QFileInfo& package, const QDir& target, tsUnpackKind kind)
{
    error.clear();
    unpacked_folder.clear();
    if (!target.exists())
    {
        error = "Failed attempting to create temporary skin directory";
        return -1;
    }
    // Remembered first, so remove_temp cleans up after any later failure.
    unpacked_folder = target.absolutePath();

    QFile file(package.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
    {
        error = QString("Failed attempting to open skin \"%1\":\"%2\"")
                    .arg(package.absolutePath(), package.fileName());
        return -1;
    }
    QByteArray header = file.read(SKIN_PKG_HEADER_SIZE);
    if (header.size() < SKIN_PKG_HEADER_SIZE)
    {
        error = QString("Failed attempting to read header of skin \"%1\"").arg(package.fileName());
        return -1;
    }
    if (!header.startsWith(SKIN_PKG_MAGIC))
    {
        error = QString("Failed attempting to parse header of skin \"%1\"").arg(package.fileName());
        return -1;
    }
    int entries = 0;
    while (error.isEmpty())
    {
        if (entries == SKIN_PKG_MAX_ENTRIES)
        {
            // Fewer bytes than an entry header are the normal end, as in unpack_entry.
            if (file.peek(SKIN_PKG_ENTRY_HEADER_SIZE).size() == SKIN_PKG_ENTRY_HEADER_SIZE)
                error = QString("Failed attempting to unpack skin \"%1\": more than %2 files")
                            .arg(package.fileName())
                            .arg(int(SKIN_PKG_MAX_ENTRIES));
            break;
        }
        if (unpack_entry(&file, target) != 0) break;
        entries++;
    }
    // unpack_entry leaves error empty at the normal end of the package.
    if (!error.isEmpty()) return -1;
    if (kind == UNPACK_KEPT && !file_sync_folder(unpacked_folder))
    {
        error = QString("Failed attempting to save the files of skin \"%1\"").arg(package.fileName());
        return -1;
    }
    return 0;
}

void tcSkinPkg::remove_temp()
{
    if (unpacked_folder.isEmpty()) return;
    QDir dir(unpacked_folder);
    remove_dir(dir);
    unpacked_folder.clear();
}

int tcSkinPkg::unpack_entry(QIODevice* package, const QDir& target)
{
    const QByteArray head = package->read(SKIN_PKG_ENTRY_HEADER_SIZE);
    if (head.size() < SKIN_PKG_ENTRY_HEADER_SIZE) return -1; // the normal end
    const int name_len = int(le16(head, 2));
    const qint64 data_len = qint64(le32(head, 4));

    QByteArray raw = package->read(name_len);
    if (raw.size() < name_len) return -1; // cut off inside the name: nothing left to write
    const int nul = raw.indexOf('\0');
    if (nul >= 0) raw.truncate(nul);
    const QString name = QString::fromLatin1(raw);
    if (!safe_entry_name(name))
    {
        error = QString("Failed attempting to unpack unsafe file name \"%1\"").arg(printable(name));
        return -1;
    }

    // Read what the package holds of the data (a short last entry writes what it has).
    QByteArray data;
    qint64 left = data_len;
    while (left > 0)
    {
        if (data.size() + qMin<qint64>(left, k_read_chunk) > k_max_entry_size)
        {
            error = QString("Failed attempting to unpack \"%1\": entry too large").arg(printable(name));
            return -1;
        }
        QByteArray chunk = package->read(qMin<qint64>(left, k_read_chunk));
        if (chunk.isEmpty()) break;
        data += chunk;
        left -= chunk.size();
    }

    const QString path = target.absoluteFilePath(name);
    // A link left in the folder would carry the write elsewhere: replace the link itself.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
    QString why;
    if (!replace_file(path, data, &why))
    {
        error = QString("Failed attempting to write \"%1\":\"%2\"").arg(path, why);
        return -1;
    }
    return 0;
}

void tcSkinPkg::remove_dir(QDir& dir)
{
    const QFileInfoList files =
        dir.entryInfoList(QStringList("*"), QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& f : files)
        dir.remove(f.fileName());
    const QString name = dir.dirName();
    QDir parent(dir.absolutePath());
    if (parent.cdUp()) parent.rmdir(name);
}

QString tcSkinPkg::skinpacker_exe_name()
{
#ifdef Q_OS_WIN
    const char* suffix = ".exe";
#else
    const char* suffix = "";
#endif
    const QString name = QString::asprintf("SkinPackager_Q%d_%d_%d", 5, 2, 1) + suffix;
    qDebug("Skin Packager EXE name: %s", qPrintable(name));
    return name;
}

int tcSkinPkg::pack(const QFileInfo& package, const QDir& skin_folder)
{
    const QDir app(skin_app_folder());
    const QString exe = app.absoluteFilePath(skinpacker_exe_name());
    if (!QFileInfo(exe).isFile()) return -1;

    QStringList args;
    args << "-p"
         << "-d" << skin_folder.absolutePath();
    const QString images = QDir::cleanPath(skin_folder.absoluteFilePath("../../skin_images"));
    if (QFileInfo(images).isDir()) args << "-i" << images;
    args << "-f" << package.absoluteFilePath();

    QProcess packer;
    packer.setStandardOutputFile(app.absoluteFilePath(SKIN_PKG_RESULTS_FILE), QIODevice::Truncate);
    packer.start(exe, args);
    if (!packer.waitForStarted(k_packer_wait_ms)) return -1;
    if (!packer.waitForFinished(k_packer_wait_ms))
    {
        // Never leave it running behind the program.
        packer.kill();
        packer.waitForFinished(k_packer_wait_ms);
        return -1;
    }
    return packer.exitStatus() == QProcess::NormalExit && packer.exitCode() == 0 ? 0 : -1;
}
