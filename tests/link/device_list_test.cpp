// The device list over a temporary maps folder: loading, selection, adding and removing.
#include "link/tc_device_list.h"
#include "link/tc_link_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace
{

// Lists and records find their files through g_maps_dir, so it must be set before a test makes
// either. TearDown clears it while the QDir it points to still exists, since the members are
// destroyed only afterwards.
class DeviceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        maps.reset(new QDir(tmp.path()));
        g_maps_dir = maps.get();
    }
    void TearDown() override { g_maps_dir = nullptr; }

    // Writes a file with an address and no Access section, so a record read from it starts with
    // default access values.
    void make(const QString& file, const char* ip)
    {
        QFile f(maps->absoluteFilePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<?xml version=\"1.0\"?>\n<INI>\n<Device\n    IPAddr=\"") + ip +
                "\"\n/>\n</INI>\n");
    }
    bool exists(const QString& file) const { return QFile::exists(maps->absoluteFilePath(file)); }
    QStringList names(const tcDeviceList& l) const
    {
        QStringList n;
        for (int i = 0; i < l.count(); i++)
            n << l.name_at(i);
        return n;
    }

    QTemporaryDir tmp;
    std::unique_ptr<QDir> maps;
};

} // namespace

TEST_F(DeviceListTest, EmptyFolder)
{
    QFile other(maps->absoluteFilePath("readme.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(maps->mkdir("folder.cfg")); // files only
    tcDeviceList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.select("anything"), -1);
    // An index outside the list, negative ones included, gives null or an empty text.
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_TRUE(list.name_at(0).isEmpty());
    EXPECT_TRUE(list.ip_at(-1).isEmpty());
}

TEST_F(DeviceListTest, LoadsByNameIgnoringCaseAndStripsOnlyTheExtension)
{
    make("b.cfg", "10.0.0.2");
    make("A.cfg", "10.0.0.1");
    make("c.cfg", "10.0.0.3");
    // Only the last ".cfg" is taken off, which leaves "my.cfg.box" as the name.
    make("my.cfg.box.cfg", "10.0.0.4");
    tcDeviceList list;
    EXPECT_EQ(names(list), (QStringList{"A", "b", "c", "my.cfg.box"}));
    EXPECT_EQ(list.ip_at(1), QString("10.0.0.2"));
    EXPECT_EQ(list.find_by_ip("10.0.0.4"), list.at(3));
    // Addresses are compared whole: this is the beginning of all four and matches none.
    EXPECT_EQ(list.find_by_ip("10.0.0."), nullptr);
    EXPECT_EQ(list.find_by_name("a"), nullptr); // names are exact
    EXPECT_EQ(list.find_by_name("A"), list.at(0));
    // the box's own file is the one it writes
    list.at(3)->set_rcrc(5);
    // The setter saves the record at once. If the file name were built wrongly from the name, a
    // fifth file would appear.
    EXPECT_FALSE(exists("my.cfg.box.cfg.cfg"));
    EXPECT_EQ(maps->entryList(QDir::Files).size(), 4);
}

TEST_F(DeviceListTest, SelectAndRemoveKeepTheCurrentRecord)
{
    make("A.cfg", "1.1.1.1");
    make("B.cfg", "2.2.2.2");
    make("C.cfg", "3.3.3.3");
    tcDeviceList list;
    EXPECT_EQ(list.select("C"), 2);
    tcDeviceRec* c = list.current();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ip == "3.3.3.3");

    // The later records move down one place, so C goes from index 2 to 1 and current_index has to
    // follow to keep pointing at it.
    list.remove(list.at(0));
    EXPECT_FALSE(exists("A.cfg"));
    EXPECT_EQ(names(list), (QStringList{"B", "C"}));
    EXPECT_EQ(list.current_index, 1);
    EXPECT_EQ(list.current(), c);

    // removing the current record leaves no current record rather than another one
    list.remove(c);
    // remove() has freed the record, so c must not be used from here on.
    EXPECT_EQ(list.current_index, -1);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_FALSE(exists("C.cfg"));

    EXPECT_EQ(list.select("nobody"), -1);
    EXPECT_EQ(list.select("B"), 0);
    list.current_index = 5; // written directly by the main window; out of range reads as none
    EXPECT_EQ(list.current(), nullptr);
}

TEST_F(DeviceListTest, RemovingARecordOutsideTheListStillDeletesItsFile)
{
    make("loose.cfg", "9.9.9.9");
    tcDeviceList list;
    ASSERT_EQ(list.count(), 1);
    // A second object for the file that the list's own record came from. The list does not hold
    // this object, so its entry stays and only the file goes.
    auto* outside = new tcDeviceRec("loose");
    EXPECT_TRUE(outside->ip == "9.9.9.9");
    list.remove(outside); // frees it too
    EXPECT_FALSE(exists("loose.cfg"));
    EXPECT_EQ(list.count(), 1);
}

TEST_F(DeviceListTest, DestroyingTheListDeletesNoFile)
{
    make("keep.cfg", "1.2.3.4");
    {
        tcDeviceList list;
        auto* rec = new tcDeviceRec("new one");
        rec->ip = "4.3.2.1";
        list.add(rec);
        // The setter writes keep.cfg at once, which is how ulck is still set when the second list
        // reads the folder.
        list.at(0)->set_access(1, 2, true);
    }
    EXPECT_TRUE(exists("keep.cfg"));
    EXPECT_TRUE(exists("new one.cfg"));
    tcDeviceList again;
    EXPECT_EQ(names(again), (QStringList{"keep", "new one"}));
    EXPECT_TRUE(again.at(0)->ulck);
}

TEST_F(DeviceListTest, CommandLineNameIsFoundAgainInItsSafeForm)
{
    // What the main window does with "-devname a/b -devip 10.0.0.7" at two starts in a row.
    for (int start = 0; start < 2; start++)
    {
        tcDeviceList list;
        // The first start finds nothing and stores the record as a_b.cfg. The second loads "a_b"
        // and still finds it under "a/b", because the lookup puts the name into its safe form
        // first. Without that, the second start would add another record, named "a_b (2)".
        if (!list.find_by_name("a/b"))
        {
            auto* rec = new tcDeviceRec("a/b");
            rec->ip = "10.0.0.7";
            list.add(rec);
        }
        EXPECT_EQ(list.count(), 1) << "start " << start;
        EXPECT_EQ(list.select("a/b"), 0);
        EXPECT_EQ(list.name_at(0), QString("a_b"));
    }
    EXPECT_EQ(maps->entryList(QDir::Files), QStringList{"a_b.cfg"});
}
