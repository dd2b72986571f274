#include "cmn/util/tc_ini_file.h"

#include "cmn/os/tc_profile.h"
#include "cmn/util/tc_debug.h"
#include "cmn/util/tc_save_file.h"

#include <QByteArray>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expat.h>

namespace
{
QString joined(const char* section, const char* key)
{
    return QString::fromUtf8(section ? section : "") + ":" + QString::fromUtf8(key ? key : "");
}

void XMLCALL ini_start(void* user, const XML_Char* name, const XML_Char** attrs)
{
    tcIniFile* ini = (tcIniFile*)user;
    if (strcmp(name, "INI") == 0) return;
    for (int i = 0; attrs[i]; i += 2)
        ini->values.insert(joined(name, attrs[i]), QString::fromUtf8(attrs[i + 1]));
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

bool name_start(ushort u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0xC0;
}
bool name_char(ushort u)
{
    return name_start(u) || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == 0xB7;
}

// Only names that an XML parser reads back as the same element or attribute name can be written.
bool writable_name(const QString& n, bool allow_colon)
{
    if (n.isEmpty() || !name_start(n[0].unicode())) return false;
    for (QChar c : n)
        if (!name_char(c.unicode()) && !(allow_colon && c == ':')) return false;
    return true;
}
} // namespace

tcIniFile::tcIniFile(const char* p, int m) : mode(m), path(QString::fromUtf8(p ? p : "")), dirty(false)
{
    if (mode == INI_MODE_XML) load_xml(p);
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
        values.insert(joined(section, key), QString::fromUtf8(value));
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
        return QString::fromUtf8(buf);
    }
    if (mode == INI_MODE_XML)
    {
        auto it = values.constFind(joined(section, key));
        if (it != values.constEnd()) return it.value();
    }
    return QString::fromUtf8(dflt ? dflt : "");
}

void tcIniFile::get_tcstring(const char* section, const char* key, const char* dflt, tcString& out)
{
    out = get_qstring(section, key, dflt);
}

int tcIniFile::load_xml(const char* p)
{
    if (!p) return -1;
    FILE* f = fopen(p, "r");
    if (!f) return -1;
    XML_Parser xp = XML_ParserCreate(nullptr);
    if (!xp)
    {
        fclose(f);
        return -1;
    }
    XML_SetUserData(xp, this);
    XML_SetStartElementHandler(xp, &ini_start);
    int result = -1;
    for (;;)
    {
        void* buf = XML_GetBuffer(xp, 1000);
        if (!buf) break;
        size_t n = fread(buf, 1, 1000, f);
        if (ferror(f)) break;
        int final = feof(f) ? 1 : 0;
        if (XML_ParseBuffer(xp, (int)n, final) == XML_STATUS_ERROR) break;
        if (final)
        {
            result = 0;
            break;
        }
    }
    XML_ParserFree(xp);
    fclose(f);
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
        // The section ends at the first colon; a key may hold further colons.
        const QString& k = it.key();
        int colon = k.indexOf(':');
        QString section = colon < 0 ? k : k.left(colon);
        QString key = colon < 0 ? QString() : k.mid(colon + 1);
        if (!writable_name(section, false) || section == "INI" || !writable_name(key, true))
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

    QString err;
    if (save_file_atomic(path, out, &err)) return 0;
    QByteArray p = path.toUtf8(), e = err.toUtf8();
    dbg_print("Error writing config file %s: %s\n", p.constData(), e.constData());
    return -1;
}
