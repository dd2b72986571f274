// SkinPackager: packs the files of a skin folder into one ".skin" package.
//
//   SkinPackager_Q5_2_1 -p -d <skin folder> [-i <shared image folder>] -f <package file>
//
// Every plain file of the skin folder is packed. With -i, pictures that "skin.xml" names but
// the skin folder lacks are taken from the shared image folder, so the package is complete
// wherever it is unpacked. Messages go to standard output (the program that runs the packer
// keeps them in its results file). Exit code 0 when the package was written, 1 when it could
// not be made, 2 for wrong arguments. The layout is described in skin/tc_skin_pkg.h.

#include "cmn/util/tc_crc.h"
#include "cmn/util/tc_save_file.h"
#include "skin/tc_skin_pkg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <cstdio>

namespace
{
// A skin file larger than this is a mistake, not a picture.
const qint64 k_max_file_size = 256 * 1024 * 1024;

void say(const QString& text)
{
    fputs(text.toUtf8().constData(), stdout);
    fputc('\n', stdout);
}

void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void set32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

int usage()
{
    say("ERROR: usage: -p -d <skin folder> [-i <image folder>] -f <package file>");
    return 2;
}

// The picture files that "skin.xml" names in its "image" elements, in document order.
QStringList image_files(const QString& skin_xml)
{
    QStringList files;
    QFile f(skin_xml);
    if (!f.open(QIODevice::ReadOnly)) return files;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
    {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("image"))
        {
            const QString file = xml.attributes().value("file").toString();
            if (!file.isEmpty() && !files.contains(file)) files << file;
        }
    }
    if (xml.hasError())
        say(QString("WARNING: \"%1\" line %2: %3")
                .arg(skin_xml)
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    return files;
}

struct tsPackFile
{
    QString name; // name in the package
    QString path; // where it is read from
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    bool pack = false;
    QString skin_dir, image_dir, package;
    for (int i = 0; i < args.size(); i++)
    {
        const QString& a = args[i];
        if (a == "-p")
            pack = true;
        else if ((a == "-d" || a == "-i" || a == "-f") && i + 1 < args.size())
            (a == "-d" ? skin_dir : a == "-i" ? image_dir : package) = args[++i];
        else
            return usage();
    }
    if (!pack || skin_dir.isEmpty() || package.isEmpty()) return usage();

    const QDir skin(skin_dir);
    if (!skin.exists() || !QFileInfo(skin.filePath("skin.xml")).isFile())
    {
        say(QString("ERROR: \"%1\" is not a skin folder (no skin.xml)").arg(skin_dir));
        return 1;
    }
    const QString out = QFileInfo(package).absoluteFilePath();
    say(QString("Packing skin folder \"%1\" into \"%2\"").arg(skin.absolutePath(), out));

    QList<tsPackFile> files;
    QSet<QString> names;
    for (const QFileInfo& f : skin.entryInfoList(QDir::Files, QDir::Name))
    {
        if (f.absoluteFilePath() == out) continue; // never pack the package into itself
        files << tsPackFile{f.fileName(), f.absoluteFilePath()};
        names << f.fileName();
    }

    const QDir images(image_dir);
    if (!image_dir.isEmpty() && !images.exists())
        say(QString("WARNING: shared image folder \"%1\" does not exist").arg(image_dir));
    for (const QString& file : image_files(skin.filePath("skin.xml")))
    {
        if (!tcSkinPkg::safe_entry_name(file))
        {
            say(QString("WARNING: image file \"%1\" is not a plain file name; not packed").arg(file));
            continue;
        }
        if (names.contains(file)) continue;
        if (!image_dir.isEmpty() && QFileInfo(images.filePath(file)).isFile())
        {
            files << tsPackFile{file, QFileInfo(images.filePath(file)).absoluteFilePath()};
            names << file;
            say(QString("Taking \"%1\" from the shared image folder").arg(file));
        }
        else
            say(QString("WARNING: image file \"%1\" not found").arg(file));
    }

    QByteArray bytes(SKIN_PKG_HEADER_SIZE, '\0');
    bytes.replace(0, 4, SKIN_PKG_MAGIC);
    set32(bytes, 4, SKIN_PKG_VERSION); // u16 version, u16 0
    set32(bytes, 8, quint32(files.size()));
    for (const tsPackFile& f : files)
    {
        const QByteArray name = f.name.toLatin1();
        if (!tcSkinPkg::safe_entry_name(f.name) || QString::fromLatin1(name) != f.name ||
            name.size() > 0xFFFF)
        {
            say(QString("ERROR: file name \"%1\" cannot be stored in a package").arg(f.name));
            return 1;
        }
        QFile in(f.path);
        if (in.size() > k_max_file_size || !in.open(QIODevice::ReadOnly))
        {
            say(QString("ERROR: cannot read \"%1\"").arg(f.path));
            return 1;
        }
        const QByteArray data = in.readAll();
        if (data.size() != in.size())
        {
            say(QString("ERROR: cannot read \"%1\"").arg(f.path));
            return 1;
        }
        put16(bytes, SKIN_PKG_ENTRY_FILE);
        put16(bytes, quint32(name.size()));
        put32(bytes, quint32(data.size()));
        bytes += name;
        bytes += data;
        say(QString("Added \"%1\" (%2 bytes)").arg(f.name).arg(data.size()));
    }
    set32(bytes, 12,
          crc_calc(reinterpret_cast<const u8*>(bytes.constData()) + SKIN_PKG_HEADER_SIZE,
                   u32(bytes.size() - SKIN_PKG_HEADER_SIZE), CRC_TYPE_32));

    QString why;
    if (!save_file_atomic(out, bytes, &why))
    {
        say(QString("ERROR: cannot write \"%1\": %2").arg(out, why));
        return 1;
    }
    say(QString("Wrote %1 files, %2 bytes to \"%3\"").arg(files.size()).arg(bytes.size()).arg(out));
    return 0;
}
