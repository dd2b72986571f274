#include "cmn/os/tc_profile.h"

#include "cmn/os/tc_file.h"
#include "cmn/util/tc_save_file.h"

#include <QByteArray>
#include <QList>
#include <cstring>

namespace
{
struct IniLine
{
    QByteArray text; // without its line end
    int kind;        // 0 other, 1 section header, 2 key line
    QByteArray name; // section or key name, trimmed
    QByteArray value;
};

bool same_name(const QByteArray& a, const char* b)
{
    return qstricmp(a.constData(), b) == 0;
}

QByteArray strip_quotes(QByteArray v)
{
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v[v.size() - 1] == v[0])
        return v.mid(1, v.size() - 2);
    return v;
}

struct IniText
{
    QList<IniLine> lines;
    QByteArray eol = "\r\n";

    bool bom = false;

    // False when there is no file or it could not be read (then *missing tells which).
    bool load(const char* path, bool* missing = nullptr)
    {
        QByteArray all;
        bool none = false;
        if (file_read_regular(path, FILE_READ_CAP, &all, nullptr, &none) != 0)
        {
            if (missing) *missing = none;
            return false;
        }
        // Every leading byte-order mark: one left in place would hide the first line from the
        // reader once the first mark is written back.
        while (all.startsWith("\xEF\xBB\xBF"))
        {
            all.remove(0, 3);
            bom = true;
        }
        int lf = all.indexOf('\n');
        if (lf >= 0) eol = (lf > 0 && all[lf - 1] == '\r') ? "\r\n" : "\n";
        QList<QByteArray> raw = all.split('\n');
        if (!all.isEmpty() && all.endsWith('\n')) raw.removeLast();
        if (all.isEmpty()) raw.clear();
        for (QByteArray t : raw)
        {
            if (t.endsWith('\r')) t.chop(1);
            IniLine l{t, 0, QByteArray(), QByteArray()};
            QByteArray s = t.trimmed();
            if (s.startsWith('[') && s.contains(']'))
            {
                l.kind = 1;
                l.name = s.mid(1, s.indexOf(']') - 1).trimmed();
            }
            else if (!s.isEmpty() && s[0] != ';' && s.contains('='))
            {
                int eq = s.indexOf('=');
                l.kind = 2;
                l.name = s.left(eq).trimmed();
                l.value = strip_quotes(s.mid(eq + 1).trimmed());
            }
            lines.append(l);
        }
        return true;
    }

    // Index of the section header, or -1.
    int find_section(const char* section) const
    {
        for (int i = 0; i < lines.size(); i++)
            if (lines[i].kind == 1 && same_name(lines[i].name, section)) return i;
        return -1;
    }

    // Index of the key line inside the section starting at sec, or -1.
    int find_key(int sec, const char* key) const
    {
        for (int i = sec + 1; i < lines.size() && lines[i].kind != 1; i++)
            if (lines[i].kind == 2 && same_name(lines[i].name, key)) return i;
        return -1;
    }
};

void copy_out(const char* text, char* buf, int size, int* copied)
{
    int n = (int)strlen(text);
    if (n > size - 1) n = size - 1;
    memcpy(buf, text, n);
    buf[n] = 0;
    *copied = n;
}
} // namespace

int profile_get_string(const char* section, const char* key, const char* dflt, char* buf, int size,
                       const char* path)
{
    if (!buf || size < 1) return 0;
    QByteArray d = QByteArray(dflt ? dflt : "");
    while (!d.isEmpty() && (d.endsWith(' ') || d.endsWith('\t')))
        d.chop(1);
    int copied = 0;
    IniText ini;
    if (section && key && path && ini.load(path))
    {
        int sec = ini.find_section(section);
        int k = sec >= 0 ? ini.find_key(sec, key) : -1;
        if (k >= 0)
        {
            copy_out(ini.lines[k].value.constData(), buf, size, &copied);
            return copied;
        }
    }
    copy_out(d.constData(), buf, size, &copied);
    return copied;
}

int profile_get_int(const char* section, const char* key, int dflt, const char* path)
{
    char buf[64];
    if (profile_get_string(section, key, "", buf, sizeof buf, path) == 0) return dflt;
    const char* p = buf;
    bool neg = false;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    u32 v = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        for (p += 2; (*p >= '0' && *p <= '9') || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'f'); p++)
            v = v * 16 + (u32)(*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
    }
    else
    {
        for (; *p >= '0' && *p <= '9'; p++)
            v = v * 10 + (u32)(*p - '0');
    }
    return (int)(neg ? 0u - v : v);
}

bool profile_write_string(const char* section, const char* key, const char* value, const char* path)
{
    if (!section || !key || !path || !*section || !*key) return false;
    // A line break (or a ']' in a section, a '=' in a key) would write lines of its own, e.g. a
    // value that smuggles in a new [section]; such a write is refused.
    if (strpbrk(section, "\r\n]") || strpbrk(key, "\r\n=") || (value && strpbrk(value, "\r\n"))) return false;
    // Names the reader would trim, or a key line it would take for a comment or a section.
    QByteArray sec_name(section), key_name(key);
    if (sec_name != sec_name.trimmed() || key_name != key_name.trimmed() || key[0] == ';' || key[0] == '[')
        return false;
    // A value the reader would trim or unquote is written inside one more pair of quotes.
    QByteArray v(value ? value : "");
    if (v != v.trimmed() || strip_quotes(v) != v) v = "\"" + v + "\"";
    IniText ini;
    bool missing = false;
    if (!ini.load(path, &missing) && !missing) return false; // never replace a file that was not read
    QByteArray line = key_name + "=" + v;
    int sec = ini.find_section(section);
    if (sec < 0)
    {
        if (!ini.lines.isEmpty() && !ini.lines.last().text.trimmed().isEmpty())
            ini.lines.append(IniLine{QByteArray(), 0, QByteArray(), QByteArray()});
        ini.lines.append(IniLine{"[" + QByteArray(section) + "]", 1, section, QByteArray()});
        ini.lines.append(IniLine{line, 2, key_name, v});
    }
    else
    {
        int k = ini.find_key(sec, key);
        if (k >= 0)
        {
            ini.lines[k].text = ini.lines[k].name + "=" + v;
        }
        else
        {
            // After the section's last key line, before the blank lines that separate it from the next.
            int at = sec + 1;
            for (int i = sec + 1; i < ini.lines.size() && ini.lines[i].kind != 1; i++)
                if (!ini.lines[i].text.trimmed().isEmpty()) at = i + 1;
            ini.lines.insert(at, IniLine{line, 2, key_name, v});
        }
    }
    QByteArray out = ini.bom ? "\xEF\xBB\xBF" : "";
    for (const IniLine& l : ini.lines)
        out += l.text + ini.eol;
    return save_file_atomic(QString::fromUtf8(path), out);
}
