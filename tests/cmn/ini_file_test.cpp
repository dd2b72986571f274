/*
 * Runs the ini store and the profile functions against real files in a temporary folder. In XML
 * mode a store loads its file when constructed, keeps changes in memory with a dirty flag, and
 * writes them on flush or in its destructor; many tests therefore close a block before they look
 * at the file or open a second store on it. In profile mode a set reaches the file at once. Tests
 * that expect messages install a print hook, clear the shared list first and remove the hook
 * afterwards.
 */
#include "cmn/os/tc_file.h"
#include "cmn/os/tc_profile.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// The marker text keeps a file that cannot be opened apart from an empty one in the comparisons.
QByteArray read_all(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write_file(const QString& p, const QByteArray& text)
{
    QFile f(p);
    // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs on.
    // The file is closed, and so fully written, when f goes out of scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Global because the hook is a plain function and cannot carry a test's state. Each print adds one
// entry, so the tests can count messages.
std::vector<std::string> g_printed;
void print_hook(const char* fmt, va_list args)
{
    g_printed.push_back(dbg_format_line(fmt, args).buf);
}

// Each test gets a new folder, removed with the fixture. p8 returns a temporary string, so the
// pointer from its c_str() is good only until the end of the statement that uses it.
class IniFile : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString path(const char* name) { return tmp.path() + "/" + name; }
    std::string p8(const char* name) { return path(name).toStdString(); }
};
} // namespace

TEST_F(IniFile, XmlFormIsByteExact)
{
    {
        tcIniFile ini(p8("a.ini").c_str(), INI_MODE_XML);
        ini.set_int("OPTIONS", "ONLINE", 1);
        ini.set_string("DEVICE", "name", "box 1");
    } // written by the destructor
    // OPTIONS was set first but DEVICE is expected first: sections are sorted, not kept in the
    // order of the calls.
    EXPECT_EQ(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<INI>\n"
                         "<DEVICE\n"
                         "    name=\"box 1\"\n"
                         "/>\n"
                         "<OPTIONS\n"
                         "    ONLINE=\"1\"\n"
                         "/>\n"
                         "</INI>\n"),
              read_all(path("a.ini")));

    tcIniFile empty(p8("e.ini").c_str(), INI_MODE_XML);
    // A direct save_xml writes even a store without changes, where flush would write nothing. It
    // returns 0 on success.
    EXPECT_EQ(0, empty.save_xml());
    EXPECT_EQ(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<INI>\n</INI>\n"),
              read_all(path("e.ini")));

    // Sections in code-unit order of the joined text: "A-B:" sorts before "A:".
    tcIniFile order(p8("o.ini").c_str(), INI_MODE_XML);
    // '-' is 0x2D and ':' is 0x3A, so "A-B:k" comes before "A:k". Sorting by the section name
    // alone would put A first.
    order.set_string("A", "k", "1");
    order.set_string("A-B", "k", "2");
    order.set_bool("B", "on", true);
    order.flush();
    QByteArray o = read_all(path("o.ini"));
    // The line break in the pattern keeps "<A" from matching the start of "<A-B".
    EXPECT_LT(o.indexOf("<A-B\n"), o.indexOf("<A\n"));
    EXPECT_LT(o.indexOf("<A\n"), o.indexOf("<B\n"));
    EXPECT_TRUE(o.contains("    on=\"1\"\n"));
}

TEST_F(IniFile, EscapesRoundTrip)
{
    const char* nasty = "a&b<c>d\"e\rf\ng\th 'q' \xC3\xA9";
    {
        tcIniFile ini(p8("x.ini").c_str(), INI_MODE_XML);
        ini.set_string("S", "v", nasty);
        ini.set_string("S", "url:port", "x"); // split at the first colon only
        ini.set_string("S", "lead", "  spaced  ");
        ini.set_string("S", "bom", "\xEF\xBB\xBF\xEF\xBB\xBFj"); // text that starts with U+FEFF
        ini.flush();
        EXPECT_FALSE(ini.dirty);
    }
    // An XML reader turns a raw tab or line break inside an attribute into a space, so these must
    // be written as character references. The single quote and the UTF-8 letter can stay as they
    // are.
    QByteArray text = read_all(path("x.ini"));
    EXPECT_TRUE(text.contains("    v=\"a&amp;b&lt;c&gt;d&quot;e&#13;f&#10;g&#9;h 'q' \xC3\xA9\"\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("    url:port=\"x\"\n"));

    tcIniFile back(p8("x.ini").c_str(), INI_MODE_XML);
    EXPECT_EQ(QString::fromUtf8(nasty), back.get_qstring("S", "v", "dflt"));
    EXPECT_EQ(QString("x"), back.get_qstring("S", "url:port", "dflt"));
    EXPECT_EQ(QString("  spaced  "), back.get_qstring("S", "lead", "dflt"));
    EXPECT_EQ(QString(QChar(0xFEFF)) + QChar(0xFEFF) + "j", back.get_qstring("S", "bom", "dflt"));
    // The four keys are v, url:port, lead and bom; a wrong split or a stray attribute would change
    // the count.
    EXPECT_EQ(4, back.values.size());
    {
        // Setting another key makes the store rewrite the whole file, so the leading marks must
        // survive a second save and load as well.
        tcIniFile again(p8("x.ini").c_str(), INI_MODE_XML); // and at every later load
        again.set_int("S", "n", 1);
    }
    EXPECT_EQ(QString(QChar(0xFEFF)) + QChar(0xFEFF) + "j",
              tcIniFile(p8("x.ini").c_str(), INI_MODE_XML).get_qstring("S", "bom", "dflt"));
}

TEST_F(IniFile, ReadsFilesOfTheOlderWriter)
{
    // CRLF lines, raw blanks, entities and merged duplicate sections, as older files hold them.
    write_file(path("old.ini"), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<INI>\r\n"
                                "<DEVICE\r\n"
                                "    name=\"R&amp;D &lt;1&gt;\"\r\n"
                                "    ip=\"10.0.0.1\"\r\n"
                                "/>\r\n"
                                "<DEVICE ip=\"10.0.0.2\" extra=\"e\"><Nested k=\"n\"/></DEVICE>\r\n"
                                "</INI>\r\n");
    // The second DEVICE is merged into the first: ip is replaced, extra is added, and name stays
    // although the second element lacks it.
    tcIniFile ini(p8("old.ini").c_str(), INI_MODE_XML);
    EXPECT_EQ(QString("R&D <1>"), ini.get_qstring("DEVICE", "name", ""));
    EXPECT_EQ(QString("10.0.0.2"), ini.get_qstring("DEVICE", "ip", "")); // the later value wins
    EXPECT_EQ(QString("e"), ini.get_qstring("DEVICE", "extra", ""));
    // An element inside another becomes a section of its own, named without its parent.
    EXPECT_EQ(QString("n"), ini.get_qstring("Nested", "k", ""));
    EXPECT_EQ(QString("d"), ini.get_qstring("device", "name", "d")); // mode 1 is case-sensitive
    // Loading, even with merged duplicates, is not a change, so closing this store leaves the old
    // file alone.
    EXPECT_FALSE(ini.dirty);
}

TEST_F(IniFile, TypedReads)
{
    tcIniFile ini(p8("t.ini").c_str(), INI_MODE_XML);
    // The default serves only for a missing key. A value that is present is read as its leading
    // number: "12abc" gives 12, "abc" and the empty value give 0, and a number too large stops at
    // INT_MAX. A bool is that number compared with 0, so "false" is false because it has no
    // digits.
    struct
    {
        const char* value; // null: the key is missing
        int dflt;
        int as_int;
        bool as_bool;
    } cases[] = {
        {nullptr, 42, 42, true}, {"", 42, 0, false},     {"12abc", 0, 12, true},
        {"abc", 7, 0, false},    {"  -5", 0, -5, true},  {"2", 0, 2, true},
        {"0", 1, 0, false},      {"false", 1, 0, false}, {"1234567890123456789012", 0, INT_MAX, true},
        {"+8", 0, 8, true},
    };
    int n = 0;
    for (auto& c : cases)
    {
        // Keys are numbered in table order, so k1 holds the empty value. It is read again further
        // down; keep that case second.
        std::string key = "k" + std::to_string(n++);
        if (c.value) ini.set_string("S", key.c_str(), c.value);
        EXPECT_EQ(c.as_int, ini.get_int("S", key.c_str(), c.dflt)) << (c.value ? c.value : "missing");
        EXPECT_EQ(c.as_bool, ini.get_bool("S", key.c_str(), c.dflt != 0)) << (c.value ? c.value : "missing");
    }

    ini.set_string("S", "long", "abcdefghijklmnopqrst");
    // Room for 7 bytes and the terminator.
    char buf[8];
    ini.get_string("S", "long", "dflt", buf, sizeof buf);
    EXPECT_STREQ("abcdefg", buf);
    // A cut never splits a character: what was read can be stored and read back unchanged.
    const struct
    {
        const char* value;
        const char* got;
    } cuts[] = {{"abcde\xC2\xA5x", "abcde\xC2\xA5"},
                {"abcdef\xC2\xA5", "abcdef"},
                {"abcd\xE2\x82\xAC", "abcd\xE2\x82\xAC"},
                {"abcde\xE2\x82\xAC", "abcde"},
                {"\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"}};
    for (const auto& c : cuts)
    {
        ini.set_string("S", "cut", c.value);
        ini.get_string("S", "cut", "dflt", buf, sizeof buf);
        EXPECT_STREQ(c.got, buf) << c.value;
        // Storing the cut text and reading it again must give the same text, which a half
        // character at the end would break.
        ini.set_string("S", "cut", buf);
        char again[8];
        ini.get_string("S", "cut", "dflt", again, sizeof again);
        EXPECT_STREQ(buf, again) << c.value;
    }
    // The default is cut to the buffer in the same way as a stored value.
    ini.get_string("S", "none", "defaulttext", buf, sizeof buf);
    EXPECT_STREQ("default", buf);
    ini.get_string("S", "k1", "dflt", buf, sizeof buf);
    EXPECT_STREQ("", buf); // an empty value is not the default

    // The buffer handed over starts at the second byte, so a write on either side of it would
    // show. Sizes of 0 and below write nothing, not even a terminator; size 1 has room for the
    // terminator alone.
    char guard[4] = {'x', 'x', 'x', 'x'};
    ini.get_string("S", "long", "dflt", guard + 1, 0); // no write before or past the buffer
    ini.get_string("S", "long", "dflt", guard + 1, -3);
    EXPECT_EQ(0, memcmp(guard, "xxxx", 4));
    ini.get_string("S", "long", "dflt", guard + 1, 1);
    EXPECT_EQ(0, guard[1]);
    EXPECT_EQ('x', guard[2]);

    tcString s;
    // A tcString has no size to respect here, so the value of 20 characters arrives uncut.
    ini.get_tcstring("S", "long", "", s);
    EXPECT_STREQ("abcdefghijklmnopqrst", s.buf);
    ini.set_tcstring("S", "ts", tcString("tc"));
    ini.set_qstring("S", "qs", QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(QString("tc"), ini.get_qstring("S", "ts", ""));
    ini.get_string("S", "qs", "", buf, sizeof buf);
    EXPECT_STREQ("\xC3\xA9t\xC3\xA9", buf);
}

TEST_F(IniFile, MissingBrokenAndInertFiles)
{
    {
        tcIniFile missing(p8("new.ini").c_str(), INI_MODE_XML);
        // Reading a missing key returns the default without storing it, so the store stays clean.
        EXPECT_EQ(5, missing.get_int("A", "b", 5));
        missing.flush(); // not dirty: nothing written
        EXPECT_FALSE(QFile::exists(path("new.ini")));
        missing.set_int("A", "b", 6);
        missing.flush();
        EXPECT_TRUE(QFile::exists(path("new.ini")));
    }

    // Loading a file that does not exist reports -1.
    EXPECT_EQ(-1, tcIniFile(nullptr, INI_MODE_INERT).load_xml(p8("nothing.ini").c_str()));

    {
        tcIniFile inert(p8("inert.ini").c_str(), INI_MODE_INERT);
        inert.set_string("A", "b", "c");
        inert.set_int("A", "n", 3);
        // An inert store takes the sets and marks itself dirty, yet reads return the defaults and
        // neither flush nor the destructor creates a file.
        EXPECT_TRUE(inert.dirty);
        EXPECT_EQ(9, inert.get_int("A", "n", 9));
        EXPECT_EQ(QString("d"), inert.get_qstring("A", "b", "d"));
        char buf[8];
        inert.get_string("A", "b", "dd", buf, sizeof buf);
        EXPECT_STREQ("dd", buf);
        inert.flush();
    }
    EXPECT_FALSE(QFile::exists(path("inert.ini")));
}

TEST_F(IniFile, UnwritableNamesAreSkippedNotCorrupting)
{
    // The hook has to be in place when the inner block ends, since the destructor saves there.
    dbg_set_print_hook(&print_hook);
    g_printed.clear();
    {
        tcIniFile ini(p8("n.ini").c_str(), INI_MODE_XML);
        ini.set_string("A B", "k", "1"); // would read back as element A with a stray attribute
        ini.set_string("C", "", "2");
        // XML 1.0 has no way to hold U+0007, not even as a reference. The character is dropped and
        // the rest of the value kept.
        ini.set_string("D", "ok", "bell\x07here");
        ini.set_string("Z", "k", "3");
    }
    dbg_set_print_hook(nullptr);
    tcIniFile back(p8("n.ini").c_str(), INI_MODE_XML);
    EXPECT_EQ(3, back.get_int("Z", "k", 0));
    EXPECT_EQ(QString("bellhere"), back.get_qstring("D", "ok", ""));
    // D/ok and Z/k are left: a bad name costs its own entry, not the ones after it.
    EXPECT_EQ(2, back.values.size());
    // One message for each of the two refused names and one for the dropped character.
    EXPECT_EQ(3u, g_printed.size());
}

TEST_F(IniFile, FailedWriteKeepsOldFileAndDirtyFlag)
{
    {
        tcIniFile ini(p8("keep.ini").c_str(), INI_MODE_XML);
        ini.set_string("S", "k", "old");
    }
    QByteArray before = read_all(path("keep.ini"));
    // The old file must be well below the 512 byte limit set later, so that the limit can stop
    // only the new, longer text.
    ASSERT_LT(before.size(), 200);

    dbg_set_print_hook(&print_hook);
    g_printed.clear();
    tcIniFile ini(p8("keep.ini").c_str(), INI_MODE_XML);
    // 4000 characters take the new file past the limit.
    ini.set_string("S", "k", std::string(4000, 'n').c_str());

    // A file size limit makes the write fail for every user, root included.
    struct rlimit old_lim;
    getrlimit(RLIMIT_FSIZE, &old_lim);
    struct rlimit lim = old_lim;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    lim.rlim_cur = 512;
    // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that the
    // store can handle.
    auto old_sig = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &lim));
    ini.flush();
    // The limit holds for all files the process writes, so it is lifted before anything else is
    // checked.
    setrlimit(RLIMIT_FSIZE, &old_lim);
    signal(SIGXFSZ, old_sig);
    dbg_set_print_hook(nullptr);

    // The flag stays set after the failure, so a later flush tries again.
    EXPECT_TRUE(ini.dirty);
    EXPECT_EQ(before, read_all(path("keep.ini")));
    ASSERT_EQ(1u, g_printed.size());
    EXPECT_EQ(0u, g_printed[0].find("Error writing config file " + p8("keep.ini")));
    EXPECT_EQ(1, QDir(tmp.path()).entryList(QDir::Files).size()); // no temporary left behind

    // Nothing was set in between: the flag kept from the failed attempt is what makes this flush
    // write.
    ini.flush();
    EXPECT_FALSE(ini.dirty);
    EXPECT_NE(before, read_all(path("keep.ini")));
}

TEST_F(IniFile, ProfileModeMatchesWindowsIniRules)
{
    write_file(path("w.ini"), "; comment\r\n"
                              "[Scale]\r\n"
                              "Factor = 150 \r\n"
                              "Quoted=\"  padded  \"\r\n"
                              "Hex=0x1F\r\n"
                              "Empty=\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "Factor=2\r\n");
    std::string p = p8("w.ini");
    tcIniFile ini(p.c_str(), INI_MODE_PROFILE);
    // Sections and keys are found whatever their case, and blanks around names and values are
    // dropped. 0x1F is read as 31. Unlike in XML mode, an empty value gives the default for an
    // int: Empty returns 9.
    struct
    {
        const char* section;
        const char* key;
        int dflt;
        int want;
    } ints[] = {
        {"Scale", "Factor", 0, 150}, {"SCALE", "factor", 0, 150}, {"other", "FACTOR", 0, 2},
        {"Scale", "Hex", 0, 31},     {"Scale", "Empty", 9, 9},    {"Scale", "Missing", -4, -4},
        {"Nowhere", "Factor", 3, 3},
    };
    for (auto& c : ints)
        EXPECT_EQ(c.want, ini.get_int(c.section, c.key, c.dflt)) << c.section << "/" << c.key;
    // The outer quotes are taken off and the blanks inside them kept; without quotes they would be
    // trimmed.
    EXPECT_EQ(QString("  padded  "), ini.get_qstring("scale", "quoted", ""));
    // Blanks at the end of the default are trimmed as well.
    EXPECT_EQ(QString("dflt"), ini.get_qstring("Scale", "nokey", "dflt  "));
    // Three digits and the terminator fill the buffer exactly.
    char small[4];
    ini.get_string("Scale", "Factor", "", small, sizeof small);
    EXPECT_STREQ("150", small);

    ini.set_int("scale", "FACTOR", 175); // replaced in place, the file's own spelling kept
    ini.set_string("Scale", "New", "n");
    ini.set_string("Third", "k", "v");
    EXPECT_TRUE(ini.dirty);
    // No flush came before this read: each set has already changed the file. The new key goes
    // after the last key of its section, ahead of the blank line, and a new section goes to the
    // end after a blank line. The comment, the other keys and the CRLF ends are untouched.
    EXPECT_EQ(QByteArray("; comment\r\n"
                         "[Scale]\r\n"
                         "Factor=175\r\n"
                         "Quoted=\"  padded  \"\r\n"
                         "Hex=0x1F\r\n"
                         "Empty=\r\n"
                         "New=n\r\n"
                         "\r\n"
                         "[Other]\r\n"
                         "Factor=2\r\n"
                         "\r\n"
                         "[Third]\r\n"
                         "k=v\r\n"),
              read_all(path("w.ini")));

    std::string fresh = p8("fresh.ini");
    // A missing file is created, but a missing folder is not: the write below it returns false.
    EXPECT_TRUE(profile_write_string("S", "a", "1", fresh.c_str()));
    EXPECT_EQ(QByteArray("[S]\r\na=1\r\n"), read_all(path("fresh.ini")));
    EXPECT_FALSE(profile_write_string("S", "a", "1", (tmp.path() + "/no/such/dir.ini").toUtf8().constData()));

    // Names and values that would break into lines of their own are refused; the file stays.
    struct
    {
        const char *section, *key, *value;
    } bad[] = {
        {"S", "a", "x\r\n[Evil]\r\nb=2"},
        {"S", "a", "x\ny"},
        {"S", "a", "x\r"},
        {"S]x", "a", "1"},
        {"S\n", "a", "1"},
        {"S", "a=b", "1"},
        {"S", "a\r\n[E]", "1"},
        {"S", ";a", "1"},  // would be written as a comment
        {"S", "[a]", "1"}, // as a section
        {"S", " a", "1"},  // the reader trims names
        {"S ", "a", "1"},
    };
    // All cases aim at the file that holds just S/a, so one that slipped through would show in the
    // bytes compared afterwards.
    for (auto& c : bad)
        EXPECT_FALSE(profile_write_string(c.section, c.key, c.value, fresh.c_str()))
            << c.section << "/" << c.key;
    EXPECT_EQ(QByteArray("[S]\r\na=1\r\n"), read_all(path("fresh.ini")));
}

TEST_F(IniFile, UnreadableFileIsMovedAsideBeforeAnySave)
{
    // B is closed by the wrong tag. The reader has A by then and does not reach C, so x is still
    // 1.
    const QByteArray half = "<INI><A x=\"1\"/><B y=\"2\"></A><C z=\"3\"/></INI>";
    // The value alone is as long as the cap, so the tags around it push the file over. Nothing of
    // it is read, and x falls back to 0.
    const QByteArray huge = "<INI><A x=\"" + QByteArray(FILE_READ_CAP, 'v') + "\"/></INI>";
    struct
    {
        const char* what;
        QByteArray text;
        int a_x; // what the store still reads of the broken file
    } cases[] = {{"corrupt half way", half, 1}, {"over the size cap", huge, 0}};
    for (auto& c : cases)
    {
        dbg_set_print_hook(&print_hook);
        g_printed.clear();
        write_file(path("prog.ini"), c.text);
        write_file(path("prog.ini.bad"), "older"); // an earlier bad copy is not replaced
        {
            tcIniFile ini(p8("prog.ini").c_str(), INI_MODE_XML);
            EXPECT_EQ(c.a_x, ini.get_int("A", "x", 0)) << c.what;
            // The constructor has already moved the file, before any set. A save can then no
            // longer overwrite the user's text.
            EXPECT_FALSE(QFile::exists(path("prog.ini"))) << c.what;
            // Compared with == so that a failure does not print the whole huge text.
            EXPECT_TRUE(c.text == read_all(path("prog.ini.bad.2"))) << c.what;
            // This makes the store dirty, and its destructor writes a new file under the original
            // name.
            ini.set_int("D", "n", 4);
        }
        dbg_set_print_hook(nullptr);
        EXPECT_EQ(QByteArray("older"), read_all(path("prog.ini.bad")));
        EXPECT_EQ(4, tcIniFile(p8("prog.ini").c_str(), INI_MODE_XML).get_int("D", "n", 0)) << c.what;
        ASSERT_EQ(1u, g_printed.size()) << c.what;
        EXPECT_EQ("Config file " + p8("prog.ini") + " could not be read; kept as " + p8("prog.ini.bad.2"),
                  g_printed[0]);
        // Frees the name, so the second case is expected to end up at .bad.2 too.
        QFile::remove(path("prog.ini.bad.2"));
    }

    // When no name is free the file stays where it is and is never written.
    write_file(path("stuck.ini"), half);
    // Takes .bad and .bad.2 up to .bad.100, the names the store would try.
    for (int i = 1; i <= 100; i++)
        write_file(i == 1 ? path("stuck.ini.bad") : path("stuck.ini.bad.") + QString::number(i), "x");
    {
        tcIniFile ini(p8("stuck.ini").c_str(), INI_MODE_XML);
        ini.set_int("D", "n", 4);
        ini.flush();
        // flush leaves the change pending, and a direct save_xml refuses as well. The destructor
        // must also keep off the file, which is why its bytes are compared after the block.
        EXPECT_TRUE(ini.dirty);
        EXPECT_EQ(-1, ini.save_xml());
    }
    EXPECT_EQ(half, read_all(path("stuck.ini")));

    // A FIFO is not opened (it would block) and is moved aside like any unreadable file.
    ASSERT_EQ(0, mkfifo(path("fifo.ini").toUtf8().constData(), 0600));
    // Opening a FIFO for reading waits for a writer. If the store did so, the alarm would end the
    // process after 20 seconds instead of letting the run hang; alarm(0) cancels it.
    alarm(20);
    {
        tcIniFile ini(p8("fifo.ini").c_str(), INI_MODE_XML);
        EXPECT_TRUE(ini.values.isEmpty());
    }
    alarm(0);
    EXPECT_TRUE(QFileInfo(path("fifo.ini.bad")).exists());
}

TEST_F(IniFile, XmlNamesAreWrittenOnlyWhenTheReaderTakesThemBack)
{
    struct
    {
        const char* section;
        const char* key;
        bool written;
    } cases[] = {
        {"S", "k", true},
        {"S\xC3\xA9", "k\xC2\xB7x", true},   // é, and a middle dot inside a name
        {"S", "a:b", true},                  // keys may hold colons
        {":", "k", true},                    // parted at the second colon: element ":"
        {"INI:x", "k", true},                // an element "INI:x" is no root
        {"INI", "k", false},
        {"\xC3\x97", "k", false},            // U+00D7 (multiplication sign) is no name character
        {"S", "\xC3\xB7", false},            // U+00F7 (division sign)
        {"S", "k\xE2\x80\x80", false},       // U+2000 (a space)
        {"\xCC\x80S", "k", false},           // a combining mark cannot start a name
        {"S", "1k", false},
        {"S", "a=\"\" b", false},            // would read back as two attributes
        {"A B", "k", false},
    };
    // Names are judged when the store is saved, here in its destructor, so the hook stays until
    // the block has closed.
    dbg_set_print_hook(&print_hook);
    g_printed.clear();
    int skipped = 0;
    {
        tcIniFile ini(p8("names.ini").c_str(), INI_MODE_XML);
        for (auto& c : cases)
        {
            ini.set_string(c.section, c.key, "v");
            skipped += c.written ? 0 : 1;
        }
    }
    dbg_set_print_hook(nullptr);
    // One message for each refused pair, and none for the names that were written.
    EXPECT_EQ(size_t(skipped), g_printed.size());
    tcIniFile back(p8("names.ini").c_str(), INI_MODE_XML);
    // The constructor of back would have moved the file aside if a written name had made it
    // unreadable.
    EXPECT_FALSE(QFile::exists(path("names.ini.bad"))); // what was written reads back whole
    // A refused pair must be absent and give the default "-", rather than turn up under a changed
    // name.
    for (auto& c : cases)
        EXPECT_EQ(c.written ? "v" : "-", back.get_qstring(c.section, c.key, "-").toStdString())
            << c.section << "/" << c.key;
}

TEST_F(IniFile, ProfileWritesReadBackAsWritten)
{
    // The reader trims blanks and takes off outer quotes, so values with either must be written in
    // a form that survives this. A mark ahead of [Settings] must not hide the section from the
    // search, or a second one would be added.
    struct
    {
        const char* name;
        QByteArray before;
        const char* value;
    } cases[] = {
        {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\r\nOther=1\r\n", "42"},
        {"one mark", "\xEF\xBB\xBF[Settings]\r\nOther=1\r\n", "42"},
        {"padded value", "[Settings]\nOther=1\n", "  two  "},
        {"quoted value", "[Settings]\nOther=1\n", "\"q\""},
        {"single quotes", "[Settings]\nOther=1\n", "'q'"},
        {"lone quote", "[Settings]\nOther=1\n", "\"q"},
        {"empty", "", ""},
    };
    for (auto& c : cases)
    {
        std::string p = p8("p.ini");
        write_file(path("p.ini"), c.before);
        ASSERT_TRUE(profile_write_string("Settings", "Count", c.value, p.c_str())) << c.name;
        char buf[64];
        // The default differs from all the values, so the empty value has to come back as empty
        // and not as "dflt".
        profile_get_string("Settings", "Count", "dflt", buf, sizeof buf, p.c_str());
        EXPECT_STREQ(c.value, buf) << c.name;
        // The key that was there before must still be found, and a leading byte order mark must be
        // neither lost nor added.
        if (!c.before.isEmpty())
        {
            EXPECT_EQ(1, profile_get_int("Settings", "Other", 0, p.c_str())) << c.name;
            EXPECT_EQ(c.before.startsWith("\xEF\xBB\xBF"), read_all(path("p.ini")).startsWith("\xEF\xBB\xBF"));
        }
    }
    // A file that exists but cannot be read is not replaced by one that holds only the new key.
    QByteArray huge = "[S]\na=" + QByteArray(FILE_READ_CAP, 'v') + "\n";
    write_file(path("big.ini"), huge);
    EXPECT_FALSE(profile_write_string("S", "b", "1", p8("big.ini").c_str()));
    EXPECT_EQ(huge.size(), QFileInfo(path("big.ini")).size());
}

TEST_F(IniFile, PrivateFilesAreWrittenOwnerOnly)
{
    // The mask is fixed so that the expected modes do not depend on who runs the tests: 0666
    // without 022 is 0644.
    mode_t old_mask = umask(022);
    // Keeps the permission bits and drops the file type; -1 stands for a file that is not there.
    auto mode_of = [&](const char* name) {
        struct stat st;
        return stat(path(name).toUtf8().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    {
        // The third argument makes the file private: 0600 whatever the mask would allow.
        tcIniFile secret(p8("secret.ini").c_str(), INI_MODE_XML, true);
        secret.set_string("S", "crc", "1234");
        secret.flush();
        EXPECT_EQ(0600, mode_of("secret.ini"));
        tcIniFile open(p8("open.ini").c_str(), INI_MODE_XML);
        open.set_string("S", "k", "1");
        open.flush();
        EXPECT_EQ(0644, mode_of("open.ini"));
    }
    // An existing file keeps its mode, unless it is private: then it is narrowed.
    write_file(path("old.ini"), "<INI/>");
    write_file(path("kept.ini"), "<INI/>");
    chmod(path("old.ini").toUtf8().constData(), 0644);
    // 0640 differs from the 0644 a new file would get, so a save that lost the old mode would be
    // noticed.
    chmod(path("kept.ini").toUtf8().constData(), 0640);
    {
        // Both stores write when the block ends, so the modes are read after it.
        tcIniFile old(p8("old.ini").c_str(), INI_MODE_XML, true);
        old.set_int("S", "n", 1);
        tcIniFile kept(p8("kept.ini").c_str(), INI_MODE_XML);
        kept.set_int("S", "n", 1);
    }
    EXPECT_EQ(0600, mode_of("old.ini"));
    EXPECT_EQ(0640, mode_of("kept.ini"));
    // The mask belongs to the whole process; later tests need the old one back.
    umask(old_mask);
}
