/*
 * Tests the string class, its IP and MAC text helpers and the growing vector. A string keeps len,
 * cap and sum beside its bytes, and sum must follow each change, so many tests recompute it with
 * byte_sum() and compare. Much of the rest is about buffers: when they grow, that they do not
 * shrink on shorter content, and that a source lying inside the target's own buffer survives the
 * operation. Tables of cases give the edge behaviour of cutting, searching, splitting and parsing.
 */
#include "cmn/util/tc_string.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> pieces(const tcGVector<tcString>& v)
{
    std::vector<std::string> out;
    for (int i = 0; i < v.size; i++)
        out.push_back(v[i].buf);
    return out;
}

// Computes the sum independently of the class. Bytes count as signed, so those from 0x80 up lower
// the total.
int byte_sum(const tcString& s)
{
    int sum = 0;
    for (int i = 0; i < s.len; i++)
        sum += (signed char)s.buf[i];
    return sum;
}
} // namespace

TEST(String, DefaultAndCapacityGrowth)
{
    tcString s;
    EXPECT_EQ(0, s.len);
    EXPECT_EQ(0, s.sum);
    EXPECT_EQ(32, s.cap);
    EXPECT_STREQ("", s.buf);

    // The constructor takes exactly the 40 bytes needed, while the assignment of 33 bytes below
    // reserves 33 + 32 = 65.
    tcString big(std::string(40, 'x').c_str());
    EXPECT_EQ(40, big.cap); // sized exactly

    s = std::string(33, 'a'); // assignment beyond cap: max(n,32)+32
    EXPECT_EQ(65, s.cap);
    s = "short"; // never shrinks
    EXPECT_EQ(65, s.cap);
    EXPECT_EQ(5, s.len);

    tcString a("0123456789012345678901234567890"); // 31 bytes, cap 32
    a += "xy";                                     // 33 > 32
    EXPECT_EQ(65, a.cap);
    EXPECT_EQ(33, a.len);
    EXPECT_EQ(byte_sum(a), a.sum);
}

TEST(String, SumAndEqualityRules)
{
    tcString e("\xC3\xA9");
    // 0xC3 is -61 and 0xA9 is -87 as signed bytes, together -148.
    EXPECT_EQ(-148, e.sum);

    // Equal len and sum can only be a quick filter: "ac" and "bb" both have length 2 and sum 196,
    // so the bytes must still be compared.
    struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ab", "ba", false}, // same len and sum, bytes differ
        {"ac", "bb", false},   {"abc", "abc", true}, {"", "", true},
        {"abc", "abd", false}, {"ab", "abc", false},
    };
    for (auto& c : cases)
    {
        tcString a(c.a), b(c.b);
        EXPECT_EQ(c.equal, a == b) << c.a << " vs " << c.b;
        EXPECT_EQ(!c.equal, a != b) << c.a << " vs " << c.b;
        EXPECT_EQ(c.equal, a == c.b) << c.a << " vs " << c.b;
    }
    tcString ab("ab"), ba("ba");
    EXPECT_EQ(ab.len, ba.len);
    EXPECT_EQ(ab.sum, ba.sum);

    // A sum past the int range wraps instead of overflowing (17,000,000 x 127 > 2^31).
    std::string big(17000000, '\x7F');
    tcString h1(big.c_str()), h2(big.c_str());
    // The true sum is 2,159,000,000, which wraps to -2,135,967,296 as an int. Adding in unsigned
    // arithmetic keeps this defined.
    EXPECT_EQ((int)(u32)(17000000u * 127u), h1.sum);
    EXPECT_TRUE(h1 == h2);
}

TEST(String, SelfAppendAndSelfAssign)
{
    tcString s("ab");
    // The length to append must be fixed before copying starts, as source and target are the same
    // text.
    s += s;
    EXPECT_STREQ("abab", s.buf);
    EXPECT_EQ(4, s.len);

    tcString g(std::string(30, 'q').c_str()); // growth while appending itself
    // 30 + 30 exceeds the cap of 32, so the buffer is replaced while it is also the source. The
    // old bytes must remain readable until they are copied.
    g += g;
    EXPECT_EQ(std::string(60, 'q'), g.buf);
    EXPECT_EQ(byte_sum(g), g.sum);

    tcString& ref = s;
    s = ref;
    EXPECT_STREQ("abab", s.buf);

    // Source and target overlap here, so the copy has to cope with moving bytes within one buffer.
    s = s.buf + 2; // a text that lies inside the buffer
    EXPECT_STREQ("ab", s.buf);
}

TEST(String, TruncateLeftMid)
{
    tcString s("abc");
    // A length beyond the end changes nothing; truncate() only ever shortens.
    s.truncate(5);
    EXPECT_STREQ("abc", s.buf);
    s.truncate(0);
    EXPECT_STREQ("", s.buf);
    EXPECT_EQ(0, s.sum);
    EXPECT_EQ(0, s.len);

    tcString t("abc");
    struct
    {
        int n;
        const char* want;
    } lefts[] = {{0, ""}, {-1, ""}, {2, "ab"}, {10, "abc"}};
    for (auto& c : lefts)
        EXPECT_STREQ(c.want, t.left(c.n).buf) << c.n;

    // A start at the end, such as 3 in "abc", gives empty text. A negative start also gives empty
    // text and is not moved to 0: (-1, 2) does not return "a".
    struct
    {
        int pos, n;
        const char* want;
    } mids[] = {{1, 1, "b"}, {1, 10, "bc"}, {3, 1, ""}, {0, 0, ""}, {-1, 2, ""}};
    for (auto& c : mids)
    {
        tcString m = t.mid(c.pos, c.n);
        EXPECT_STREQ(c.want, m.buf) << c.pos << "," << c.n;
        EXPECT_EQ(byte_sum(m), m.sum);
    }
}

TEST(String, Contains)
{
    tcString s("hello world");
    EXPECT_TRUE(s.contains(""));
    EXPECT_TRUE(s.contains("o w"));
    EXPECT_FALSE(s.contains("worlds"));
}

TEST(String, Split)
{
    // Empty text gives no pieces at all, even when empty ones are kept, and an empty separator
    // gives the whole text as one piece. In "a::b:::c" the matches start at 1 and 4, and the
    // search goes on behind each match, so the third colon stays with "c".
    struct
    {
        const char* text;
        const char* sep;
        bool keep;
        std::vector<std::string> want;
    } cases[] = {
        {"a,,b,", ",", true, {"a", "", "b", ""}},
        {"a,,b,", ",", false, {"a", "b"}},
        {"", ",", true, {}},
        {"abc", "", true, {"abc"}},
        {",a", ",", true, {"", "a"}},
        {"abc", ",", false, {"abc"}},
        {"a::b:::c", "::", true, {"a", "b", ":c"}}, // occurrences do not overlap
    };
    for (auto& c : cases)
        EXPECT_EQ(c.want, pieces(tcString(c.text).split(tcString(c.sep), c.keep)))
            << c.text << " / " << c.sep;
}

TEST(String, ReplaceAll)
{
    // An empty search text must leave the string alone, since it would match everywhere. The last
    // row makes the text longer, from 5 to 7 bytes.
    struct
    {
        const char* text;
        const char* from;
        const char* to;
        const char* want;
    } cases[] = {
        {"abcab", "ab", "x", "xcx"},     {"ab", "ab", "x", "x"},   {"a", "ab", "x", "a"},
        {"abc", "", "x", "abc"},         {"abc", "z", "x", "abc"}, {"", "", "x", ""},
        {"a.b.c", ".", "::", "a::b::c"},
    };
    for (auto& c : cases)
    {
        tcString s(c.text);
        s.replace_all(tcString(c.from), tcString(c.to));
        EXPECT_STREQ(c.want, s.buf) << c.text;
        EXPECT_EQ(byte_sum(s), s.sum);
    }
}

TEST(String, FormatGrowsAndKeepsArguments)
{
    std::string big(1000, 'z');
    tcString s;
    // format() returns the resulting text, so r must have the full length as well as s.
    tcString r = s.format("%s", big.c_str());
    EXPECT_EQ(big, s.buf);
    EXPECT_EQ(1000, r.len);

    // Several attempts each need the whole argument list (va_copy per attempt).
    std::string b2(900, 'k');
    s.format("%s-%d-%s", b2.c_str(), 42, "end");
    EXPECT_EQ(b2 + "-42-end", s.buf);

    s.format("%s", "");
    EXPECT_STREQ("", s.buf);
    s = "keep";
    // A null format clears the string; the old "keep" must not remain.
    s.format(nullptr);
    EXPECT_STREQ("", s.buf);

    // Own text as the argument.
    s = "abc";
    // The argument points into the buffer being written, so the result must be complete before the
    // old text is given up.
    s.format("%s%s", s.buf, "d");
    EXPECT_STREQ("abcd", s.buf);
}

TEST(String, FormatEncodingErrorGivesEmptyText)
{
    // An invalid wide character makes vsnprintf fail; that must end with empty text.
    setlocale(LC_CTYPE, "C");
    const wchar_t bad[] = {(wchar_t)0xD800, 0};
    tcString s("old");
    s.format("%ls", bad);
    EXPECT_STREQ("", s.buf);
}

TEST(String, QStringConversions)
{
    QString q = QString::fromUtf8("caf\xC3\xA9");
    tcString s(q);
    // len counts UTF-8 bytes, not characters: three letters plus two bytes for the accented one.
    // The sign appended below adds three more, giving 8.
    EXPECT_EQ(5, s.len);
    EXPECT_STREQ("caf\xC3\xA9", s.buf);
    EXPECT_EQ(q, s.to_qstring());
    s += QString::fromUtf8("\xE2\x82\xAC");
    EXPECT_EQ(8, s.len);
    s = std::string("std");
    EXPECT_STREQ("std", s.buf);
    tcString n(nullptr);
    EXPECT_STREQ("", n.buf);
}

TEST(String, IpAndMacTexts)
{
    tcString s;
    // The address is a plain number with the first part in its highest byte, so 0xC0 is the
    // leading 192.
    EXPECT_STREQ("192.168.1.2", s.format_ip(0xC0A80102u).buf);
    EXPECT_STREQ("0.0.0.0", s.format_ip(0).buf);
    EXPECT_STREQ("255.255.255.255", s.format_ip(0xFFFFFFFFu).buf);
    const u8 mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_STREQ("00:1A:2B:3C:4D:5E", s.format_mac(mac).buf);

    struct
    {
        const char* text;
        u32 want;
    } cases[] = {
        {"192.168.1.2", 0xC0A80102u},
        {"10.1", 0x0A010000u},
        {"300.1.1.1", 0x2C010101u},
        {"192.168.1.2.7", 0xC0A80102u},
        {"", 0},
        {" 10 .0.x0.1", 0x0A000001u},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.want, text_to_ip(c.text)) << c.text;
    EXPECT_EQ(0u, text_to_ip(nullptr));
}

TEST(GVector, GrowthNeverShrinks)
{
    tcGVector<int*> v;
    // Asking for no elements on an empty vector allocates nothing.
    v.resize(0);
    EXPECT_EQ(0, v.cap);
    std::vector<int> caps;
    int x[60];
    for (int i = 0; i < 50; i++)
    {
        int before = v.cap;
        v.append(&x[i]);
        // Notes the capacity only when it changes; after the first 17 slots each growth adds 16.
        if (v.cap != before) caps.push_back(v.cap);
    }
    EXPECT_EQ((std::vector<int>{17, 33, 49, 65}), caps);
    EXPECT_EQ(50, v.size);
    v.resize(10); // less than size: nothing
    EXPECT_EQ(50, v.size);
    v.resize(0);
    EXPECT_EQ(50, v.size);

    // Removal keeps the order by moving later elements down, so x[1] comes first, and it leaves
    // the capacity at 65.
    v.remove_at(0);
    EXPECT_EQ(49, v.size);
    EXPECT_EQ(&x[1], v[0]);
    EXPECT_EQ(65, v.cap);
    // x[1] is now both first and last, so remove_all() has two matches to find.
    v.append(&x[1]);
    EXPECT_EQ(2, v.remove_all(&x[1]));
    EXPECT_EQ(&x[2], v[0]);
    EXPECT_TRUE(v.remove_first(&x[2]));
    EXPECT_FALSE(v.remove_first(&x[2]));
    // Unlike removal, clear() gives the buffer back.
    v.clear();
    EXPECT_EQ(nullptr, v.data);
    EXPECT_EQ(0, v.cap);
}

TEST(GVector, StringElementsCopyAndSelfAppend)
{
    tcGVector<tcString> v;
    v.append(tcString("one"));
    // With 17 elements cap is already 33, so the buffer moved inside this loop while v[0] was the
    // source. The element must be copied before the old buffer goes.
    for (int i = 0; i < 16; i++) // appending an element of itself across a reallocation
        v.append(v[0]);
    EXPECT_EQ(17, v.size);
    EXPECT_EQ(33, v.cap);
    EXPECT_STREQ("one", v[16].buf);
    EXPECT_STREQ("", v[20].buf); // slots beyond size are empty strings
    int n = 0;
    for (const tcString& e : v)
        n += e.len;
    EXPECT_EQ(17 * 3, n);
    // Copies own their strings: changing v[0] must not show in copy.
    tcGVector<tcString> copy = v;
    v[0] = "changed";
    EXPECT_STREQ("one", copy[0].buf);
    // 16 elements remain, and the vacated slot 16 must become an empty string again, as unused
    // slots are expected to be.
    v.remove_at(0);
    EXPECT_STREQ("", v.data[16].buf);
}
