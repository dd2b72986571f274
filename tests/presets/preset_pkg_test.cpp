// Preset packages: built from a favourites tree, installed as a new favourites folder.
#include "preset_box_fixture.h"
#include "pkg_bytes.h"
#include "preset_file_util.h"

#include "presets/pset_tree.h"
#include "presets/tc_preset_pkg.h"

#include <QDirIterator>
#include <QSet>
#include <QtEndian>

using namespace psettest;

namespace
{

// The 16 bytes every well-formed package starts with: four of magic, then twelve zeros.
QByteArray pkg_head()
{
    return u32le(PSET_PKG_MAGIC) + QByteArray(12, 0);
}
// An entry is tag (2 bytes), path length (2), data length (4), the plain path, then the
// complemented data: "ok.kx48" with "fine" takes 8 + 7 + 4 = 19 bytes. Passing claimed writes a
// data length that differs from the real one; its default, 0xFFFFFFFF, means the real size and so
// can't be claimed itself.
QByteArray entry(const QByteArray& path, const QByteArray& data, quint32 claimed = 0xFFFFFFFF)
{
    return u16le(PSET_PKG_ENTRY_TAG) + u16le(static_cast<quint16>(path.size())) +
           u32le(claimed == 0xFFFFFFFF ? static_cast<quint32>(data.size()) : claimed) + path + flip(data);
}

struct tsEntry
{
    QString path;
    QByteArray data;
};

// Parses a package independently of the reader; fails the test on a malformed one.
QList<tsEntry> parse(const QByteArray& pkg)
{
    QList<tsEntry> out;
    // The checks here are EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning a list can't do.
    EXPECT_GE(pkg.size(), 16);
    EXPECT_EQ(le32(pkg, 0), PSET_PKG_MAGIC);
    EXPECT_EQ(pkg.mid(4, 12), QByteArray(12, 0));
    int off = 16;
    // Another entry needs at least its 8-byte head. A shorter remainder ends the loop and is
    // caught by the size check after it.
    while (off + 8 <= pkg.size())
    {
        EXPECT_EQ(qFromLittleEndian<quint16>(pkg.constData() + off), PSET_PKG_ENTRY_TAG);
        const int n = qFromLittleEndian<quint16>(pkg.constData() + off + 2);
        const int m = static_cast<int>(le32(pkg, off + 4));
        out.append({QString::fromLatin1(pkg.mid(off + 8, n)), flip(pkg.mid(off + 8 + n, m))});
        // Advances by the lengths the entry states, while mid() above clips to the bytes present.
        // An entry that claims too much therefore pushes off beyond the size and fails the final
        // comparison.
        off += 8 + n + m;
    }
    EXPECT_EQ(off, pkg.size());
    return out;
}

// Every file below dir, relative path -> bytes.
QMap<QString, QByteArray> tree_files(const QString& dir)
{
    QMap<QString, QByteArray> m;
    // Lists files only, so an empty folder leaves no trace in the map; tests that care about
    // folders have to look for them separately.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString f = it.next();
        m[QDir(dir).relativeFilePath(f)] = read_all(f);
    }
    return m;
}

class PresetPkg : public PresetEnvBoxes
{
protected:
    // rel counts from the temporary data folder, not from the favourites; missing parent folders
    // are created. Returns the full path, ready for install().
    QString put(const QString& rel, const QByteArray& bytes)
    {
        const QString p = data.filePath(rel);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(p).absolutePath()));
        EXPECT_TRUE(write_all(p, bytes));
        return p;
    }
};

TEST_F(PresetPkg, BuildPacksOnlyPresetAndOrderFilesDepthFirstAndInstallsThemByteForByte)
{
    // Bytes of every value, a signature line that must not show in the package.
    QByteArray preset("KESTRELTON KX48 SG PRESET:A: \n");
    // 7 is odd, so any 256 consecutive steps give every byte value once, and 3000 steps run
    // through them more than eleven times.
    for (int i = 0; i < 3000; i++)
        preset += static_cast<char>(i * 7);
    put("src/A.kx48", preset);
    put("src/KX48_pset_idx.txt", "A.kx48\n");
    put("src/notes.txt", "left out");
    put("src/A.kx48.bak", "left out");
    put("src/sub/b.kx48", "b");
    // An empty preset still has to get an entry, with data length 0, and come back as an empty
    // file.
    put("src/sub/deep/c.kx48", "");
    put("src/sub/KX48_pset_idx.txt", "b.kx48\n");
    ASSERT_TRUE(QDir().mkpath(data.filePath("src/nothing/here")));
    put("src/nothing/here/x.txt", "left out");

    const QString pkg = data.filePath("Rock.pkg");
    tcPresetPkg b;
    ASSERT_EQ(b.build(pkg, data.filePath("src")), 0);
    EXPECT_TRUE(b.root.isEmpty());
    const QByteArray bytes = read_all(pkg);
    // The data is stored complemented, so plain text from a preset can't be found in the package.
    EXPECT_FALSE(bytes.contains("KESTRELTON"));

    const QList<tsEntry> entries = parse(bytes);
    QStringList paths;
    for (const tsEntry& e : entries)
        paths << e.path;
    // Stops the test on a wrong count, since the next check indexes the list directly.
    ASSERT_EQ(paths.size(), 5) << paths.join(",").toStdString();
    // A folder's own files come before anything below it.
    EXPECT_EQ(QSet<QString>({paths[0], paths[1]}), QSet<QString>({"A.kx48", "KX48_pset_idx.txt"}));
    EXPECT_LT(paths.indexOf("sub/b.kx48"), paths.indexOf("sub/deep/c.kx48"));
    EXPECT_LT(paths.indexOf("sub/KX48_pset_idx.txt"), paths.indexOf("sub/deep/c.kx48"));
    EXPECT_EQ(entries[paths.indexOf("A.kx48")].data, preset);

    // The expected result is the source tree less whatever a package leaves out. keys() returns a
    // copy, so removing from the map inside the loop is fine.
    QMap<QString, QByteArray> want = tree_files(data.filePath("src"));
    for (const QString& k : want.keys())
        if (!k.endsWith(".kx48") && !k.endsWith("KX48_pset_idx.txt")) want.remove(k);

    // Installing the same package twice must not touch the first folder: the second copy goes to
    // "Rock (2)", and both names enter the package list.
    tcPresetPkg i1, i2;
    ASSERT_EQ(i1.install(QFileInfo(pkg)), 0);
    ASSERT_EQ(i2.install(QFileInfo(pkg)), 0);
    EXPECT_EQ(tree_files(fav("Rock")), want);
    EXPECT_EQ(tree_files(fav("Rock (2)")), want);
    EXPECT_FALSE(QFileInfo::exists(fav("Rock/nothing")));
    EXPECT_TRUE(pset_packages_contains("Rock"));
    EXPECT_TRUE(pset_packages_contains("Rock (2)"));
    EXPECT_TRUE(boxes.isEmpty());

    // The installed folder packs back into the same entries.
    ASSERT_EQ(tcPresetPkg().build(data.filePath("again.pkg"), fav("Rock")), 0);
    // Compared as maps by path, because the order of files within one folder is left open.
    QMap<QString, QByteArray> a, c;
    for (const tsEntry& e : parse(read_all(data.filePath("again.pkg"))))
        a[e.path] = e.data;
    for (const tsEntry& e : entries)
        c[e.path] = e.data;
    EXPECT_EQ(a, c);
}

TEST_F(PresetPkg, InstallNamesTheFolderAfterTheFileUpToItsFirstDotAndGivesUpAfterNine)
{
    // A bare header is a valid package without entries, enough to test the naming alone:
    // "Set.A.pkg" gives the folder "Set".
    const QString pkg = put("Set.A.pkg", pkg_head());
    ASSERT_EQ(tcPresetPkg().install(QFileInfo(pkg)), 0);
    EXPECT_TRUE(QFileInfo(fav("Set")).isDir());

    // Taken by a folder, a file, or the package list without a folder.
    ASSERT_TRUE(env.favorites.mkdir("Set (2)"));
    put("presets/favorites/Set (3)", "a file");
    pset_packages_add("Set (4)");
    ASSERT_EQ(tcPresetPkg().install(QFileInfo(pkg)), 0);
    EXPECT_TRUE(QFileInfo(fav("Set (5)")).isDir());
    EXPECT_FALSE(QFileInfo::exists(fav("Set (4)")));
    // "Set" to "Set (5)" are taken by now, so filling 6 to 9 leaves none of the nine names free.
    for (int k = 6; k <= 9; k++)
        ASSERT_TRUE(env.favorites.mkdir(QString("Set (%1)").arg(k)));
    const QStringList before = env.favorites.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(tcPresetPkg().install(QFileInfo(pkg)), -1);
    EXPECT_EQ(env.favorites.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(PresetPkg, DamagedPackagesFailAndWriteNothingOutsideOrHalfWritten)
{
    // Placed ahead of the damage in several rows. Entries are written as they are read, so this
    // file remains although the install fails, while the damaged entry leaves no file.
    const QByteArray good = entry("ok.kx48", "fine");
    struct
    {
        const char* what;
        QByteArray bytes;
        bool ok;
        QStringList files; // what the new folder holds afterwards
        // Only a full header with the wrong magic brings up the message; a header of 15 bytes
        // fails silently, as do damaged entries.
        bool box;
    } cases[] = {
        {"header only", pkg_head(), true, {}, false},
        {"short header", pkg_head().left(15), false, {}, false},
        {"wrong magic", u32le(0xAAAABBBA) + QByteArray(12, 0) + good, false, {}, true},
        {"two entries", pkg_head() + good + entry("s/t.kx48", "x"), true, {"ok.kx48", "s/t.kx48"}, false},
        {"parent part", pkg_head() + good + entry("../evil.kx48", "x"), false, {"ok.kx48"}, false},
        {"inner parent", pkg_head() + good + entry("s/../../evil.kx48", "x"), false, {"ok.kx48"}, false},
        {"absolute", pkg_head() + entry(data.filePath("evil.kx48").toLatin1(), "x"), false, {}, false},
        {"empty path", pkg_head() + entry("", "x"), false, {}, false},
        {"path cut at NUL", pkg_head() + entry(QByteArray("n.kx48\0../x", 11), "y"), true, {"n.kx48"}, false},
        {"data cut short", pkg_head() + good + entry("cut.kx48", "abc", 10), false, {"ok.kx48"}, false},
        {"head cut short", pkg_head() + good + good.left(5), false, {"ok.kx48"}, false},
        {"path cut short", pkg_head() + good.left(10), false, {}, false},
        {"bad tag", pkg_head() + good + flip(good), false, {"ok.kx48"}, false},
        {"path too long", pkg_head() + entry(QByteArray(1024, 'a'), "x"), false, {}, false},
    };
    int k = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // A fresh name for each row keeps the numbered folder names out of play.
        const QString name = QString("t%1").arg(k++);
        const QString pkg = put(name + ".pkg", c.bytes);
        // Taken after the package itself was written, so any difference later comes from the
        // install. The absolute row aims at this very folder.
        const QStringList outside = QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(tcPresetPkg().install(QFileInfo(pkg)), c.ok ? 0 : -1);
        // A failed install leaves its folder on disk but must not enter it in the package list.
        EXPECT_EQ(pset_packages_contains(name), c.ok);
        EXPECT_EQ(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
        // The folder stays behind even when the install failed.
        EXPECT_TRUE(QFileInfo(fav(name)).isDir());
        // QMap keys come sorted, so the expected names in the rows have to be in sorted order too.
        EXPECT_EQ(QStringList(tree_files(fav(name)).keys()), c.files);
        ASSERT_EQ(boxes.size(), c.box ? 1 : 0);
        if (c.box)
        {
            EXPECT_EQ(boxes[0].title, "Install Preset");
            EXPECT_EQ(boxes[0].text, "This is not an KX48 preset package.");
            EXPECT_EQ(boxes[0].parent, nullptr);
        }
    }
}

TEST_F(PresetPkg, BuildThatCannotOpenItsPackageFails)
{
    put("src/A.kx48", "a");
    EXPECT_EQ(tcPresetPkg().build(data.filePath("no/such/dir/x.pkg"), data.filePath("src")), -1);
    // Here the package path is an existing folder, which can't be opened as a file; the source
    // preset must survive both failures.
    EXPECT_EQ(tcPresetPkg().build(data.filePath("src"), data.filePath("src")), -1);
    EXPECT_EQ(read_all(data.filePath("src/A.kx48")), "a");
}

} // namespace
