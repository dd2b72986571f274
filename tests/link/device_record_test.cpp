// Device record files in a temporary maps folder: exact bytes, defaults, access values, names.
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "link/tc_link_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace
{

// The maps folder lies one level below the temporary folder, so a file that got out of it would
// turn up beside it, where a test can list it. g_maps_dir must be set before a record is made and
// is cleared while the QDir still exists.
class DeviceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkdir("maps"));
        maps.reset(new QDir(tmp.path() + "/maps"));
        g_maps_dir = maps.get();
    }
    void TearDown() override { g_maps_dir = nullptr; }

    QString path(const QString& file) const { return maps->absoluteFilePath(file); }
    // A file that cannot be opened reads as empty bytes, so it looks the same as an empty file.
    QByteArray read(const QString& file) const
    {
        QFile f(path(file));
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        return f.readAll();
    }
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden files are included, so a record stored under a name with a leading dot would be
    // counted as well.
    QStringList files() const { return maps->entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir tmp;
    std::unique_ptr<QDir> maps;
};

// The tests compare whole files byte for byte, so this must match the first line the record writer
// puts out, line break included.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

} // namespace

TEST_F(DeviceFiles, AddWritesOnlyTheAddress)
{
    tcDeviceList list;
    auto* rec = new tcDeviceRec("Studio A");
    EXPECT_TRUE(files().isEmpty()); // constructing writes nothing
    rec->ip = "10.0.0.5";
    list.add(rec);
    // Access values that still have their defaults are not stored, so there is no Access section.
    EXPECT_EQ(read("Studio A.cfg"), kDecl + "<INI>\n<Device\n    IPAddr=\"10.0.0.5\"\n/>\n</INI>\n");

    // A record that was never added can be deleted without leaving a file, and the caller still
    // owns it.
    auto* never = new tcDeviceRec("Ghost");
    delete never;
    EXPECT_EQ(files(), QStringList{"Studio A.cfg"});
}

TEST_F(DeviceFiles, AccessValuesAreSignedDecimalsAndReadBack)
{
    {
        tcDeviceList list;
        auto* rec = new tcDeviceRec("box");
        rec->ip = "192.168.1.20";
        list.add(rec);
        rec->set_access(0x12345678u, 7, true);
        rec->set_rcrc(0xFFFFFFFFu);
        rec->set_ulck(false);
        // Replaces the values set above. The arguments go to ucrc, uflg and ulck in that order,
        // and rcrc keeps what set_rcrc gave it.
        rec->set_access(0x80000000u, 0xFFFFFFFEu, rec->ulck);
    }
    // The unsigned 32-bit values are written as signed numbers with the same bits: 0xFFFFFFFF as
    // -1, 0x80000000 as -2147483648 and 0xFFFFFFFE as -2. rcrd was never set and is left out.
    EXPECT_EQ(read("box.cfg"),
              kDecl + "<INI>\n<Access\n    rcrc=\"-1\"\n    ucrc=\"-2147483648\"\n    uflg=\"-2\"\n"
                      "    ulck=\"0\"\n/>\n<Device\n    IPAddr=\"192.168.1.20\"\n/>\n</INI>\n");
    tcDeviceList again;
    ASSERT_EQ(again.count(), 1);
    tcDeviceRec* r = again.at(0);
    // Reading has to turn the negative numbers back into the same bits; a parser that refused or
    // clamped them would lose the value.
    EXPECT_EQ(r->rcrc, 0xFFFFFFFFu);
    EXPECT_EQ(r->ucrc, 0x80000000u);
    EXPECT_EQ(r->uflg, 0xFFFFFFFEu);
    EXPECT_FALSE(r->ulck);
    EXPECT_TRUE(r->ip == "192.168.1.20");
}

TEST_F(DeviceFiles, DefaultsAndKeysTheRecordDoesNotKnow)
{
    write("only device.cfg", kDecl + "<INI>\n<Device\n    IPAddr=\"10.1.1.1\"\n/>\n</INI>\n");
    // A ulck of 5 reads as true, so the flag does not have to be exactly 1.
    write("no addr.cfg", kDecl + "<INI>\n<Access\n    ulck=\"5\"\n    rcrd=\"9\"\n/>\n"
                                 "<Presets\n    P000=\"keep me\"\n/>\n</INI>\n");
    // Cut off in the middle of an attribute. What was read before the break is kept, so the
    // address survives, while ucrc falls back to 0.
    write("broken.cfg", "<INI><Device IPAddr=\"10.9.9.9\"/><Access ucrc=");
    tcDeviceList list;
    ASSERT_EQ(list.count(), 3);

    tcDeviceRec* a = list.find_by_name("only device");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ip == "10.1.1.1");
    // The combined value is zero only if all four are zero.
    EXPECT_EQ(a->ucrc | a->rcrc | a->rcrd | a->uflg, 0u);
    EXPECT_FALSE(a->ulck);

    tcDeviceRec* b = list.find_by_name("no addr");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ip == "0.0.0.0");
    EXPECT_TRUE(b->ulck);
    EXPECT_EQ(b->rcrd, 9u);
    b->set_rcrc(3); // the Presets section is carried, never written by the record
    QByteArray bytes = read("no addr.cfg");
    EXPECT_TRUE(bytes.contains("<Presets\n    P000=\"keep me\"\n/>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("    rcrc=\"3\"\n"));
    EXPECT_FALSE(bytes.contains("IPAddr")); // a default is not stored

    tcDeviceRec* c = list.find_by_name("broken");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ip == "10.9.9.9");
    EXPECT_EQ(c->ucrc, 0u);
}

TEST_F(DeviceFiles, FortyByteNamesAndLongFileNames)
{
    const std::string forty(40, 'n');
    {
        tcDeviceList list;
        // 44 bytes go in, and the name keeps the first 40.
        auto* rec = new tcDeviceRec((forty + "tail").c_str());
        rec->ip = "1.2.3.4";
        list.add(rec);
        // Compared over exactly 40 bytes, so the check does not depend on a zero byte after them.
        EXPECT_EQ(memcmp(rec->name, forty.data(), 40), 0);
        EXPECT_EQ(list.name_at(0), QString::fromStdString(forty));
    }
    EXPECT_TRUE(QFile::exists(path(QString::fromStdString(forty) + ".cfg")));

    // A file whose name is longer than a device name keeps its own file: writes to its record
    // never land in the file of the 40-byte name.
    const QString long_file = QString::fromStdString(forty + "extra") + ".cfg";
    write(long_file, kDecl + "<INI>\n<Device\n    IPAddr=\"5.5.5.5\"\n/>\n</INI>\n");
    const QByteArray short_before = read(QString::fromStdString(forty) + ".cfg");
    tcDeviceList list;
    ASSERT_EQ(list.count(), 2);
    for (tcDeviceRec* r : list.records)
        EXPECT_TRUE(r->get_name() == forty.c_str());
    // Both records now show the same 40-byte name, so only the address can tell them apart.
    tcDeviceRec* longer = list.find_by_ip("5.5.5.5");
    ASSERT_NE(longer, nullptr);
    longer->set_rcrc(42);
    EXPECT_EQ(read(QString::fromStdString(forty) + ".cfg"), short_before);
    EXPECT_TRUE(read(long_file).contains("rcrc=\"42\""));
    // The file to delete has to come from the record and not from its shortened name; otherwise
    // the other device would lose its file.
    list.remove(longer);
    EXPECT_FALSE(QFile::exists(path(long_file)));
    EXPECT_EQ(read(QString::fromStdString(forty) + ".cfg"), short_before);

    // a cut never splits a character: 39 ASCII bytes and a two-byte letter keep 39 bytes
    tcDeviceRec utf((std::string(39, 'u') + "\xC3\xA9").c_str());
    // The letter takes bytes 40 and 41. A cut after 40 bytes would keep half of it, so the whole
    // letter is dropped and 39 bytes remain.
    EXPECT_EQ(utf.get_name().len, 39);
}

TEST_F(DeviceFiles, HostileNamesStayInsideTheMapsFolder)
{
    // Slashes, backslashes and tabs become underscores, and so do a dot at either end and a dot
    // that follows another dot. In "../evil" both dots and the slash are replaced, giving three
    // underscores; in "a..b" only the second dot is. An empty name becomes a single underscore.
    struct Case
    {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"../evil", "___evil.cfg"},
        {"a/b", "a_b.cfg"},
        {"..", "__.cfg"},
        {".hidden", "_hidden.cfg"},
        {"x\\y", "x_y.cfg"},
        {"tab\tname", "tab_name.cfg"},
        {"", "_.cfg"},
        {"a..b", "a._b.cfg"},
        {"/abs/path", "_abs_path.cfg"},
        {"end.", "end_.cfg"},
    };
    {
        tcDeviceList list;
        for (const Case& c : cases)
        {
            auto* rec = new tcDeviceRec(c.name);
            // Checked before add(), because add() may move a record to another file when its name
            // is already taken.
            EXPECT_EQ(QFileInfo(rec->file_path()).fileName(), QString(c.file)) << c.name;
            rec->ip = "10.0.0.1";
            list.add(rec);
            EXPECT_TRUE(QFile::exists(path(c.file))) << c.name;
        }
    }
    // One file for each row, so no two of these names ended up in the same file.
    EXPECT_EQ(files().size(), int(sizeof cases / sizeof cases[0]));
    // nothing beside the maps folder
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"maps"});

    // Deleting by name uses the same rule as storing, so this removes ___evil.cfg inside the maps
    // folder and leaves the file made for ".." alone.
    tcDeviceRec::remove_cfg_file("../evil");
    EXPECT_FALSE(QFile::exists(path("___evil.cfg")));
    EXPECT_TRUE(QFile::exists(path("__.cfg")));
}

TEST_F(DeviceFiles, TwoDevicesNeverShareAFile)
{
    tcDeviceList list;
    auto* first = new tcDeviceRec("a_b");
    first->ip = "10.0.0.1";
    list.add(first);
    // Gives the first file a value that a clashing record would pick up if it kept what it had
    // read.
    first->set_rcrc(0x1111u);
    const QByteArray first_bytes = read("a_b.cfg");

    // "a/b" would map onto the same file, and a second "a_b" is the same name: each is renamed
    // and starts from defaults, not from the other device's stored password.
    auto* clash = new tcDeviceRec("a/b");
    EXPECT_EQ(clash->rcrc, 0x1111u); // it read the file it was pointed at...
    clash->ip = "10.0.0.2";
    list.add(clash);
    EXPECT_TRUE(clash->get_name() == "a_b (2)");
    EXPECT_EQ(clash->rcrc, 0u); // ...and forgot it on the move
    auto* same = new tcDeviceRec("a_b");
    same->ip = "10.0.0.3";
    list.add(same);
    // The number is the first free one from 2 upwards: "a_b (2)" went to the record before, so
    // this one gets 3.
    EXPECT_TRUE(same->get_name() == "a_b (3)");

    EXPECT_EQ(read("a_b.cfg"), first_bytes);
    EXPECT_TRUE(read("a_b (2).cfg").contains("10.0.0.2"));
    EXPECT_TRUE(read("a_b (3).cfg").contains("10.0.0.3"));
    EXPECT_EQ(list.count(), 3);

    // a suffix on a 40-byte name still fits the 40 bytes
    const std::string forty(40, 'q');
    auto* q1 = new tcDeviceRec(forty.c_str());
    list.add(q1);
    auto* q2 = new tcDeviceRec(forty.c_str());
    list.add(q2);
    // The suffix takes 4 bytes, so the name is cut to 36 to stay within 40.
    EXPECT_TRUE(q2->get_name() == (std::string(36, 'q') + " (2)").c_str());
    EXPECT_NE(q1->file_path(), q2->file_path());
}

// Record files hold the login and access CRCs: owner-only, in an owner-only folder, whichever
// write made them.
TEST_F(DeviceFiles, RecordFilesAndTheirFolderAreTheOwnersOnly)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The folder is opened to others first; if it were created owner-only, the check in the loop
    // would prove nothing.
    QFile::setPermissions(maps->absolutePath(), QFile::permissions(maps->absolutePath()) | QFile::ReadGroup |
                                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    tcDeviceList list;
    // Each row makes the first write to its file in a different way. Three of them use a record
    // that was never added to the list, so the setters have to restrict the permissions themselves
    // and cannot rely on add().
    struct Case
    {
        const char* name;
        void (*write)(tcDeviceRec* rec, tcDeviceList& list);
    } cases[] = {
        {"added", [](tcDeviceRec* r, tcDeviceList& l) { l.add(r); }},
        {"access", [](tcDeviceRec* r, tcDeviceList&) { r->set_access(0x12345678, 1, false); }},
        {"lock", [](tcDeviceRec* r, tcDeviceList&) { r->set_ulck(true); }},
        {"rcrc", [](tcDeviceRec* r, tcDeviceList&) { r->set_rcrc(0x9ABCDEF0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tcDeviceRec* rec = new tcDeviceRec(c.name);
        rec->ip = "10.0.0.7";
        c.write(rec, list);
        QString file = path(QString(c.name) + ".cfg");
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(QFile::permissions(file) & others, QFile::Permissions());
        // The folder was opened up once, before the loop, so the rows after the first show that it
        // stays restricted.
        EXPECT_EQ(QFile::permissions(maps->absolutePath()) & others, QFile::Permissions());
        // The list frees the records it holds; the others still belong to the test.
        if (!list.records.contains(rec)) delete rec;
    }
}

// A symbolic link planted as a record file is neither loaded nor written through, whether it was
// there at the start or appeared after the record was read.
TEST_F(DeviceFiles, RecordFilesThatAreLinksAreNeverReadOrWritten)
{
    QString target = tmp.path() + "/elsewhere.txt";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<INI><Device IPAddr=\"10.9.9.9\"/></INI>\n");
    }
    // A lambda called on the spot, so that the file is closed again and the bytes can be kept as a
    // constant.
    const QByteArray before = [&]
    {
        QFile f(target);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(QFile::link(target, path("Planted.cfg")));
    write("Real.cfg", kDecl + "<INI>\n<Device\n    IPAddr=\"10.0.0.8\"\n/>\n</INI>\n");
    {
        tcDeviceList list;
        // Two entries with the record ending are in the folder, but the link is passed over while
        // loading.
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.name_at(0), "Real");

        tcDeviceRec by_name("Planted");
        EXPECT_EQ(by_name.ip, "0.0.0.0"); // not read from the link's target
        by_name.ip = "10.1.1.1";
        // Saving the address and storing access values are separate calls that write the file, so
        // both are tried against the link.
        by_name.save_ip();
        by_name.set_access(1, 2, true);

        // Planted after the record was read.
        tcDeviceRec* real = list.at(0);
        // The record was loaded from a real file, which is now swapped for a link. A check made
        // only while loading would miss this, so each write has to look at the file again.
        ASSERT_TRUE(QFile::remove(path("Real.cfg")));
        ASSERT_TRUE(QFile::link(target, path("Real.cfg")));
        real->set_rcrc(77);
        real->save_ip();
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The links must still be links: a writer that put a new file in their place would leave the
    // target unchanged and pass the check above.
    EXPECT_TRUE(QFileInfo(path("Planted.cfg")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("Real.cfg")).isSymLink());
}
