/*
 * Reads XML through expat, matching it against the schema table a subclass returns, and writes the
 * subclass's text back by replacing the file. A read goes from read to parse_file, which resets
 * the levels and makes the parser, then to xml_read_file, which loads the bytes and feeds expat.
 * Expat calls start_element and end_element, which move depth and use the states in levels to find
 * the handlers. External entities re-enter xml_read_file with a child parser on the same levels.
 * The progress of a read lives in the reader itself, so it handles one document at a time.
 */
#include "cmn/util/tc_xml_data.h"

#include "cmn/os/tc_file.h"
#include "cmn/os/tc_mutex.h"

#include <QDebug>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <expat.h>
#include <sys/stat.h>
#include <unistd.h>

tsDbgChannel g_xml_log = {0};

namespace
{
struct XmlDataList
{
    tcMutex lock;
    tcGVector<tcXmlData*> list;
};

XmlDataList& xml_data_list()
{
    static XmlDataList* l = new XmlDataList; // outlives readers destroyed during exit
    return *l;
}

// Bridges expat's handler type to the member, whose declaration uses void* so that the header does
// not need expat.h.
int XMLCALL entity_trampoline(XML_Parser p, const XML_Char* context, const XML_Char* base,
                              const XML_Char* system_id, const XML_Char* public_id)
{
    return tcXmlData::external_entity(p, context, base, system_id, public_id);
}

const char* error_text(XML_Parser p)
{
    return XML_ErrorString(XML_GetErrorCode(p));
}

// A system id is taken only as a plain relative path inside the reader's folder.
bool system_id_is_local(const char* id)
{
    if (!id || !*id || id[0] == '/' || id[0] == '\\') return false;
    if (strchr(id, ':')) // URI schemes and drive letters
        return false;
    // Whole parts are compared, so "sub/a..b.xml" passes and "sub/../a.xml" does not.
    QStringList parts = QString::fromUtf8(id).split(QRegExp("[/\\\\]"));
    for (const QString& part : parts)
        if (part == "..") return false;
    return true;
}
} // namespace

int xml_data_live_count()
{
    XmlDataList& l = xml_data_list();
    tcMutexLocker lk(l.lock);
    return l.list.size;
}

tcXmlData::tcXmlData()
    : dirty(false), depth(0), parser(nullptr), m_depth_exceeded(false), m_entity_refused(false),
      m_entity_reads(0)
{
    for (int i = 0; i < XML_MAX_LEVELS; i++)
        levels[i] = {XML_STATE_IGNORED, nullptr};
    // Level 0 stands for the document itself, so the schema row with state 0 lists the allowed
    // root elements.
    levels[0].state = 0;
    XmlDataList& l = xml_data_list();
    tcMutexLocker lk(l.lock);
    l.list.append(this);
}

tcXmlData::~tcXmlData()
{
    XmlDataList& l = xml_data_list();
    tcMutexLocker lk(l.lock);
    l.list.remove_all(this);
}

// Subclasses write their text here; a negative result makes flush drop the temporary file and keep
// the old one.
int tcXmlData::write(FILE*)
{
    return 0;
}

int tcXmlData::flush()
{
    dbg_log(&g_xml_log, DBG_LEVEL_INFO, "Flushing database: %s\n", path.buf);
    if (path.len == 0) return -1;
    // Written to a temporary file in the same folder and renamed over the old one, so a
    // crash or a full disk never leaves a truncated file.
    tcString tmp;
    tmp.format("%s.XXXXXX", path.buf);
    int fd = mkstemp(tmp.buf);
    // mkstemp creates the file readable by its owner only; the mode is widened here because the
    // rename carries it over to the final file.
    if (fd >= 0) fchmod(fd, 0644);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!f)
    {
        if (fd >= 0)
        {
            // A failed fdopen leaves the descriptor open, so it is closed here.
            close(fd);
            unlink(tmp.buf);
        }
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Error creating config file %s\n", path.buf);
        return -1;
    }
    int r = write(f);
    // A write that reports a failure has left a partial file: the old one stays.
    bool ok = r >= 0 && fflush(f) == 0 && !ferror(f) && fsync(fileno(f)) == 0;
    // fclose stands first so that it runs even after an earlier failure; its own error counts too,
    // as it can report a late write failure.
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(tmp.buf, path.buf) != 0)
    {
        unlink(tmp.buf);
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Error creating config file %s\n", path.buf);
        return r < 0 ? r : -1;
    }
    return r;
}

int tcXmlData::read()
{
    dbg_log(&g_xml_log, DBG_LEVEL_INFO, "Reading file: %s\n", path.buf);
    // The old data goes even when the path is empty or the read then fails. After a failure it is
    // cleared again, since handlers may already have stored part of the document.
    clear_data();
    if (path.len == 0) return -1;
    int r = parse_file(path.buf);
    if (r == -1)
        clear_data();
    else
        data_loaded();
    return r;
}

int tcXmlData::remove_file()
{
    return unlink(path.buf);
}

void tcXmlData::sync()
{
    if (dirty)
    {
        // Lowered before the call, so a change that sets dirty while flush runs is not lost.
        dirty = false;
        if (flush() < 0) dirty = true; // not written: the next sync tries again
    }
}

// The handle is opaque to xml_read_file but a FILE* to the four methods below; a subclass that
// returns something else must override those as well.
void* tcXmlData::open_source(const char* p)
{
    const char* why = nullptr;
    int fd = file_open_regular(p, &why); // a FIFO named as a skin or entity would block for ever
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !f)
    {
        // errno is taken before close, which may change it.
        why = strerror(errno);
        close(fd);
    }
    if (!f) dbg_print("Error %s reading: %s", why, p);
    return f;
}

int tcXmlData::read_source(void* buf, int n, void* handle)
{
    return (int)fread(buf, 1, (size_t)n, (FILE*)handle);
}

int tcXmlData::source_eof(void* handle)
{
    return feof((FILE*)handle);
}

int tcXmlData::source_error(void* handle)
{
    return ferror((FILE*)handle);
}

void tcXmlData::close_source(void* handle)
{
    fclose((FILE*)handle);
}

// Runs before each parse and again after a failed one, so an override must cope with data that is
// already empty.
void tcXmlData::clear_data() {}

void tcXmlData::data_loaded() {}

int tcXmlData::parse_file(const char* p)
{
    QFileInfo fi(QString::fromUtf8(p));
    // Set before parsing, because external_entity resolves and confines its paths against this
    // folder.
    dir = QDir(fi.absolutePath());
    XML_Parser xp = XML_ParserCreate(nullptr);
    if (!xp)
    {
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Couldn't allocate memory for %s XML parser\n", p);
        return -1;
    }
    XML_SetUserData(xp, this);
    XML_SetElementHandler(xp, &tcXmlData::start_element, &tcXmlData::end_element);
    XML_SetExternalEntityRefHandler(xp, &entity_trampoline);
    // A failed read can stop in the middle of an element, leaving depth and levels from the
    // previous document.
    depth = 0;
    levels[0] = {0, nullptr};
    for (int i = 1; i < XML_MAX_LEVELS; i++)
        levels[i] = {XML_STATE_IGNORED, nullptr};
    m_depth_exceeded = false;
    m_entity_refused = false;
    m_entity_reads = 0;
    m_open_files.clear();
    // The document is the first open file, so an entity that names it is refused as referring to
    // itself. A file that does not exist has no canonical path, hence the fallback.
    QString canon = fi.canonicalFilePath();
    m_open_files.append(canon.isEmpty() ? fi.absoluteFilePath() : canon);

    parser = xp;
    int r = xml_read_file(xp, p) == 0 ? 0 : -1;
    if (m_entity_refused) r = -1;
    parser = nullptr;
    m_open_files.clear();
    XML_ParserFree(xp);
    return r;
}

int tcXmlData::xml_read_file(void* vp, const char* p)
{
    XML_Parser xp = (XML_Parser)vp;
    int result = -1;
    void* handle = open_source(p);
    if (!handle)
    {
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Failed to open file: %s\n", p);
    }
    else
    {
        // The whole file, then one parse: expat rescans an unfinished token at every piece it is
        // given, which makes small pieces quadratic in the length of one long token.
        QByteArray text;
        bool ok = true;
        for (;;)
        {
            int want = XML_READ_PIECE;
            // One byte past the cap is requested at most: a file of exactly FILE_READ_CAP bytes
            // passes, and a single byte more shows that it is too large.
            if (text.size() + want > FILE_READ_CAP + 1) want = FILE_READ_CAP + 1 - text.size();
            int at = text.size();
            text.resize(at + want);
            int n = read_source(text.data() + at, want, handle);
            text.resize(at + (n > 0 ? n : 0));
            if (source_error(handle))
            {
                dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "XML file read error: %s\n", p);
                ok = false;
                break;
            }
            if (text.size() > FILE_READ_CAP)
            {
                dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "XML file too large: %s\n", p);
                ok = false;
                break;
            }
            // The test of n also ends the loop for a source that returns nothing without reporting
            // its end.
            if (source_eof(handle) || n <= 0) break;
        }
        // An entity is read inside the outer parse: the outer file's own flag is kept aside.
        bool outer_exceeded = m_depth_exceeded;
        m_depth_exceeded = false;
        if (ok && XML_Parse(xp, text.constData(), text.size(), 1) == XML_STATUS_ERROR)
        {
            ok = false;
            int line = (int)XML_GetCurrentLineNumber(xp);
            dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Parse error at line %d:%s of the xml file: %s\n", line,
                    error_text(xp), p);
            qDebug().noquote() << QString("Parse error at line %1:%2 of the xml file: %3\n")
                                      .arg(line)
                                      .arg(QString::fromUtf8(error_text(xp)))
                                      .arg(QString::fromUtf8(p));
        }
        // start_element only records excess depth and lets expat go on, so the failure is raised
        // here after the parse.
        if (ok && m_depth_exceeded)
        {
            ok = false;
            dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "XML nesting exceeded max depth at line %d of the xml file: %s\n",
                    (int)XML_GetCurrentLineNumber(xp), p);
        }
        if (ok) result = 0;
        m_depth_exceeded = m_depth_exceeded || outer_exceeded;
        close_source(handle);
    }
    dbg_log(&g_xml_log, DBG_LEVEL_INFO, "Leaving file: %s - %s\n", p, result == 0 ? "SUCCESS" : "FAILURE");
    return result;
}

int tcXmlData::current_line() const
{
    return parser ? (int)XML_GetCurrentLineNumber((XML_Parser)parser) : 0;
}

void tcXmlData::skip_element()
{
    // No schema row matches the ignored state, so start_element marks every descendant ignored in
    // turn.
    levels[depth] = {XML_STATE_IGNORED, nullptr};
}

void tcXmlData::inherit_context(tcXmlData* r, const char*, const char**)
{
    // depth already counts the new element when a start handler runs, so depth - 1 is its parent.
    r->levels[r->depth].state = XML_STATE_INHERITED;
    r->levels[r->depth].context = r->levels[r->depth - 1].context;
}

void tcXmlData::start_element(void* user, const char* name, const char** attrs)
{
    tcXmlData* r = (tcXmlData*)user;
    const tsXmlStateRow* schema = r->get_schema();
    // Raised before any early return, because end_element lowers it for every element.
    r->depth++;
    if (!schema) return;
    // With 10 levels and level 0 taken by the document, nine nested elements have a slot and the
    // tenth does not.
    if (r->depth >= XML_MAX_LEVELS)
    {
        r->m_depth_exceeded = true;
        return;
    }
    tsXmlLevel& lv = r->levels[r->depth];
    int parent_state = r->levels[r->depth - 1].state;
    const tsXmlStateRow* row = schema;
    while (row->state != -1 && row->state != parent_state)
        row++;
    if (row->state == -1)
    {
        lv = {XML_STATE_IGNORED, nullptr};
        return;
    }
    // Set before the start handler, which may replace it with a state of its own; otherwise the
    // children are looked up under state 1.
    lv = {XML_STATE_ENTERED, nullptr};
    const tsXmlElemRow* el = row->children;
    while (el && el->name && strcmp(el->name, name) != 0)
        el++;
    if (!el || !el->name)
    {
        lv = {XML_STATE_IGNORED, nullptr};
        return;
    }
    // Runs before the attributes, so their handlers can use the context it sets.
    if (el->start) el->start(r, name, attrs);
    if (!el->attrs) return;
    // Handlers run in table order, not document order: with rows id, name the text name="a" id="1"
    // still delivers id first.
    for (const tsXmlAttrRow* ar = el->attrs; ar->name; ar++)
    {
        for (int i = 0; attrs && attrs[i]; i += 2)
        {
            // Tested on each pass, because the start handler or an attribute handler may have
            // called skip_element.
            if (r->levels[r->depth].state == XML_STATE_IGNORED) return;
            if (strcmp(attrs[i], ar->name) == 0 && ar->handler) ar->handler(r, attrs[i + 1], ar->arg);
        }
    }
}

void tcXmlData::end_element(void* user, const char*)
{
    tcXmlData* r = (tcXmlData*)user;
    if (r->depth >= XML_MAX_LEVELS)
    {
        r->depth--;
        return;
    }
    const tsXmlStateRow* schema = r->get_schema();
    if (schema)
    {
        int st = r->levels[r->depth].state;
        const tsXmlStateRow* row = schema;
        while (row->state != -1 && row->state != st)
            row++;
        // An unmatched state stops at the closing -1 row, so an end handler set there runs for
        // ignored elements too. The level is reset only afterwards, so the handler still sees its
        // context.
        if (row->end) row->end(r);
        r->levels[r->depth] = {XML_STATE_IGNORED, nullptr};
    }
    r->depth--;
}

int tcXmlData::external_entity(void* vp, const char* context, const char*, const char* system_id, const char*)
{
    XML_Parser xp = (XML_Parser)vp;
    tcXmlData* r = (tcXmlData*)XML_GetUserData(xp);
    const char* id = system_id ? system_id : "";
    const char* why = nullptr;
    QString file;
    if (!system_id_is_local(id))
        why = "not a relative path inside the folder";
    else if (r->m_open_files.size() > XML_MAX_ENTITY_DEPTH)
        why = "entities nested too deep";
    else if (r->m_entity_reads >= XML_MAX_ENTITY_READS)
        why = "too many external entities";
    else
    {
        QFileInfo fi(r->dir.absoluteFilePath(QString::fromUtf8(id)));
        QString canon = fi.canonicalFilePath();
        QString root = r->dir.canonicalPath();
        file = canon.isEmpty() ? fi.absoluteFilePath() : canon;
        // The added slash keeps a sibling out: "/data/skin2/a.xml" starts with "/data/skin" but
        // not with "/data/skin/".
        if (!canon.isEmpty() && !root.isEmpty() && !canon.startsWith(root + "/"))
            why = "outside the folder"; // e.g. through a symbolic link
        else if (r->m_open_files.contains(file))
            why = "refers to itself";
    }
    if (why)
    {
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Refused external entity %s: %s\n", id, why);
        r->m_entity_refused = true;
        return XML_STATUS_ERROR;
    }
    // The child parser inherits the handlers and user data, so its elements continue at the
    // current depth of the same reader.
    XML_Parser ep = XML_ExternalEntityParserCreate(xp, context, nullptr);
    if (!ep)
    {
        dbg_log(&g_xml_log, DBG_LEVEL_ERROR, "Couldn't allocate memory for XML parser\n");
        return XML_STATUS_ERROR;
    }
    r->m_entity_reads++;
    r->m_open_files.append(file);
    // Swapped for the length of the read so that current_line reports lines of the entity's file.
    void* outer = r->parser;
    r->parser = ep;
    QByteArray path8 = file.toUtf8();
    // A broken entity fails the document: going on would leave the outer parse inside whatever
    // the entity left open.
    int got = r->xml_read_file(ep, path8.constData());
    r->parser = outer;
    // Taken off once read, so the same file may be included again later, just not inside itself.
    r->m_open_files.removeLast();
    XML_ParserFree(ep);
    return got == 0 ? XML_STATUS_OK : XML_STATUS_ERROR;
}
