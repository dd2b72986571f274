#include "cmn/util/tc_ini_file.h"

#include "cmn/os/tc_file.h"
#include "cmn/os/tc_profile.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_save_file.h"

#include <QByteArray>
#include <QTextCodec>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <sys/stat.h>

namespace
{
// UTF-8 to text, keeping a leading U+FEFF: QString::fromUtf8 drops it as a byte-order mark, so a
// value that begins with one would lose a character at every load.
QString utf8_text(const char* s)
{
    static QTextCodec* const codec = QTextCodec::codecForName("UTF-8");
    QTextDecoder decoder(codec, QTextCodec::IgnoreHeader);
    return decoder.toUnicode(s, int(strlen(s)));
}

QString joined(const char* section, const char* key)
{
    return utf8_text(section ? section : "") + ":" + utf8_text(key ? key : "");
}

void XMLCALL ini_start(void* user, const XML_Char* name, const XML_Char** attrs)
{
    tcIniFile* ini = (tcIniFile*)user;
    if (strcmp(name, "INI") == 0) return;
    for (int i = 0; attrs[i]; i += 2)
        ini->values.insert(joined(name, attrs[i]), utf8_text(attrs[i + 1]));
}

QString escape_value(const QString& v, bool* dropped)
{
    QString out;
    out.reserve(v.size() + 8);
    for (QChar c : v)
    {
        ushort u = c.unicode();
        switch (u)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // Literal CR, LF and TAB would come back as blanks (attribute value normalisation).
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
                *dropped = true; // not representable in XML 1.0, even as a reference
            else
                out += c;
        }
    }
    return out;
}

struct NameProbe
{
    QByteArray element, attribute;
    int elements = 0;
};

void XMLCALL probe_start(void* user, const XML_Char* name, const XML_Char** attrs)
{
    NameProbe* n = (NameProbe*)user;
    n->elements++;
    n->element = name;
    if (attrs[0] && !attrs[2]) n->attribute = attrs[0];
}

// A section and key can be written only when the reader takes them back as the same element and
// attribute names; expat itself is asked, so its name rules are the ones that hold.
bool writable_names(const QByteArray& section, const QByteArray& key)
{
    if (section.isEmpty() || key.isEmpty()) return false;
    QByteArray doc = "<" + section + " " + key + "=\"\"/>";
    XML_Parser xp = XML_ParserCreate("UTF-8");
    if (!xp) return false;
    NameProbe n;
    XML_SetUserData(xp, &n);
    XML_SetStartElementHandler(xp, &probe_start);
    bool ok = XML_Parse(xp, doc.constData(), doc.size(), 1) == XML_STATUS_OK;
    XML_ParserFree(xp);
    return ok && n.elements == 1 && n.element == section && n.attribute == key;
}
} // namespace

tcIniFile::tcIniFile(const char* p, int m, bool private_new)
    : mode(m), path(QString::fromUtf8(p ? p : "")), dirty(false), private_file(private_new), m_keep_file(false)
{
    if (mode != INI_MODE_XML || load_xml(p) == 0) return;
    QByteArray p8 = path.toUtf8();
    struct stat st;
    if (p8.isEmpty() || lstat(p8.constData(), &st) != 0) return; // no file yet: nothing to lose
    // A file that could not be read whole is kept: a save would replace it with the part that was read.
    QByteArray moved;
    if (file_move_aside(p8.constData(), &moved))
    {
        dbg_print("Config file %s could not be read; kept as %s\n", p8.constData(), moved.constData());
    }
    else
    {
        m_keep_file = true;
        dbg_print("Config file %s could not be read nor moved aside; it will not be written\n", p8.constData());
    }
}

tcIniFile::~tcIniFile()
{
    flush();
}

void tcIniFile::flush()
{
    if (dirty && mode == INI_MODE_XML && save_xml() == 0) dirty = false;
}

void tcIniFile::set_string(const char* section, const char* key, const char* value)
{
    if (!value) value = "";
    if (mode == INI_MODE_PROFILE)
    {
        QByteArray p = path.toUtf8();
        if (!profile_write_string(section, key, value, p.constData()))
            dbg_print("Error writing config file %s\n", p.constData());
    }
    else if (mode == INI_MODE_XML)
    {
        values.insert(joined(section, key), utf8_text(value ? value : ""));
    }
    dirty = true;
}

void tcIniFile::set_int(const char* section, const char* key, int value)
{
    char t[16];
    snprintf(t, sizeof t, "%d", value);
    set_string(section, key, t);
}

void tcIniFile::set_bool(const char* section, const char* key, bool value)
{
    set_string(section, key, value ? "1" : "0");
}

void tcIniFile::set_qstring(const char* section, const char* key, const QString& value)
{
    QByteArray u = value.toUtf8();
    set_string(section, key, u.constData());
}

void tcIniFile::set_tcstring(const char* section, const char* key, const tcString& value)
{
    set_string(section, key, value.buf);
}

void tcIniFile::get_string(const char* section, const char* key, const char* dflt, char* buf, int size)
{
    if (!buf || size < 1) return;
    if (!dflt) dflt = "";
    snprintf(buf, (size_t)size, "%s", dflt);
    if (mode == INI_MODE_PROFILE)
    {
        QByteArray p = path.toUtf8();
        profile_get_string(section, key, dflt, buf, size, p.constData());
    }
    else if (mode == INI_MODE_XML)
    {
        QByteArray u = get_qstring(section, key, dflt).toUtf8();
        int n = u.size() < size - 1 ? u.size() : size - 1;
        // A cut inside a character would be stored back as a replacement character.
        while (n > 0 && n < u.size() && (u8(u[n]) & 0xC0) == 0x80)
            n--;
        memcpy(buf, u.constData(), (size_t)n);
        buf[n] = 0;
    }
    buf[size - 1] = 0;
}

int tcIniFile::get_int(const char* section, const char* key, int dflt)
{
    if (mode == INI_MODE_PROFILE)
    {
        QByteArray p = path.toUtf8();
        return profile_get_int(section, key, dflt, p.constData());
    }
    if (mode != INI_MODE_XML) return dflt;
    char d[16], buf[20];
    snprintf(d, sizeof d, "%d", dflt);
    get_string(section, key, d, buf, sizeof buf);
    // atoi's rules, without its undefined overflow
    errno = 0;
    long v = strtol(buf, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

bool tcIniFile::get_bool(const char* section, const char* key, bool dflt)
{
    return get_int(section, key, dflt ? 1 : 0) != 0;
}

QString tcIniFile::get_qstring(const char* section, const char* key, const char* dflt)
{
    if (mode == INI_MODE_PROFILE)
    {
        char buf[2048];
        get_string(section, key, dflt, buf, sizeof buf);
        return utf8_text(buf);
    }
    if (mode == INI_MODE_XML)
    {
        auto it = values.constFind(joined(section, key));
        if (it != values.constEnd()) return it.value();
    }
    return utf8_text(dflt ? dflt : "");
}

void tcIniFile::get_tcstring(const char* section, const char* key, const char* dflt, tcString& out)
{
    out = get_qstring(section, key, dflt);
}

int tcIniFile::load_xml(const char* p)
{
    if (!p) return -1;
    QByteArray text;
    if (file_read_regular(p, FILE_READ_CAP, &text) != 0) return -1;
    XML_Parser xp = XML_ParserCreate(nullptr);
    if (!xp) return -1;
    XML_SetUserData(xp, this);
    XML_SetStartElementHandler(xp, &ini_start);
    // One parse of the whole text: small pieces make expat rescan a long token at every piece.
    int result = XML_Parse(xp, text.constData(), text.size(), 1) == XML_STATUS_OK ? 0 : -1;
    XML_ParserFree(xp);
    return result;
}

int tcIniFile::save_xml()
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out += "<INI>\n";
    QString open;
    bool have_open = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
    {
        // Element and attribute names read back as "element:attribute", so any colon of the
        // joined text may part them: the first that gives names the reader takes back.
        const QString& k = it.key();
        QString section, key;
        bool writable = false;
        for (int colon = k.indexOf(':'); colon >= 0 && !writable; colon = k.indexOf(':', colon + 1))
        {
            section = k.left(colon);
            key = k.mid(colon + 1);
            writable = section != "INI" && writable_names(section.toUtf8(), key.toUtf8());
        }
        if (!writable)
        {
            QByteArray kk = k.toUtf8();
            dbg_print("Config key %s cannot be written as XML; skipped\n", kk.constData());
            continue;
        }
        bool dropped = false;
        QString value = escape_value(it.value(), &dropped);
        if (dropped)
        {
            QByteArray kk = k.toUtf8();
            dbg_print("Config value of %s holds control characters; they were dropped\n", kk.constData());
        }
        if (!have_open || section != open)
        {
            if (have_open) out += "/>\n";
            out += "<" + section.toUtf8() + "\n";
            open = section;
            have_open = true;
        }
        out += "    " + key.toUtf8() + "=\"" + value.toUtf8() + "\"\n";
    }
    if (have_open) out += "/>\n";
    out += "</INI>\n";

    QString err = "the file could not be read and is kept as it is";
    if (!m_keep_file && save_file_atomic(path, out, &err, private_file ? SAVE_PRIVATE : 0)) return 0;
    QByteArray p = path.toUtf8(), e = err.toUtf8();
    dbg_print("Error writing config file %s: %s\n", p.constData(), e.constData());
    return -1;
}
