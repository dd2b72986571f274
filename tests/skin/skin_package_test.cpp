// Skin packages: unpacking (round trip, header failures, short and hostile entries, temporary
// folder) and packing through the packer program.
#include "skin/tc_skin_paths.h"
#include "skin/tc_skin_pkg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct tsEntry
{
    QByteArray name; // as stored, padding included
    QByteArray data;
    qint64 declared = -1; // data length written in the entry; -1 the real one
};

QByteArray le(quint32 v, int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; i++)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray package_bytes(const QList<tsEntry>& entries)
{
    QByteArray b = QByteArray("SKIN") + QByteArray(12, '\x55');
    for (const tsEntry& e : entries)
        b += le(0xBEEF, 2) + le(e.name.size(), 2) + le(e.declared < 0 ? e.data.size() : e.declared, 4) +
             e.name + e.data;
    return b;
}

bool write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below dir, relative paths, sorted.
QStringList tree(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray all_bytes()
{
    QByteArray b;
    for (int i = 0; i < 256; i++)
        b.append(char(i));
    return b;
}

class SkinPackage : public ::testing::Test
{
protected:
    QTemporaryDir base;
    void TearDown() override { skin_set_app_folder(QString()); }
    QString pkg_path() const { return base.filePath("test.skin"); }
    QFileInfo pkg() const { return QFileInfo(pkg_path()); }
};

TEST_F(SkinPackage, RoundTripIsByteExactAndRemoveTempCleansUp)
{
    const QByteArray big = all_bytes().repeated(300); // spans several read chunks
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "<skin/>\n"},
                                                      {QByteArray("knob.png\0\0\0", 11), all_bytes()},
                                                      {"empty.txt", ""},
                                                      {"big.bin", big},
                                                      {"caf\xe9.png", "latin"}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    ASSERT_TRUE(target.exists());
    EXPECT_EQ(QDir(base.filePath("SkinTemp")).absolutePath(), target.absolutePath());

    tcSkinPkg p;
    ASSERT_EQ(0, p.unpack(pkg(), target));
    EXPECT_TRUE(p.error.isEmpty());
    EXPECT_EQ(target.absolutePath(), p.unpacked_folder);
    EXPECT_EQ(
        QStringList({"big.bin", QString::fromLatin1("caf\xe9.png"), "empty.txt", "knob.png", "skin.xml"}),
        tree(target.path()));
    EXPECT_EQ(QByteArray("<skin/>\n"), read_file(target.filePath("skin.xml")));
    EXPECT_EQ(all_bytes(), read_file(target.filePath("knob.png")));
    EXPECT_EQ(QByteArray(), read_file(target.filePath("empty.txt")));
    EXPECT_EQ(big, read_file(target.filePath("big.bin")));

    p.remove_temp();
    EXPECT_FALSE(QFileInfo::exists(base.filePath("SkinTemp")));
    EXPECT_TRUE(p.unpacked_folder.isEmpty());
}

TEST_F(SkinPackage, HeaderFailuresGiveTheirTexts)
{
    const QString read_err = "Failed attempting to read header of skin \"test.skin\"";
    const QString parse_err = "Failed attempting to parse header of skin \"test.skin\"";
    const QByteArray rest(12, '\0');
    const struct
    {
        QByteArray contents;
        int result;
        QString error;
    } cases[] = {
        {"", -1, read_err},
        {"SKIN", -1, read_err},
        {QByteArray("SKIN") + QByteArray(11, '\0'), -1, read_err},
        {"XKIN" + rest, -1, parse_err},
        {"SXIN" + rest, -1, parse_err},
        {"SKXN" + rest, -1, parse_err},
        {"SKIX" + rest, -1, parse_err},
        {"skin" + rest, -1, parse_err},
        {"SKIN" + rest, 0, ""},                                 // header only: an empty skin
        {"SKIN" + rest + QByteArray("\x01\x00\x05", 3), 0, ""}, // fewer than 8 bytes left: the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contents.toHex().toStdString());
        ASSERT_TRUE(write_file(pkg_path(), c.contents));
        QDir target = tcSkinPkg::temp_dir(base.path());
        tcSkinPkg p;
        EXPECT_EQ(c.result, p.unpack(pkg(), target));
        EXPECT_EQ(c.error, p.error);
        EXPECT_TRUE(tree(target.path()).isEmpty());
        p.remove_temp();
        EXPECT_FALSE(QFileInfo::exists(base.filePath("SkinTemp")));
    }
}

TEST_F(SkinPackage, MissingPackageAndMissingTarget)
{
    QDir target = tcSkinPkg::temp_dir(base.path());
    ASSERT_TRUE(write_file(target.filePath("left.png"), "old"));
    tcSkinPkg p;
    EXPECT_EQ(-1, p.unpack(QFileInfo(base.filePath("none.skin")), target));
    EXPECT_EQ(
        QString("Failed attempting to open skin \"%1\":\"none.skin\"").arg(QDir(base.path()).absolutePath()),
        p.error);
    // The folder is remembered before the open, so it is cleaned up all the same.
    EXPECT_EQ(target.absolutePath(), p.unpacked_folder);
    p.remove_temp();
    EXPECT_FALSE(QFileInfo::exists(target.path()));

    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"a", "b"}})));
    EXPECT_EQ(-1, p.unpack(pkg(), QDir(base.filePath("nowhere"))));
    EXPECT_EQ("Failed attempting to create temporary skin directory", p.error);
    EXPECT_TRUE(p.unpacked_folder.isEmpty());
}

TEST_F(SkinPackage, TempDirThatCannotBeMadeIsNeverTheBase)
{
    ASSERT_TRUE(write_file(base.filePath("SkinTemp"), "a file in the way"));
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "x"}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    EXPECT_FALSE(target.exists());
    tcSkinPkg p;
    EXPECT_EQ(-1, p.unpack(pkg(), target));
    EXPECT_EQ("Failed attempting to create temporary skin directory", p.error);
    EXPECT_EQ(QStringList({"SkinTemp", "test.skin"}), tree(base.path()));
}

TEST_F(SkinPackage, EntryRunningPastTheEndWritesWhatItHolds)
{
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "<skin/>"}, {"cut.png", "12345", 1000}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    tcSkinPkg p;
    EXPECT_EQ(0, p.unpack(pkg(), target));
    EXPECT_EQ(QByteArray("12345"), read_file(target.filePath("cut.png")));
    EXPECT_EQ(QByteArray("<skin/>"), read_file(target.filePath("skin.xml")));
}

TEST_F(SkinPackage, HostileNameStopsTheUnpackAndWritesNothingOutside)
{
    const QByteArray abs_name = QDir(base.path()).absoluteFilePath("abs.txt").toLatin1();
    const QByteArray names[] = {
        "../evil.txt",
        "..",
        abs_name,
        "sub/evil.txt",
        "..\\evil.txt",
        "C:evil.txt",
        "c:\\evil.txt",
        ".",
        "",
        QByteArray("\0hidden", 7),
    };
    for (const QByteArray& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(
            write_file(pkg_path(), package_bytes({{"first.txt", "1"}, {name, "evil"}, {"after.txt", "3"}})));
        QDir target = tcSkinPkg::temp_dir(base.path());
        tcSkinPkg p;
        EXPECT_EQ(-1, p.unpack(pkg(), target));
        EXPECT_TRUE(p.error.startsWith("Failed attempting to unpack unsafe file name"))
            << p.error.toStdString();
        // What came before stays (as with any failed unpack); nothing after it, nothing outside.
        EXPECT_EQ(QStringList({"SkinTemp/first.txt", "test.skin"}), tree(base.path()));
        p.remove_temp();
        EXPECT_EQ(QStringList({"test.skin"}), tree(base.path()));
    }
}

TEST_F(SkinPackage, EntryThatCannotBeWrittenFailsTheUnpack)
{
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"a.png", "1"}, {"taken", "2"}, {"c.png", "3"}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    ASSERT_TRUE(target.mkdir("taken")); // a folder where the file should go
    tcSkinPkg p;
    EXPECT_EQ(-1, p.unpack(pkg(), target));
    EXPECT_TRUE(p.error.startsWith(
        QString("Failed attempting to write \"%1\"").arg(target.absoluteFilePath("taken"))))
        << p.error.toStdString();
    EXPECT_EQ(QStringList({"a.png"}), QDir(target).entryList(QDir::Files));
}

TEST_F(SkinPackage, RemoveDirKeepsAFolderWithSubFolders)
{
    QDir dir = tcSkinPkg::temp_dir(base.path());
    ASSERT_TRUE(write_file(dir.filePath("a.png"), "a"));
    ASSERT_TRUE(write_file(dir.filePath(".hidden"), "h"));
    ASSERT_TRUE(dir.mkdir("sub"));
    ASSERT_TRUE(write_file(dir.filePath("sub/b.png"), "b"));
    tcSkinPkg::remove_dir(dir);
    EXPECT_EQ(QStringList({"SkinTemp/sub/b.png"}), tree(base.path()));
}

// A stand-in packer that records how it was called.
bool write_fake_packer(const QString& folder, const QString& body)
{
    const QString path = QDir(folder).filePath(tcSkinPkg::skinpacker_exe_name());
    return write_file(path, ("#!/bin/sh\n" + body + "\n").toUtf8()) &&
           QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(SkinPackage, PackRunsThePackerWithItsArguments)
{
    QTemporaryDir app;
    skin_set_app_folder(app.path());
    const QString skins = base.filePath("top/gp_skins");
    ASSERT_TRUE(QDir().mkpath(skins + "/mine"));
    const QDir folder(skins + "/mine");
    const QFileInfo out(skins + "/mine.skin");
    const QString results = app.filePath("skin_packer_results.txt");

    // No packer: nothing is started, no results file.
    EXPECT_EQ(-1, tcSkinPkg::pack(out, folder));
    EXPECT_FALSE(QFileInfo::exists(results));

    ASSERT_TRUE(write_fake_packer(app.path(), "echo \"$#\" \"$@\""));
    ASSERT_TRUE(write_file(results, "old text that must go\nmore\nmore\n"));
    EXPECT_EQ(0, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QString("5 -p -d %1 -f %2\n").arg(folder.absolutePath(), out.absoluteFilePath()).toUtf8(),
              read_file(results));

    ASSERT_TRUE(QDir().mkpath(base.filePath("top/skin_images")));
    EXPECT_EQ(0, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QString("7 -p -d %1 -i %2 -f %3\n")
                  .arg(folder.absolutePath(), QDir(base.filePath("top/skin_images")).absolutePath(),
                       out.absoluteFilePath())
                  .toUtf8(),
              read_file(results));

    ASSERT_TRUE(write_fake_packer(app.path(), "echo failed; exit 3"));
    EXPECT_EQ(-1, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QByteArray("failed\n"), read_file(results));
}

// The real packer, as the build puts it into the build folder.
TEST_F(SkinPackage, PackerOutputRoundTripsThroughUnpack)
{
    const QString packer = QDir(KX_BINARY_DIR).filePath(tcSkinPkg::skinpacker_exe_name());
    ASSERT_TRUE(QFileInfo(packer).isExecutable()) << "build the packer first: " << packer.toStdString();
    QTemporaryDir app;
    skin_set_app_folder(app.path());
    ASSERT_TRUE(QFile::link(packer, app.filePath(tcSkinPkg::skinpacker_exe_name())));

    const QString skins = base.filePath("top/gp_skins");
    ASSERT_TRUE(QDir().mkpath(skins + "/mine/sub"));
    ASSERT_TRUE(QDir().mkpath(base.filePath("top/skin_images")));
    const QByteArray xml =
        "<skin>\n<image id=\"a\" file=\"own.png\"/>\n<image id=\"b\" file=\"shared.png\"/>\n"
        "<image id=\"c\" file=\"nowhere.png\"/>\n</skin>\n";
    ASSERT_TRUE(write_file(skins + "/mine/skin.xml", xml));
    ASSERT_TRUE(write_file(skins + "/mine/own.png", all_bytes()));
    ASSERT_TRUE(write_file(skins + "/mine/skin.qss", "QWidget {}"));
    ASSERT_TRUE(write_file(skins + "/mine/sub/ignored.png", "folders are not packed"));
    ASSERT_TRUE(write_file(base.filePath("top/skin_images/shared.png"), "shared picture"));
    ASSERT_TRUE(write_file(base.filePath("top/skin_images/unused.png"), "not named by the skin"));

    const QFileInfo out(skins + "/mine.skin");
    ASSERT_EQ(0, tcSkinPkg::pack(out, QDir(skins + "/mine")));
    const QByteArray packed = read_file(out.filePath());
    EXPECT_TRUE(packed.startsWith("SKIN"));
    EXPECT_EQ(4, quint8(packed[8])); // entry count
    const QByteArray results = read_file(app.filePath("skin_packer_results.txt"));
    EXPECT_TRUE(results.contains("WARNING: image file \"nowhere.png\" not found")) << results.toStdString();
    EXPECT_TRUE(results.contains("Wrote 4 files")) << results.toStdString();

    QDir target = tcSkinPkg::temp_dir(base.path());
    tcSkinPkg p;
    ASSERT_EQ(0, p.unpack(out, target));
    EXPECT_EQ(QStringList({"own.png", "shared.png", "skin.qss", "skin.xml"}), tree(target.path()));
    EXPECT_EQ(xml, read_file(target.filePath("skin.xml")));
    EXPECT_EQ(all_bytes(), read_file(target.filePath("own.png")));
    EXPECT_EQ(QByteArray("shared picture"), read_file(target.filePath("shared.png")));

    // A folder that is no skin makes no package and fails.
    ASSERT_TRUE(QDir().mkpath(skins + "/empty"));
    EXPECT_EQ(-1, tcSkinPkg::pack(QFileInfo(skins + "/empty.skin"), QDir(skins + "/empty")));
    EXPECT_FALSE(QFileInfo::exists(skins + "/empty.skin"));
}
} // namespace
