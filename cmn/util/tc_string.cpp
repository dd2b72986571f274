/*
 * Stores 8-bit text in a heap buffer that each string owns, with its length, capacity and byte sum
 * kept beside it. Constructors given a text and the assignments lead to assign, the += operators
 * to append; both grow the buffer when needed, write the NUL and refresh the sum, on which
 * comparing two strings relies. QString text passes through UTF-8. Formatting replaces the
 * string's own text and returns a copy, while left, mid and split build new strings and leave the
 * source alone.
 */
#include "cmn/util/tc_string.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int kMinCap = 32;

int max_int(int a, int b)
{
    return a > b ? a : b;
}

char* alloc_buf(int cap)
{
    // One byte beyond cap, so a text of exactly cap bytes still has room for its NUL.
    char* b = new char[cap + 1];
    b[0] = 0;
    return b;
}
} // namespace

tcString::tcString() : buf(alloc_buf(kMinCap)), len(0), cap(kMinCap), sum(0) {}

tcString::tcString(const char* text)
{
    int n = text ? (int)strlen(text) : 0;
    cap = max_int(n, kMinCap);
    buf = alloc_buf(cap);
    len = 0;
    assign(text ? text : "", n);
}

tcString::tcString(const tcString& other)
{
    cap = max_int(other.len, kMinCap);
    buf = alloc_buf(cap);
    len = 0;
    assign(other.buf, other.len);
}

tcString::tcString(const QString& text)
{
    cap = max_int(text.size(), kMinCap);
    buf = alloc_buf(cap);
    len = 0;
    sum = 0;
    *this = text;
}

tcString::~tcString()
{
    delete[] buf;
}

void tcString::update_sum()
{
    // Summed modulo 2^32: a text of some 17 MB would overflow a signed sum.
    u32 s = 0;
    // Bytes from 0x80 up count as negative: "ab" gives 97 + 98 = 195, while the single byte 0xFF
    // gives -1.
    for (int i = 0; i < len; i++)
        s += (u32)(s8)buf[i];
    sum = (int)s;
}

void tcString::assign(const char* text, int n)
{
    // Text inside buf has at most len bytes and so never gets here, where buf is freed before the
    // copy. 40 bytes into a capacity of 32 give a new capacity of 40 + 32 = 72.
    if (n > cap)
    {
        delete[] buf;
        cap = max_int(n, kMinCap) + kMinCap;
        buf = alloc_buf(cap);
    }
    memmove(buf, text, n); // text may lie inside buf
    buf[n] = 0;
    len = n;
    update_sum();
}

void tcString::append(const char* text, int n)
{
    if (n <= 0) return;
    if (len + n > cap)
    {
        // The spare 32 bytes let several short appends follow without another allocation.
        int ncap = max_int(len + n, kMinCap) + kMinCap;
        char* nb = alloc_buf(ncap);
        memcpy(nb, buf, len);
        memcpy(nb + len, text, n); // text may be our own old buffer, still alive here
        delete[] buf;
        buf = nb;
        cap = ncap;
    }
    else
    {
        memmove(buf + len, text, n);
    }
    len += n;
    buf[len] = 0;
    update_sum();
}

tcString& tcString::operator=(const char* text)
{
    if (!text) text = "";
    assign(text, (int)strlen(text));
    return *this;
}

tcString& tcString::operator=(const std::string& text)
{
    return *this = text.c_str();
}

tcString& tcString::operator=(const QString& text)
{
    QByteArray u = text.toUtf8();
    return *this = u.constData();
}

tcString& tcString::operator=(const tcString& other)
{
    if (this != &other) assign(other.buf, other.len);
    return *this;
}

tcString& tcString::operator+=(const char* text)
{
    if (text) append(text, (int)strlen(text));
    return *this;
}

tcString& tcString::operator+=(const QString& text)
{
    QByteArray u = text.toUtf8();
    return *this += u.constData();
}

tcString& tcString::operator+=(const tcString& other)
{
    append(other.buf, other.len);
    return *this;
}

bool tcString::operator==(const char* text) const
{
    return strcmp(buf, text ? text : "") == 0;
}

bool tcString::operator==(const tcString& other) const
{
    // Length and sum reject most unequal texts without touching the bytes. This holds only while
    // every change of buf ends in update_sum.
    if (len != other.len || sum != other.sum) return false;
    return memcmp(buf, other.buf, len) == 0;
}

bool tcString::contains(const char* needle) const
{
    if (!needle || !*needle) return true;
    return strstr(buf, needle) != nullptr;
}

void tcString::truncate(int n)
{
    if (n >= 0 && len > n)
    {
        len = n;
        buf[n] = 0;
        update_sum();
    }
}

tcString tcString::left(int n) const
{
    tcString r;
    if (n >= 1) r.assign(buf, n < len ? n : len);
    return r;
}

tcString tcString::mid(int pos, int n) const
{
    tcString r;
    // The count is compared with len - pos, not pos + n with len, so a huge n cannot overflow:
    // mid(4, 10) of "abcdef" takes 2 bytes, "ef".
    if (pos >= 0 && pos < len && n >= 1) r.assign(buf + pos, n < len - pos ? n : len - pos);
    return r;
}

tcString tcString::format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vformat(fmt, ap);
    va_end(ap);
    return *this;
}

tcString tcString::vformat(const char* fmt, va_list args)
{
    // Formatted into a work buffer before assigning, so an argument may be this string's own text.
    if (!fmt || !*fmt)
    {
        *this = "";
        return *this;
    }
    // vsnprintf returns the full length needed, so only r < size means that nothing was cut. A
    // text of 1000 bytes fails at 400 and 800 and fits at 1600.
    int size = 400;
    for (;;)
    {
        char* work = (char*)calloc(size + 1, 1);
        if (!work)
        {
            *this = "";
            break;
        }
        va_list ap;
        // Each pass consumes its argument list, so every attempt works on a fresh copy.
        va_copy(ap, args);
        int r = vsnprintf(work, size, fmt, ap);
        va_end(ap);
        if (r < 0)
        {
            // An encoding error will not go away with a larger buffer.
            free(work);
            *this = "";
            break;
        }
        if (r < size)
        {
            *this = work;
            free(work);
            break;
        }
        free(work);
        size *= 2;
    }
    return *this;
}

tcString tcString::format_ip(u32 ip)
{
    return format("%d.%d.%d.%d", (int)((ip >> 24) & 0xFF), (int)((ip >> 16) & 0xFF), (int)((ip >> 8) & 0xFF),
                  (int)(ip & 0xFF));
}

tcString tcString::format_mac(const u8 mac[6])
{
    static const u8 zero[6] = {0, 0, 0, 0, 0, 0};
    if (!mac) mac = zero;
    return format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

tcGVector<tcString> tcString::split(const tcString& sep, bool keep_empty) const
{
    tcGVector<tcString> out;
    // Without a separator in it the text is returned as one piece; an empty text gives no piece at
    // all, even with keep_empty.
    if (sep.len == 0 || !strstr(buf, sep.buf))
    {
        if (len > 0) out.append(*this);
        return out;
    }
    const char* p = buf;
    const char* end = buf + len;
    for (;;)
    {
        // "a,,b" split at "," gives "a", "", "b" with keep_empty and "a", "b" without. The piece
        // after the last separator is handled before the loop ends.
        const char* hit = strstr(p, sep.buf);
        const char* piece_end = hit ? hit : end;
        int n = (int)(piece_end - p);
        if (n > 0 || keep_empty)
        {
            tcString piece;
            piece.assign(p, n);
            out.append(piece);
        }
        if (!hit) break;
        p = hit + sep.len;
    }
    return out;
}

void tcString::replace_all(const tcString& from, const tcString& to)
{
    if (from.len == 0 || from.len > len) return;
    if (*this == from)
    {
        *this = to;
        return;
    }
    // Empty pieces must be kept, since each gap between pieces stands for one match. The inserted
    // text is not searched again: "-" to "--" turns "a-b" into "a--b".
    tcGVector<tcString> pieces = split(from, true);
    tcString r;
    for (int i = 0; i < pieces.size; i++)
    {
        if (i > 0) r += to;
        r += pieces[i];
    }
    *this = r;
}

QString tcString::to_qstring() const
{
    if (!buf) return QString();
    return QString::fromUtf8(buf, len);
}

u32 text_to_ip(const char* text)
{
    u32 oct[4] = {0, 0, 0, 0};
    int idx = 0;
    if (!text) return 0;
    for (const char* p = text; *p && idx < 4; p++)
    {
        if (*p == '.')
            idx++;
        else if (*p >= '0' && *p <= '9')
            oct[idx] = (oct[idx] * 10 + (u32)(*p - '0')) % 256;
    }
    return oct[0] << 24 | oct[1] << 16 | oct[2] << 8 | oct[3];
}
