/*
 * Exercises tcXmlData, an XML reader driven by tables, by reading small documents written to a
 * temporary folder and comparing the handler calls they cause. Reader's static handlers append to
 * its events string and set current_level(), whose state picks the schema row for the element's
 * children and end handler. Log lines travel through a global hook into g_log, so a LogCapture
 * must be alive before the call whose messages are checked. Later tests derive small writers from
 * Reader to check saving, and put entity files, links and a FIFO beside a document to check what
 * it may pull in.
 */
#include "cmn/os/tc_file.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_xml_data.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
// Global because the hook is a plain function pointer and carries no object to store into.
std::vector<std::string> g_log;

// Formats at once, since args is valid only during the call. Level and channel are dropped, so
// tests match on text alone.
void log_hook(int, tsDbgChannel*, const char* fmt, va_list args)
{
    g_log.push_back(dbg_format_line(fmt, args).buf);
}

struct LogCapture
{
    // Clearing here means a capture sees nothing logged before it. Captures must not overlap: a
    // second one empties the shared list, and its destructor removes the hook for both.
    LogCapture()
    {
        g_log.clear();
        dbg_set_log_hook(&log_hook);
    }
    ~LogCapture() { dbg_set_log_hook(nullptr); }
    bool has(const std::string& line) const
    {
        for (auto& l : g_log)
            if (l == line) return true;
        return false;
    }
    // For messages whose tail is not fixed by the test. A line shorter than p compares unequal, so
    // it needs no length check.
    bool has_prefix(const std::string& p) const
    {
        for (auto& l : g_log)
            if (l.compare(0, p.size(), p) == 0) return true;
        return false;
    }
};

enum
{
    // Keys into the schema table; they must differ from 0, the row for the document's root, and
    // from -1, which ends the table.
    ST_DOC = 10,
    ST_ITEM = 11,
};

// Contexts are told apart by address in ctx_name(); the values 1 and 2 are never read.
int g_doc_ctx = 1, g_item_ctx = 2;

class Reader : public tcXmlData
{
public:
    // One entry per handler call, each closed by a semicolon, so a search for "deep9;" matches a
    // whole entry.
    std::string events;
    // A successful read gives one clear and one load. A failure inside the document gives two
    // clears and no load; an empty path fails after one clear.
    int clears = 0, loads = 0;
    // Result of each read_source() call, summed later to show how much of a file was consumed.
    std::vector<int> pieces;
    std::vector<int> lines;
    bool null_schema = false;

    const tsXmlStateRow* get_schema() override;
    // Only counts, so events recorded before a failed parse survive the clearing that follows it.
    void clear_data() override { clears++; }
    void data_loaded() override { loads++; }
    int read_source(void* buf, int n, void* h) override
    {
        int r = tcXmlData::read_source(buf, n, h);
        pieces.push_back(r);
        return r;
    }

    // Unchecked downcast: these handlers may be listed only in schemas returned by Reader or a
    // class derived from it.
    static Reader* me(tcXmlData* r) { return static_cast<Reader*>(r); }
    void ev(const std::string& s) { events += s + ";"; }
    const char* ctx_name(void* c) { return c == &g_doc_ctx ? "doc" : c == &g_item_ctx ? "item" : "none"; }

    static void doc_start(tcXmlData* r, const char*, const char**)
    {
        // Without this the element would keep no row of its own, and neither its children nor
        // doc_end would be handled.
        r->current_level() = {ST_DOC, &g_doc_ctx};
        me(r)->ev("doc");
    }
    static void doc_end(tcXmlData* r) { me(r)->ev("/doc"); }
    static void item_start(tcXmlData* r, const char*, const char**)
    {
        r->current_level() = {ST_ITEM, &g_item_ctx};
        me(r)->ev("item");
        me(r)->lines.push_back(r->current_line());
    }
    static void item_end(tcXmlData* r) { me(r)->ev("/item"); }
    // One handler serves several attributes; arg is the number from the table row, so b='B' on an
    // item is recorded as attr2=B.
    static void attr(tcXmlData* r, const char* v, int arg)
    {
        me(r)->ev("attr" + std::to_string(arg) + "=" + v);
    }
    static void reject_attr(tcXmlData* r, const char* v, int)
    {
        me(r)->ev(std::string("reject=") + v);
        r->skip_element();
    }
    static void skip_start(tcXmlData* r, const char*, const char**)
    {
        me(r)->ev("skip");
        r->skip_element();
    }
    // Leaves current_level() alone, so a sub has no end event and its own children get no handler.
    // The parent's context shows whether inherit passed its context down.
    static void sub_start(tcXmlData* r, const char*, const char**)
    {
        me(r)->ev(std::string("sub(parent ") + me(r)->ctx_name(r->parent_level().context) + ")");
    }
    // Reusing ST_DOC lets deep contain itself and makes doc_end its end handler. depth already
    // counts this element: doc is 1, the first deep is 2.
    static void deep_start(tcXmlData* r, const char*, const char**)
    {
        r->current_level().state = ST_DOC;
        me(r)->ev("deep" + std::to_string(r->depth));
    }
};

// Row order is call order. d stands after c so that a rejection by c can be seen to stop a later
// row. The null name ends the table.
const tsXmlAttrRow item_attrs[] = {{"a", 1, &Reader::attr},
                                   {"b", 2, &Reader::attr},
                                   {"c", 3, &Reader::reject_attr},
                                   {"d", 4, &Reader::attr},
                                   {nullptr, 0, nullptr}};
const tsXmlElemRow root_children[] = {{"doc", nullptr, &Reader::doc_start}, {nullptr, nullptr, nullptr}};
// skip shares item_attrs, so its a attribute would leave an event if skipping in the start handler
// failed to suppress attributes.
const tsXmlElemRow doc_children[] = {{"item", item_attrs, &Reader::item_start},
                                     {"skip", item_attrs, &Reader::skip_start},
                                     {"inherit", nullptr, &tcXmlData::inherit_context},
                                     {"deep", nullptr, &Reader::deep_start},
                                     {nullptr, nullptr, nullptr}};
const tsXmlElemRow item_children[] = {{"sub", nullptr, &Reader::sub_start}, {nullptr, nullptr, nullptr}};
// Each row holds a state, the children allowed in it and the end handler. The inherited row gives
// children of inherit the same table as those of item, but no end event.
const tsXmlStateRow schema[] = {{0, root_children, nullptr},
                                {ST_DOC, doc_children, &Reader::doc_end},
                                {ST_ITEM, item_children, &Reader::item_end},
                                {XML_STATE_INHERITED, item_children, nullptr},
                                {-1, nullptr, nullptr}};

// Defined after the tables because they name Reader's handlers and this returns the tables.
const tsXmlStateRow* Reader::get_schema()
{
    return null_schema ? nullptr : schema;
}

// Keeps the length of the value of doc's attribute a.
class ValueReader : public Reader
{
public:
    size_t got = 0;
    const tsXmlStateRow* get_schema() override;
    // Needs a ValueReader behind r, which holds because value_rows is returned only by that class.
    static void value(tcXmlData* r, const char* v, int) { static_cast<ValueReader*>(r)->got = strlen(v); }
};
const tsXmlAttrRow value_attrs[] = {{"a", 0, &ValueReader::value}, {nullptr, 0, nullptr}};
// With no start handler the attribute handler still runs, so the value arrives without any state
// being set.
const tsXmlElemRow value_elems[] = {{"doc", value_attrs, nullptr}, {nullptr, nullptr, nullptr}};
const tsXmlStateRow value_rows[] = {{0, value_elems, nullptr}, {-1, nullptr, nullptr}};
const tsXmlStateRow* ValueReader::get_schema()
{
    return value_rows;
}

class XmlData : public ::testing::Test
{
protected:
    // Belongs to the fixture, so every test starts with an empty folder that is removed
    // afterwards.
    QTemporaryDir tmp;
    // Replaces an existing file of that name. The folder must exist already. The QFile closes on
    // return, so the contents are on disk before the caller reads the path.
    QString file(const QString& name, const QByteArray& text)
    {
        QString p = tmp.path() + "/" + name;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return p;
    }
    int read(Reader& r, const QString& p)
    {
        r.path = p;
        return r.read();
    }
};
} // namespace

TEST_F(XmlData, SchemaDrivesHandlers)
{
    struct
    {
        const char* doc;
        const char* events;
    } cases[] = {
        {"<other><doc/></other>", ""}, // root not a child of state 0
        {"<doc><item/></doc>", "doc;item;/item;/doc;"},
        // unknown element skipped with its subtree, listed names inside it get nothing
        {"<doc><unknown><item/><doc/></unknown><item/></doc>", "doc;item;/item;/doc;"},
        // attribute handlers run in table order; unknown attributes ignored
        {"<doc><item z='9' b='B' a='A'/></doc>", "doc;item;attr1=A;attr2=B;/item;/doc;"},
        {"<doc><item a='A' a2='x'/><item b='B'/></doc>", "doc;item;attr1=A;/item;item;attr2=B;/item;/doc;"},
        // an attribute handler rejects: later rows, children and the end handler are skipped
        {"<doc><item d='D' c='C' a='A'><sub/></item></doc>", "doc;item;attr1=A;reject=C;/doc;"},
        // a start handler rejects: no attributes, children or end handler
        {"<doc><skip a='A'><sub/></skip></doc>", "doc;skip;/doc;"},
        {"<doc><item><sub/></item><inherit><sub/></inherit></doc>",
         "doc;item;sub(parent item);/item;sub(parent doc);/doc;"},
        // an untyped sub element has no state row of its own (state 1)
        {"<doc><item><sub><sub/></sub></item></doc>", "doc;item;sub(parent item);/item;/doc;"},
    };
    for (auto& c : cases)
    {
        // A new reader per case, so the counters below must be exactly 1, even for the document
        // whose root is not recognised.
        Reader r;
        EXPECT_EQ(0, read(r, file("t.xml", c.doc))) << c.doc;
        EXPECT_EQ(c.events, r.events) << c.doc;
        EXPECT_EQ(1, r.clears);
        EXPECT_EQ(1, r.loads);
        EXPECT_EQ(0, r.depth);
    }
}

TEST_F(XmlData, NestingLimit)
{
    // Eight deep elements inside doc reach level 9, the deepest that loads; nine of them reach
    // level 10.
    std::string nine = "<doc>", ten = "<doc>";
    for (int i = 0; i < 8; i++)
        nine += "<deep>";
    for (int i = 0; i < 8; i++)
        nine += "</deep>";
    nine += "</doc>";
    for (int i = 0; i < 9; i++)
        ten += "<deep>";
    for (int i = 0; i < 9; i++)
        ten += "</deep>";
    ten += "</doc>";

    Reader r;
    EXPECT_EQ(0, read(r, file("nine.xml", nine.c_str())));
    EXPECT_NE(std::string::npos, r.events.find("deep9;"));

    LogCapture log;
    Reader r2;
    QString p = file("ten.xml", ten.c_str());
    EXPECT_EQ(-1, read(r2, p));
    EXPECT_EQ(std::string::npos, r2.events.find("deep10"));
    EXPECT_NE(std::string::npos, r2.events.find("deep9;"));
    EXPECT_TRUE(log.has("XML nesting exceeded max depth at line 1 of the xml file: " + p.toStdString()));
    EXPECT_TRUE(log.has("Leaving file: " + p.toStdString() + " - FAILURE"));
    EXPECT_EQ(2, r2.clears); // before the read and after the failure
    EXPECT_EQ(0, r2.loads);
}

TEST_F(XmlData, LongTokensLoadFastAndOversizedFilesAreRefused)
{
    // One 4 MB attribute: fed in small pieces, expat rescans it at every piece (seconds to minutes).
    const size_t big = 4u << 20;
    QByteArray doc = "<doc a='" + QByteArray(int(big), 'v') + "'/>";
    ValueReader r;
    // Taken before file() runs, so the one second covers writing the 4 MB file as well as reading
    // it.
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(0, read(r, file("long.xml", doc)));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_EQ(big, r.got);

    // Past the cap the read stops at once, without reading the rest of the file.
    LogCapture log;
    // The file is FILE_READ_CAP + 11 bytes long: 5 for the opening tag and 6 for the closing one.
    // The pieces must add up to FILE_READ_CAP + 1, leaving 10 bytes unread.
    QByteArray huge = "<doc>" + QByteArray(FILE_READ_CAP, ' ') + "</doc>";
    ValueReader h;
    QString p = file("huge.xml", huge);
    EXPECT_EQ(-1, read(h, p));
    EXPECT_TRUE(log.has("XML file too large: " + p.toStdString()));
    size_t bytes = 0;
    for (int n : h.pieces)
        bytes += size_t(n);
    EXPECT_EQ(size_t(FILE_READ_CAP) + 1, bytes);
    EXPECT_EQ(2, h.clears);

    // An element that no piece boundary can split is still handled once; a null schema reads anything.
    std::string pad = "<doc>" + std::string(XML_READ_PIECE - 8, ' ') + "<item a='split'/></doc>";
    // The item tag starts at offset 5 + XML_READ_PIECE - 8, so offset XML_READ_PIECE falls inside
    // it, after its first three characters.
    Reader s;
    EXPECT_EQ(0, read(s, file("split.xml", pad.c_str())));
    EXPECT_EQ("doc;item;attr1=split;/item;/doc;", s.events);
    Reader any;
    any.null_schema = true;
    std::string deep;
    // Thirty levels are far past the nine that handled elements may reach, yet load without error
    // when there is no schema.
    for (int i = 0; i < 30; i++)
        deep += "<x>";
    for (int i = 0; i < 30; i++)
        deep += "</x>";
    EXPECT_EQ(0, read(any, file("any.xml", deep.c_str())));
    EXPECT_EQ("", any.events);
}

TEST_F(XmlData, FailuresAndTheirTexts)
{
    LogCapture log;
    Reader r;
    // The path is empty, so the messages expected below end right after the colon and space.
    EXPECT_EQ(-1, r.read()); // empty path
    EXPECT_EQ(1, r.clears);
    EXPECT_TRUE(log.has("Reading file: "));
    EXPECT_EQ(-1, r.flush());
    EXPECT_TRUE(log.has("Flushing database: "));

    QString missing = tmp.path() + "/missing.xml";
    EXPECT_EQ(-1, read(r, missing));
    EXPECT_TRUE(log.has("Failed to open file: " + missing.toStdString()));
    EXPECT_TRUE(log.has("Leaving file: " + missing.toStdString() + " - FAILURE"));

    QString bad = file("bad.xml", "<doc>\n<item a='1'/>\n<item></doc>");
    Reader r2;
    EXPECT_EQ(-1, read(r2, bad));
    EXPECT_TRUE(log.has("Parse error at line 3:mismatched tag of the xml file: " + bad.toStdString()));
    EXPECT_EQ("doc;item;attr1=1;/item;item;", r2.events); // what was built before the failure stays

    QString good = file("good.xml", "<doc/>");
    // The same reader is used again, showing that a failed parse does not spoil the next read.
    EXPECT_EQ(0, read(r2, good));
    EXPECT_TRUE(log.has("Leaving file: " + good.toStdString() + " - SUCCESS"));
}

TEST_F(XmlData, FlushWritesThroughWriteAndListsLiveReaders)
{
    class Writer : public Reader
    {
    public:
        int write(FILE* f) override { return fputs("<doc/>\n", f) >= 0 ? 0 : -1; }
    };
    // Compared relatively, so readers alive elsewhere in the process do not matter.
    int before = xml_data_live_count();
    {
        Writer w;
        EXPECT_EQ(before + 1, xml_data_live_count());
        w.path = (tmp.path() + "/out.xml").toUtf8().constData();
        // Longer than the new text, so leftovers of the old file would show up in the comparison.
        file("out.xml", "old contents");
        w.dirty = true;
        w.sync();
        EXPECT_FALSE(w.dirty);
        QFile f(tmp.path() + "/out.xml");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QByteArray("<doc/>\n"), f.readAll());
        EXPECT_EQ(0, w.remove_file());
        EXPECT_FALSE(QFile::exists(tmp.path() + "/out.xml"));
    }
    EXPECT_EQ(before, xml_data_live_count());
}

TEST_F(XmlData, FailedFlushKeepsTheOldFileAndTheDirtyFlag)
{
    // A write that fails half way, and a folder that does not exist.
    class HalfWriter : public Reader
    {
    public:
        // Emits part of a document before failing; if output went straight into the target, its
        // old contents would be lost.
        int write(FILE* f) override
        {
            fputs("<doc>", f);
            return -1;
        }
    };
    struct
    {
        const char* name;
        bool half;
    } cases[] = {{"keep.xml", true}, {"no/such/dir/keep.xml", false}};
    for (auto& c : cases)
    {
        LogCapture log;
        HalfWriter w;
        w.path = (tmp.path() + "/" + c.name).toUtf8().constData();
        // Only the first case has an old file to protect; in the second, file() itself would fail
        // for want of the folder.
        if (c.half) file(c.name, "old contents");
        w.dirty = true;
        w.sync();
        EXPECT_TRUE(w.dirty) << c.name;
        EXPECT_TRUE(log.has(std::string("Error creating config file ") + w.path.buf)) << c.name;
        if (c.half)
        {
            QFile f(tmp.path() + "/" + c.name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(QByteArray("old contents"), f.readAll());
            // The pattern also matches names that extend keep.xml, so a partial file left beside
            // it under such a name would fail here.
            EXPECT_EQ(QStringList{"keep.xml"}, QDir(tmp.path()).entryList({"keep.xml*"}, QDir::Files));
        }
    }
}

TEST_F(XmlData, ExternalEntitiesStayInTheFolderAndFailTheDocument)
{
    ASSERT_TRUE(QDir(tmp.path()).mkpath("skin/sub"));
    file("outside.xml", "<item a='outside'/>");
    file("skin/part.xml", "<item a='part'/>");
    file("skin/lines.xml", "\n\n<item/>");
    file("skin/sub/inner.xml", "<item a='inner'/>");
    file("skin/open.xml", "<item a='open'>");           // leaves its element open
    file("skin/broken.xml", "<item a='1'/><item a=/>"); // a syntax error after a good element
    // The link lies inside the folder but its target does not; the case below expects a refusal,
    // so the name alone does not decide.
    QFile::link(tmp.path() + "/outside.xml", tmp.path() + "/skin/link.xml");
    ASSERT_EQ(0, mkfifo((tmp.path() + "/skin/fifo.xml").toUtf8().constData(), 0600));
    ASSERT_TRUE(QDir(tmp.path()).mkpath("skin/dir.xml"));

    struct
    {
        std::string system_id;
        int result;
        // True when a "Refused external entity" line is expected; the other failing cases must
        // fail without one.
        bool refused;
        const char* events;
    } cases[] = {
        {"part.xml", 0, false, "doc;item;attr1=part;/item;item;/item;/doc;"},
        {"lines.xml", 0, false, "doc;item;/item;item;/item;/doc;"},
        {"sub/inner.xml", 0, false, "doc;item;attr1=inner;/item;item;/item;/doc;"},
        {"../outside.xml", -1, true, "doc;"},
        {"sub/../../outside.xml", -1, true, "doc;"},
        {(tmp.path() + "/outside.xml").toStdString(), -1, true, "doc;"},
        {"file://" + (tmp.path() + "/outside.xml").toStdString(), -1, true, "doc;"},
        {"link.xml", -1, true, "doc;"},
        {"main.xml", -1, true, "doc;"}, // itself
        // the later <item> must not be read as a child of what the entity left open
        {"open.xml", -1, false, "doc;item;attr1=open;"},
        {"broken.xml", -1, false, "doc;item;attr1=1;/item;"},
        {"missing.xml", -1, false, "doc;"},
        {"fifo.xml", -1, false, "doc;"}, // would block the reader for ever
        {"dir.xml", -1, false, "doc;"},
    };
    // Covers the loop and the FIFO read after it. alarm(0) at the end cancels it, or the signal
    // would kill a later test.
    alarm(20); // a read that blocks ends the test rather than hanging it
    for (auto& c : cases)
    {
        LogCapture log;
        std::string doc = "<!DOCTYPE doc [<!ENTITY e SYSTEM '" + c.system_id + "'>]><doc>&e;<item/></doc>";
        Reader r;
        EXPECT_EQ(c.result, read(r, file("skin/main.xml", doc.c_str()))) << c.system_id;
        EXPECT_EQ(c.events, r.events) << c.system_id;
        if (c.system_id == "lines.xml")
        {
            EXPECT_EQ((std::vector<int>{3, 1}), r.lines); // the line inside the entity's own file
        }
        EXPECT_EQ(c.refused, log.has_prefix("Refused external entity " + c.system_id + ": ")) << c.system_id;
    }
    // A FIFO named as the document itself.
    LogCapture log;
    Reader f;
    QString fifo = tmp.path() + "/skin/fifo.xml";
    EXPECT_EQ(-1, read(f, fifo));
    EXPECT_TRUE(log.has("Failed to open file: " + fifo.toStdString()));
    alarm(0);
}

TEST_F(XmlData, EntityCyclesAndChainsAreCut)
{
    LogCapture log;
    // main -> b -> main: the indirect self reference is refused without recursing.
    file("b.xml", "<item a='b'/>&a;");
    // Both entities are declared here alone; b.xml can refer to a because it is parsed as part of
    // this document.
    QString main = file("a.xml", "<!DOCTYPE doc [<!ENTITY a SYSTEM 'a.xml'><!ENTITY b SYSTEM 'b.xml'>]>"
                                 "<doc>&b;</doc>");
    Reader r;
    EXPECT_EQ(-1, read(r, main));
    EXPECT_EQ("doc;item;attr1=b;/item;", r.events); // the refusal ends both files
    EXPECT_TRUE(log.has("Refused external entity a.xml: refers to itself"));

    // A chain of distinct files stops at the entity depth limit.
    std::string decl = "<!DOCTYPE doc [";
    // Each file reports its item before referring to the next, so item 4 appears and item 5 does
    // not: e1 to e4 may nest, e5 is refused.
    for (int i = 1; i <= 8; i++)
    {
        decl += "<!ENTITY e" + std::to_string(i) + " SYSTEM 'e" + std::to_string(i) + ".xml'>";
        std::string body = "<item a='" + std::to_string(i) + "'/>";
        if (i < 8) body += "&e" + std::to_string(i + 1) + ";";
        file(QString("e%1.xml").arg(i), body.c_str());
    }
    Reader c;
    EXPECT_EQ(-1, read(c, file("chain.xml", (decl + "]><doc>&e1;</doc>").c_str())));
    EXPECT_NE(std::string::npos, c.events.find("attr1=4;"));
    EXPECT_EQ(std::string::npos, c.events.find("attr1=5;"));
    EXPECT_TRUE(log.has("Refused external entity e5.xml: entities nested too deep"));

    // Files that each refer to the next one 20 times would be read 20^4 times: the reads of
    // one document are capped.
    std::string fan = "<!DOCTYPE doc [";
    // Four levels stay within the depth limit shown above, so only the cap on reads can stop this.
    // Uncapped it would take 20 + 400 + 8000 + 160000 = 168420 reads.
    for (int i = 1; i <= 4; i++)
    {
        fan += "<!ENTITY f" + std::to_string(i) + " SYSTEM 'f" + std::to_string(i) + ".xml'>";
        std::string body = "<item a='" + std::to_string(i) + "'/>";
        for (int k = 0; i < 4 && k < 20; k++)
            body += "&f" + std::to_string(i + 1) + ";";
        file(QString("f%1.xml").arg(i), body.c_str());
    }
    std::string refs;
    for (int k = 0; k < 20; k++)
        refs += "&f1;";
    Reader f;
    EXPECT_EQ(-1, read(f, file("fan.xml", (fan + "]><doc>" + refs + "</doc>").c_str())));
    // Every fan file holds exactly one item, placed before its references, so the number of attr1
    // events equals the number of entity files read.
    size_t items = 0;
    for (size_t at = f.events.find("attr1="); at != std::string::npos; at = f.events.find("attr1=", at + 1))
        items++;
    EXPECT_EQ(size_t(XML_MAX_ENTITY_READS), items);
    // Which file meets the cap depends on its value, so a refusal at any of the nested levels is
    // accepted.
    EXPECT_TRUE(log.has("Refused external entity f2.xml: too many external entities") ||
                log.has("Refused external entity f3.xml: too many external entities") ||
                log.has("Refused external entity f4.xml: too many external entities"));
}
