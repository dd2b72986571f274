// Skin packages: unpacking (round trip, header failures, short and hostile entries, temporary
// folder) and packing through the packer program.
#include "cmn/util/tc_crc.h"
#include "skin/tc_skin_paths.h"
#include "skin/tc_skin_pkg.h"
#include "skin_pkg_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Builds 256 bytes in which index i holds value i, so zero bytes and line-ending bytes take part
// in the comparisons and any text translation or cut at a zero shows up.
QByteArray all_bytes()
{
    QByteArray b;
    for (int i = 0; i < 256; i++)
        b.append(char(i));
    return b;
}

// Gives each test its own base folder, which holds the package test.skin and, below it, the
// SkinTemp folder that temp_dir makes. Because both lie under base, a listing of base shows
// whatever an unpack wrote next to its target as well as in it.
class SkinPackage : public ::testing::Test
{
protected:
    QTemporaryDir base;
    // The application folder is set through a free function and would outlive the test. Tests
    // point it at a local QTemporaryDir that is already deleted when TearDown runs, so it has to
    // be reset here.
    void TearDown() override { skin_set_app_folder(QString()); }
    QString pkg_path() const { return base.filePath("test.skin"); }
    // Builds a new QFileInfo on each call. QFileInfo caches what it reads, and several tests
    // rewrite the package in a loop, so a kept object could report the size of an earlier round.
    QFileInfo pkg() const { return QFileInfo(pkg_path()); }
    // Makes app the application folder, holding the packer the build made.
    static bool use_real_packer(const QTemporaryDir& app)
    {
        const QString packer = QDir(KX_BINARY_DIR).filePath(tcSkinPkg::skinpacker_exe_name());
        // Checked apart from the link below, since a symbolic link can be made to a file that does
        // not exist and the test would then fail later with a less telling result.
        EXPECT_TRUE(QFileInfo(packer).isExecutable()) << "build the packer first: " << packer.toStdString();
        skin_set_app_folder(app.path());
        // A link rather than a copy. The result is false when the link cannot be made, for example
        // because the name is taken, so callers assert on it.
        return QFile::link(packer, app.filePath(tcSkinPkg::skinpacker_exe_name()));
    }
};

// Byte-exact whether the folder is kept (synced) or a temporary copy (not synced).
TEST_F(SkinPackage, RoundTripIsByteExactAndRemoveTempCleansUp)
{
    // 256 * 300 = 76800 bytes.
    const QByteArray big = all_bytes().repeated(300); // spans several read chunks
    // The entries cover the name and data forms a package can hold: a name padded with zeros (8
    // characters and 3 zeros, with the length given because a plain literal would end at the first
    // zero), an entry without data, and a Latin-1 name outside ASCII.
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "<skin/>\n"},
                                                      {QByteArray("knob.png\0\0\0", 11), all_bytes()},
                                                      {"empty.txt", ""},
                                                      {"big.bin", big},
                                                      {"caf\xe9.png", "latin"}})));
    for (const tcSkinPkg::tsUnpackKind kind : {tcSkinPkg::UNPACK_KEPT, tcSkinPkg::UNPACK_TEMPORARY})
    {
        SCOPED_TRACE(kind);
        // Both rounds use the same SkinTemp path. The second starts from an empty folder only
        // because remove_temp deleted it at the end of the first.
        QDir target = tcSkinPkg::temp_dir(base.path());
        ASSERT_TRUE(target.exists());
        EXPECT_EQ(QDir(base.filePath("SkinTemp")).absolutePath(), target.absolutePath());

        tcSkinPkg p;
        ASSERT_EQ(0, p.unpack(pkg(), target, kind));
        EXPECT_TRUE(p.error.isEmpty());
        EXPECT_EQ(target.absolutePath(), p.unpacked_folder);
        // file_tree returns sorted relative paths, so this also proves that the padding zeros are
        // gone from knob.png and that no extra file was written.
        EXPECT_EQ(
            QStringList({"big.bin", QString::fromLatin1("caf\xe9.png"), "empty.txt", "knob.png", "skin.xml"}),
            file_tree(target.path()));
        EXPECT_EQ(QByteArray("<skin/>\n"), read_file(target.filePath("skin.xml")));
        EXPECT_EQ(all_bytes(), read_file(target.filePath("knob.png")));
        EXPECT_EQ(QByteArray(), read_file(target.filePath("empty.txt")));
        EXPECT_EQ(big, read_file(target.filePath("big.bin")));

        // Removes the folder itself, not just its files, and forgets the path, so unpacked_folder
        // is empty afterwards.
        p.remove_temp();
        EXPECT_FALSE(QFileInfo::exists(base.filePath("SkinTemp")));
        EXPECT_TRUE(p.unpacked_folder.isEmpty());
    }
}

TEST_F(SkinPackage, HeaderFailuresGiveTheirTexts)
{
    const QString read_err = "Failed attempting to read header of skin \"test.skin\"";
    const QString parse_err = "Failed attempting to parse header of skin \"test.skin\"";
    // The 12 header bytes after the four letters, which makes 16 in all. The case with 11 zeros
    // has 15 bytes and so counts as a read failure, while 16 bytes with a wrong letter get as far
    // as the parse failure.
    const QByteArray rest(12, '\0');
    // Each wrong-letter case changes one position, so a check that skips a letter would let one
    // through; the lower-case case shows that the comparison is case-sensitive. The last two cases
    // succeed without any file, since an entry needs at least its 8-byte header.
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
        // Holds for the successes as well as the failures: none of these packages contains a
        // complete entry.
        EXPECT_TRUE(file_tree(target.path()).isEmpty());
        // Clean-up has to work after a failed unpack too, otherwise the folder would still be
        // there for the next case.
        p.remove_temp();
        EXPECT_FALSE(QFileInfo::exists(base.filePath("SkinTemp")));
    }
}

TEST_F(SkinPackage, MissingPackageAndMissingTarget)
{
    QDir target = tcSkinPkg::temp_dir(base.path());
    // A file left from earlier, to show that the clean-up empties the folder even though this
    // unpack wrote nothing into it.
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

    // The package is valid here, so the failure can come only from the target folder, which does
    // not exist and is not created by unpack.
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"a", "b"}})));
    EXPECT_EQ(-1, p.unpack(pkg(), QDir(base.filePath("nowhere"))));
    EXPECT_EQ("Failed attempting to create temporary skin directory", p.error);
    EXPECT_TRUE(p.unpacked_folder.isEmpty());
}

TEST_F(SkinPackage, TempDirThatCannotBeMadeIsNeverTheBase)
{
    // A plain file with the folder's name makes creating the folder fail. The returned QDir must
    // then not exist; if it fell back to base, the unpack would write among the user's files and
    // remove_temp would delete them.
    ASSERT_TRUE(write_file(base.filePath("SkinTemp"), "a file in the way"));
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "x"}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    EXPECT_FALSE(target.exists());
    tcSkinPkg p;
    EXPECT_EQ(-1, p.unpack(pkg(), target));
    EXPECT_EQ("Failed attempting to create temporary skin directory", p.error);
    // Just the blocking file and the package are left, so nothing was unpacked into base.
    EXPECT_EQ(QStringList({"SkinTemp", "test.skin"}), file_tree(base.path()));
}

TEST_F(SkinPackage, EntryRunningPastTheEndWritesWhatItHolds)
{
    // The second entry declares 1000 bytes but only 5 follow. It has to be the last one, because a
    // declared length that is too large would take in the bytes of any entry after it.
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"skin.xml", "<skin/>"}, {"cut.png", "12345", 1000}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    tcSkinPkg p;
    // A cut entry is not an error: the unpack reports success and keeps the 5 bytes it found.
    EXPECT_EQ(0, p.unpack(pkg(), target));
    EXPECT_EQ(QByteArray("12345"), read_file(target.filePath("cut.png")));
    EXPECT_EQ(QByteArray("<skin/>"), read_file(target.filePath("skin.xml")));
}

// Runs one package exactly at the cap and one far above it. The first must succeed, the second
// must fail with its text, and both must leave the same number of files.
TEST_F(SkinPackage, EntryCountIsCappedAndTheFilesAreWrittenQuickly)
{
    struct Case
    {
        int entries;
        bool ok;
    };
    // A full package of tiny files, and a hostile 100 000 entries (which took 88 s with a sync
    // per file): the unpack stops at the cap.
    for (const Case& c : {Case{SKIN_PKG_MAX_ENTRIES, true}, Case{100000, false}})
    {
        SCOPED_TRACE(c.entries);
        // Written in place: a few temporaries per entry cost seconds under the sanitizers.
        QByteArray bytes = QByteArray("SKIN") + QByteArray(12, '\0');
        // 16 bytes are enough for each entry: 8 of header, at most 6 of name (f99999) and 1 of
        // data make 15.
        bytes.reserve(bytes.size() + c.entries * 16);
        char name[16];
        for (int i = 0; i < c.entries; i++)
        {
            const int n = snprintf(name, sizeof name, "f%d", i);
            // Little-endian fields: type 1 in two bytes, name length in two, data length 1 in
            // four. For f12 the header is 01 00 03 00 01 00 00 00, followed by the name and one x,
            // 12 bytes in all. The name length fits its low byte because it is at most 6.
            const char head[8] = {1, 0, char(n), 0, 1, 0, 0, 0};
            bytes.append(head, 8).append(name, n).append('x');
        }
        ASSERT_TRUE(write_file(pkg_path(), bytes));
        QDir target = tcSkinPkg::temp_dir(base.path());
        tcSkinPkg p;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(c.ok ? 0 : -1, p.unpack(pkg(), target));
        // In milliseconds. The limit is wide enough for slow machines but far below the time that
        // a sync for each file would take.
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_EQ(c.ok ? QString()
                       : QString("Failed attempting to unpack skin \"test.skin\": more than 4096 files"),
                  p.error);
        const QStringList files = file_tree(target.path());
        // Equal in both cases: the files up to the cap stay on disk when the unpack stops there.
        // Numbering starts at 0, so f4095 is the last of the 4096.
        EXPECT_EQ(SKIN_PKG_MAX_ENTRIES, files.size());
        EXPECT_TRUE(files.contains("f4095"));
        EXPECT_EQ(QByteArray("x"), read_file(target.filePath("f0")));
        p.remove_temp();
    }
}

TEST_F(SkinPackage, HostileNameStopsTheUnpackAndWritesNothingOutside)
{
    // An absolute path that lies inside base, so a file written there would appear in the listing
    // below.
    const QByteArray abs_name = QDir(base.path()).absoluteFilePath("abs.txt").toLatin1();
    // Covers steps to the parent folder, absolute paths, sub-folders, backslashes and drive
    // letters, which are refused on every platform. The last name starts with a zero byte, so
    // nothing is left of it once it is cut at the zero.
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
        // The bad entry sits between two good ones, so the listing shows both that the entry
        // before it was written and that the unpack did not go on to after.txt.
        ASSERT_TRUE(
            write_file(pkg_path(), package_bytes({{"first.txt", "1"}, {name, "evil"}, {"after.txt", "3"}})));
        QDir target = tcSkinPkg::temp_dir(base.path());
        tcSkinPkg p;
        EXPECT_EQ(-1, p.unpack(pkg(), target));
        EXPECT_TRUE(p.error.startsWith("Failed attempting to unpack unsafe file name"))
            << p.error.toStdString();
        // What came before stays (as with any failed unpack); nothing after it, nothing outside.
        EXPECT_EQ(QStringList({"SkinTemp/first.txt", "test.skin"}), file_tree(base.path()));
        p.remove_temp();
        // With SkinTemp gone, base must hold the package alone, so a file that escaped into base
        // would show up here as well.
        EXPECT_EQ(QStringList({"test.skin"}), file_tree(base.path()));
    }
}

TEST_F(SkinPackage, EntryThatCannotBeWrittenFailsTheUnpack)
{
    ASSERT_TRUE(write_file(pkg_path(), package_bytes({{"a.png", "1"}, {"taken", "2"}, {"c.png", "3"}})));
    QDir target = tcSkinPkg::temp_dir(base.path());
    // unpack cannot replace a folder by a file, so the second entry fails while the first is
    // already written.
    ASSERT_TRUE(target.mkdir("taken")); // a folder where the file should go
    tcSkinPkg p;
    EXPECT_EQ(-1, p.unpack(pkg(), target));
    // Only the start is compared, up to the full path of the entry; what follows the path is left
    // open.
    EXPECT_TRUE(p.error.startsWith(
        QString("Failed attempting to write \"%1\"").arg(target.absoluteFilePath("taken"))))
        << p.error.toStdString();
    // QDir::Files leaves out the folder taken, so the list shows that a.png stayed and c.png was
    // not reached.
    EXPECT_EQ(QStringList({"a.png"}), QDir(target).entryList(QDir::Files));
}

TEST_F(SkinPackage, RemoveDirKeepsAFolderWithSubFolders)
{
    QDir dir = tcSkinPkg::temp_dir(base.path());
    ASSERT_TRUE(write_file(dir.filePath("a.png"), "a"));
    ASSERT_TRUE(write_file(dir.filePath(".hidden"), "h"));
    ASSERT_TRUE(dir.mkdir("sub"));
    ASSERT_TRUE(write_file(dir.filePath("sub/b.png"), "b"));
    // Deletes the files directly in the folder, hidden ones included, but does not descend. Since
    // sub remains, the folder is not empty and stays too, which limits the damage if the wrong
    // folder is ever passed.
    tcSkinPkg::remove_dir(dir);
    EXPECT_EQ(QStringList({"SkinTemp/sub/b.png"}), file_tree(base.path()));
}

TEST_F(SkinPackage, PackRunsThePackerWithItsArguments)
{
    QTemporaryDir app;
    skin_set_app_folder(app.path());
    // gp_skins lies one level below top, because pack looks for the shared pictures in skin_images
    // next to the folder that holds the skins.
    const QString skins = base.filePath("top/gp_skins");
    ASSERT_TRUE(QDir().mkpath(skins + "/mine"));
    const QDir folder(skins + "/mine");
    const QFileInfo out(skins + "/mine.skin");
    const QString results = app.filePath("skin_packer_results.txt");

    // No packer: nothing is started, no results file.
    EXPECT_EQ(-1, tcSkinPkg::pack(out, folder));
    EXPECT_FALSE(QFileInfo::exists(results));

    // The script prints the number of arguments before the arguments, so a path that was split or
    // joined on the way changes the count. Its output ends up in the results file.
    ASSERT_TRUE(write_fake_packer(app.path(), "echo \"$#\" \"$@\""));
    // The comparison below covers the whole file, so it fails if the new output is appended to the
    // old.
    ASSERT_TRUE(write_file(results, "old text that must go\nmore\nmore\n"));
    EXPECT_EQ(0, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QString("5 -p -d %1 -f %2\n").arg(folder.absolutePath(), out.absoluteFilePath()).toUtf8(),
              read_file(results));

    // Once this folder exists, pack adds -i and its path, which raises the count from 5 to 7.
    ASSERT_TRUE(QDir().mkpath(base.filePath("top/skin_images")));
    EXPECT_EQ(0, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QString("7 -p -d %1 -i %2 -f %3\n")
                  .arg(folder.absolutePath(), QDir(base.filePath("top/skin_images")).absolutePath(),
                       out.absoluteFilePath())
                  .toUtf8(),
              read_file(results));

    // Any exit code other than 0 should be covered by one example: 3 comes back as -1, and the
    // output is kept so that the cause can still be read.
    ASSERT_TRUE(write_fake_packer(app.path(), "echo failed; exit 3"));
    EXPECT_EQ(-1, tcSkinPkg::pack(out, folder));
    EXPECT_EQ(QByteArray("failed\n"), read_file(results));
}

// The real packer, as the build puts it into the build folder.
TEST_F(SkinPackage, PackerOutputRoundTripsThroughUnpack)
{
    QTemporaryDir app;
    ASSERT_TRUE(use_real_packer(app));

    const QString skins = base.filePath("top/gp_skins");
    ASSERT_TRUE(QDir().mkpath(skins + "/mine/sub"));
    ASSERT_TRUE(QDir().mkpath(base.filePath("top/skin_images")));
    // One picture lies in the skin's own folder, one only in skin_images and one nowhere, so each
    // way of looking up an image is used once.
    const QByteArray xml =
        "<skin>\n<image id=\"a\" file=\"own.png\"/>\n<image id=\"b\" file=\"shared.png\"/>\n"
        "<image id=\"c\" file=\"nowhere.png\"/>\n</skin>\n";
    ASSERT_TRUE(write_file(skins + "/mine/skin.xml", xml));
    ASSERT_TRUE(write_file(skins + "/mine/own.png", all_bytes()));
    // Not named in skin.xml but packed all the same: files in the skin's own folder go in without
    // being referenced, whereas those in skin_images must be named.
    ASSERT_TRUE(write_file(skins + "/mine/skin.qss", "QWidget {}"));
    ASSERT_TRUE(write_file(skins + "/mine/sub/ignored.png", "folders are not packed"));
    ASSERT_TRUE(write_file(base.filePath("top/skin_images/shared.png"), "shared picture"));
    ASSERT_TRUE(write_file(base.filePath("top/skin_images/unused.png"), "not named by the skin"));

    const QFileInfo out(skins + "/mine.skin");
    ASSERT_EQ(0, tcSkinPkg::pack(out, QDir(skins + "/mine")));
    const QByteArray packed = read_file(out.filePath());
    EXPECT_TRUE(packed.startsWith("SKIN"));
    EXPECT_EQ(4, quint8(packed[8])); // entry count
    // The rest of the header: version 1, a zero word, the count, the CRC-32 of all that follows.
    ASSERT_GT(packed.size(), SKIN_PKG_HEADER_SIZE);
    // Bytes 4 to 11 of the file. Hex text is compared so that a failure prints readable values.
    EXPECT_EQ((le_bytes(1, 2) + le_bytes(0, 2) + le_bytes(4, 4)).toHex(), packed.mid(4, 8).toHex());
    // The sum starts after the header, which holds the sum itself in its last four bytes, at
    // offset 12.
    const u32 crc = crc_calc(reinterpret_cast<const u8*>(packed.constData()) + SKIN_PKG_HEADER_SIZE,
                             u32(packed.size() - SKIN_PKG_HEADER_SIZE), CRC_TYPE_32);
    EXPECT_EQ(le_bytes(crc, 4).toHex(), packed.mid(12, 4).toHex());
    // Every entry is a plain file; the folder's own files by name, then the shared picture.
    auto number = [&](int from, int bytes)
    {
        // Reads a little-endian number from its highest byte down: for the bytes 05 01, v becomes
        // 1 and then 1 * 256 + 5 = 261.
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; i--)
            v = v << 8 | quint8(packed[from + i]);
        return int(v);
    };
    QStringList order;
    int at = SKIN_PKG_HEADER_SIZE;
    // Walks the entries by their own lengths: 8 bytes of header, then n of name and d of data.
    // Ending exactly at the file size shows that the lengths are right and that nothing trails the
    // last entry.
    while (at + SKIN_PKG_ENTRY_HEADER_SIZE <= packed.size())
    {
        EXPECT_EQ(SKIN_PKG_ENTRY_FILE, number(at, 2));
        const int n = number(at + 2, 2), d = number(at + 4, 4);
        order << QString::fromLatin1(packed.mid(at + 8, n));
        at += SKIN_PKG_ENTRY_HEADER_SIZE + n + d;
    }
    EXPECT_EQ(packed.size(), at);
    EXPECT_EQ(QStringList({"own.png", "skin.qss", "skin.xml", "shared.png"}), order);
    const QByteArray results = read_file(app.filePath("skin_packer_results.txt"));
    // A missing picture is only a warning; the packing succeeds with the four files it found.
    EXPECT_TRUE(results.contains("WARNING: image file \"nowhere.png\" not found")) << results.toStdString();
    EXPECT_TRUE(results.contains("Wrote 4 files")) << results.toStdString();

    QDir target = tcSkinPkg::temp_dir(base.path());
    tcSkinPkg p;
    ASSERT_EQ(0, p.unpack(out, target));
    // The same four names as in the package, but sorted, so shared.png moves ahead of the skin
    // files.
    EXPECT_EQ(QStringList({"own.png", "shared.png", "skin.qss", "skin.xml"}), file_tree(target.path()));
    EXPECT_EQ(xml, read_file(target.filePath("skin.xml")));
    EXPECT_EQ(all_bytes(), read_file(target.filePath("own.png")));
    EXPECT_EQ(QByteArray("shared picture"), read_file(target.filePath("shared.png")));

    // A folder that is no skin makes no package and fails.
    ASSERT_TRUE(QDir().mkpath(skins + "/empty"));
    EXPECT_EQ(-1, tcSkinPkg::pack(QFileInfo(skins + "/empty.skin"), QDir(skins + "/empty")));
    EXPECT_FALSE(QFileInfo::exists(skins + "/empty.skin"));
}
// Folder and file names are passed and stored as they are; a name the package cannot hold
// fails the packing and leaves no package.
TEST_F(SkinPackage, PackerTakesOddFolderAndFileNames)
{
    QTemporaryDir app;
    ASSERT_TRUE(use_real_packer(app));
    const QDir skins(base.filePath("gp_skins"));
    // Names with spaces, names that look like the packer's own options, shell characters, accented
    // letters and a line break must all arrive unchanged, which needs arguments passed without a
    // shell. The last name has no Latin-1 form and so cannot be stored.
    const struct
    {
        QString folder;
        QString file;
        bool packs;
    } cases[] = {
        {"my skin", "a b.png", true},
        {"-d", "-f", true},
        {"q\"uo'te $(x) `y`; z&", "semi;colon&|.png", true},
        {QString::fromUtf8("\u00fcn\u00ef c\u00f6d\u00e9"), QString::fromUtf8("caf\u00e9.png"), true},
        {"line", "new\nline.png", true},
        {"wide", QString::fromUtf8("\u65e5\u672c.png"), false}, // not Latin-1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder.toStdString() + " / " + c.file.toStdString());
        ASSERT_TRUE(skins.mkpath(c.folder));
        const QDir folder(skins.filePath(c.folder));
        ASSERT_TRUE(write_file(folder.filePath("skin.xml"), "<skin/>"));
        // The file contains its own name, so contents that ended up under another name would be
        // noticed.
        ASSERT_TRUE(write_file(folder.filePath(c.file), c.file.toUtf8()));
        const QFileInfo out(skins.filePath(c.folder + ".skin"));
        if (!c.packs)
        {
            EXPECT_EQ(-1, tcSkinPkg::pack(out, folder));
            EXPECT_FALSE(QFileInfo::exists(out.filePath()));
            // The packer's reason has to reach the results file, as pack itself returns only -1.
            EXPECT_TRUE(read_file(app.filePath(SKIN_PKG_RESULTS_FILE)).contains("ERROR: "));
            continue;
        }
        ASSERT_EQ(0, tcSkinPkg::pack(out, folder))
            << read_file(app.filePath(SKIN_PKG_RESULTS_FILE)).toStdString();
        QDir target = tcSkinPkg::temp_dir(base.path());
        tcSkinPkg p;
        ASSERT_EQ(0, p.unpack(out, target)) << p.error.toStdString();
        QStringList want = {c.file, "skin.xml"};
        // file_tree sorts its result, so the expected list needs the same order.
        want.sort();
        EXPECT_EQ(want, file_tree(target.path()));
        EXPECT_EQ(c.file.toUtf8(), read_file(target.filePath(c.file)));
        // Empties the shared SkinTemp path, otherwise the files of this round would appear in the
        // listing of the next.
        p.remove_temp();
    }
}

// Links already in the folder are replaced by the entries, never written through; the
// clean-up removes links, not what they point to.
TEST_F(SkinPackage, LinksInTheTargetAreReplacedNotFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(write_file(outside.filePath("victim.txt"), "keep"));
    ASSERT_TRUE(QDir(outside.path()).mkdir("dir"));
    QDir target = tcSkinPkg::temp_dir(base.path());
    // The three kinds of link target: an existing file, a path where nothing exists yet, and a
    // folder. Writing through them would change victim.txt, create new.png or fail.
    const struct
    {
        const char* name;
        QString points_to;
    } links[] = {
        {"skin.xml", outside.filePath("victim.txt")},
        {"dangling.png", outside.filePath("new.png")},
        {"folder.png", outside.filePath("dir")},
    };
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(l.points_to, target.filePath(l.name))) << l.name;
    // No entry has this name, so the unpack leaves the link alone and remove_temp has to deal with
    // it.
    ASSERT_TRUE(QFile::link(outside.filePath("victim.txt"), target.filePath("stale.lnk")));

    QList<tsPkgEntry> entries;
    for (const auto& l : links)
        entries << tsPkgEntry{l.name, QByteArray("new ") + l.name};
    ASSERT_TRUE(write_file(pkg_path(), package_bytes(entries)));
    tcSkinPkg p;
    ASSERT_EQ(0, p.unpack(pkg(), target)) << p.error.toStdString();
    for (const auto& l : links)
    {
        SCOPED_TRACE(l.name);
        EXPECT_FALSE(QFileInfo(target.filePath(l.name)).isSymLink());
        EXPECT_EQ(QByteArray("new ") + l.name, read_file(target.filePath(l.name)));
    }
    // new.png was not created through the dangling link, and nothing was placed in dir.
    EXPECT_EQ(QStringList({"victim.txt"}), file_tree(outside.path()));
    EXPECT_EQ(QByteArray("keep"), read_file(outside.filePath("victim.txt")));

    p.remove_temp();
    EXPECT_FALSE(QFileInfo::exists(base.filePath("SkinTemp")));
    // Removing stale.lnk took away the link alone; the file it points to keeps its contents.
    EXPECT_EQ(QByteArray("keep"), read_file(outside.filePath("victim.txt")));
}
} // namespace
