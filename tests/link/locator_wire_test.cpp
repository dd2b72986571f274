// Locator datagram format: header, record encoding/decoding, CRC and the receive parser.
#include "link/idd_orvn_locator.h"
#include "locator_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace IddOrvnLocator;
using loctest::bytes_of;
using Bytes = std::vector<u8>;

namespace
{

// The wire format is checked here in memory, without sockets. Helpers write the expected bytes by
// hand, and the tests compare them with what a record encodes, feed them to the decoder, or wrap
// them in messages for the receive parser. Encoding, CRC and decoding are first tested separately
// and then joined in a round trip. The parser is judged by the messages it hands to Collector and
// by its error count. Most tests are tables whose rows name themselves in the failure output.
Bytes be32(u32 v)
{
    return {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// The length byte counts the value only and limits it to 255 bytes. The largest value built with
// it here is the 201-byte detail.
Bytes tlv(u8 tag, const Bytes& v)
{
    Bytes r = {tag, u8(v.size())};
    r.insert(r.end(), v.begin(), v.end());
    return r;
}

// The terminating NUL is part of the value and is counted in its length, so "KX" under tag 2
// becomes 2, 3, 'K', 'X', 0.
Bytes text_value(const std::string& s)
{
    Bytes r(s.begin(), s.end());
    r.push_back(0);
    return r;
}

// The items every record ends with: tags 21, 22, 23 and 15.
Bytes tail(u32 option, u32 addr_mask, u32 text_mask, u32 crc)
{
    // Four items of 2 + 4 bytes, 24 in all. They are present even when every value is 0, and their
    // order matters because the encodings are compared byte for byte.
    return cat(
        {tlv(21, be32(option)), tlv(22, be32(addr_mask)), tlv(23, be32(text_mask)), tlv(15, be32(crc))});
}

Bytes encode(const tsDevInfo& r)
{
    tcGVector<unsigned char> out;
    r.encode(out);
    return bytes_of(out);
}

struct Msg
{
    u16 type;
    Bytes payload;
    u32 from;
};

// The payload is copied while the call runs, so the later checks do not depend on how long the
// parser keeps p valid.
class Collector : public tcRxParser
{
public:
    std::vector<Msg> msgs;
    void process_msg(const tsMsgHeader* h, const u8* p, int n, u32 from) override
    {
        msgs.push_back({h->type, Bytes(p, p + n), from});
    }
    // The reset makes each call a new datagram, so a half-received message cannot run on into the
    // next. It must leave the error count alone, because the parser table presets that count
    // before feeding.
    void feed(const Bytes& b, u32 from = 0x7F000002u)
    {
        reset();
        parse(b.data(), int(b.size()), from);
    }
};

Bytes message(u16 type, const Bytes& payload)
{
    tcGVector<unsigned char> out;
    build_msg(out, type, loctest::gvec(payload));
    return bytes_of(out);
}

} // namespace

TEST(LocatorWire, QueryWithClearedRecordIsExactBytes)
{
    tsDevInfo cleared;
    // CRC-32 of the cleared state: 31 zero bytes (MAC, three addresses, reboot byte, three words).
    EXPECT_EQ(cleared.get_crc(), 0x6909ACB0u);
    Bytes payload = encode(cleared);
    // No field was set, so no field item is written and only the closing items remain.
    EXPECT_EQ(payload, tail(0, 0, 0, 0x6909ACB0u));
    ASSERT_EQ(payload.size(), 24u);

    Bytes dgram = message(LOC_MSG_QUERY, payload);
    // Start mark DE ED, checksum DF 12, header length 12, type 1 and payload length 0x18 = 24.
    // Header numbers go low byte first, while the numbers inside the payload items go high byte
    // first.
    Bytes header = {0xDE, 0xED, 0xDF, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00};
    EXPECT_EQ(Bytes(dgram.begin(), dgram.begin() + 12), header);
    EXPECT_EQ(dgram.size(), 36u);
}

TEST(LocatorWire, EncodeTable)
{
    struct Case
    {
        const char* what;
        std::function<void(tsDevInfo&)> build;
        // The expectation is a function of the finished record, because tag 15 carries a CRC that
        // is known only after build has run.
        std::function<Bytes(const tsDevInfo&)> expect;
    };
    const u8 mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::vector<Case> cases = {
        {"name only", [](tsDevInfo& r) { r.set_text(TEXT_NAME, "KX"); },
         [](const tsDevInfo& r) {
             return cat({tlv(2, text_value("KX")), tail(0, 0, 0, r.get_crc())});
         }},
        {"field order: MAC, addresses, texts 1..8, host data, reboot, details",
         [&](tsDevInfo& r)
         {
             // The setters are called in a scrambled order on purpose: the encoding must follow
             // its own fixed order and not the order of the calls.
             r.set_text(TEXT_HOST_DATA, "hd");
             r.set_text(TEXT_HW_VERSION, "h1");
             r.set_text(TEXT_LOCATION, "lab");
             r.set_reboot(7);
             r.set_address(ADDR_GATEWAY, 0x0A000001u);
             r.set_address(ADDR_IP, 0x0A000002u);
             r.set_mac(mac);
             r.add_detail("k", "v");
         },
         [&](const tsDevInfo& r)
         {
             // Tag 19 is missing because the netmask was never set. Host data has tag 5 but comes
             // after tag 11, so the order is not by tag number. The reboot value 7 goes out as the
             // byte 1, and the detail is its name length followed by name and value without NULs.
             return cat({tlv(17, Bytes(mac, mac + 6)), tlv(18, be32(0x0A000002u)), tlv(20, be32(0x0A000001u)),
                         tlv(3, text_value("lab")), tlv(11, text_value("h1")), tlv(5, text_value("hd")),
                         tlv(16, {1}), tlv(14, {1, 'k', 'v'}), tail(0, 0, 0, r.get_crc())});
         }},
        {"flags, option and flagged detail",
         [](tsDevInfo& r)
         {
             // Writing the fields directly bypasses the setters, so the stored CRC has to be
             // recalculated at the end or tag 15 would carry an old one.
             r.addrs[ADDR_NETMASK].flag = true;
             r.texts[TEXT_VENDOR].flag = true;
             r.texts[TEXT_HOST_DATA].flag = true;
             r.option = true;
             tsDetailPair d;
             d.name = "n";
             d.value = "";
             d.flag = true;
             r.details.append(d);
             r.crc = r.calc_crc();
         },
         [](const tsDevInfo& r) {
             // A flag alone does not make an address or text valid, so neither gets an item and
             // the flags show up only as mask bits: 0x2 for the netmask, 0x11 for the two texts. A
             // flagged detail uses tag 24 instead of 14, and its empty value adds no bytes.
             return cat({tlv(24, {1, 'n'}), tail(1, 0x2, 0x11, r.get_crc())});
         }},
        {"text cut to 31",
         [](tsDevInfo& r) { r.set_text(TEXT_PRODUCT, tcString(std::string(40, 'p').c_str())); },
         [](const tsDevInfo& r) {
             // 31 characters plus the NUL make a 32-byte value.
             return cat({tlv(8, text_value(std::string(31, 'p'))), tail(0, 0, 0, r.get_crc())});
         }},
        {"detail parts cut to 100 each",
         [](tsDevInfo& r)
         { r.add_detail(tcString(std::string(150, 'a').c_str()), tcString(std::string(150, 'b').c_str())); },
         [](const tsDevInfo& r)
         {
             // One length byte and two parts of 100 give 201, which fits the item's length byte.
             // Uncut, the value would be 1 + 150 + 150 = 301 and would not fit.
             Bytes v = {100};
             v.insert(v.end(), 100, 'a');
             v.insert(v.end(), 100, 'b');
             return cat({tlv(14, v), tail(0, 0, 0, r.get_crc())});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tsDevInfo r;
        c.build(r);
        EXPECT_EQ(encode(r), c.expect(r));
        // The stored CRC must match a fresh calculation, whether the setters kept it current or
        // the row recalculated it.
        EXPECT_EQ(r.get_crc(), r.calc_crc());
    }
}

TEST(LocatorWire, CrcFollowsTheFieldOrder)
{
    tsDevInfo r;
    r.set_address(ADDR_IP, 0xC0A80102u);
    r.set_text(TEXT_NAME, "KX");
    // MAC(6) + addresses LE + "KX" + reboot byte + three words, computed outside the program.
    EXPECT_EQ(r.get_crc(), 0x1A4E41B7u);
    tsDevInfo h;
    h.set_text(TEXT_HOST_DATA, "H");
    h.set_text(TEXT_NAME, "N");
    EXPECT_EQ(h.get_crc(), 0x2F14B042u); // Host Data comes after the other texts

    // Same final fields in another order, with detours, and with different valid flags.
    tsDevInfo s;
    s.set_text(TEXT_NAME, "other");
    // A null MAC has to leave the same CRC as a MAC that was never set, as the comparison at the
    // end of this block requires.
    s.set_mac(nullptr);
    s.set_text(TEXT_NAME, "KX");
    s.set_address(ADDR_GATEWAY, 0);
    s.set_address(ADDR_IP, 0xC0A80102u);
    s.set_text(TEXT_LOCATION, "");
    // The zero gateway and the empty location were set explicitly here but never touched in r, so
    // the CRC depends on the values and not on whether a field was set.
    EXPECT_EQ(s.get_crc(), r.get_crc());

    // Each field the CRC covers changes it.
    std::vector<std::function<void(tsDevInfo&)>> changes = {
        [](tsDevInfo& x)
        {
            u8 m[6] = {1, 0, 0, 0, 0, 0};
            x.set_mac(m);
        },
        [](tsDevInfo& x) { x.set_address(ADDR_NETMASK, 1); },
        [](tsDevInfo& x) { x.set_text(TEXT_HOST_DATA, "h"); },
        [](tsDevInfo& x) { x.set_reboot(1); },
        [](tsDevInfo& x) { x.add_detail("", "v"); },
        [](tsDevInfo& x)
        {
            // option and the flags are plain members here, so these changes recalculate the CRC
            // themselves. Without that the comparison would see the old value.
            x.option = true;
            x.crc = x.calc_crc();
        },
        [](tsDevInfo& x)
        {
            x.addrs[2].flag = true;
            x.crc = x.calc_crc();
        },
        [](tsDevInfo& x)
        {
            x.texts[8].flag = true;
            x.crc = x.calc_crc();
        },
    };
    for (size_t i = 0; i < changes.size(); i++)
    {
        // Each change starts from a new copy of r, so a differing CRC can be put down to that one
        // change.
        tsDevInfo x(r);
        changes[i](x);
        EXPECT_NE(x.get_crc(), r.get_crc()) << "change " << i;
    }
    // A reboot value other than 1 counts as 0; a text moved between entries counts differently
    // only where the order says so.
    tsDevInfo y(r);
    y.set_reboot(2);
    EXPECT_EQ(y.get_crc(), r.get_crc());
}

TEST(LocatorWire, RoundTripKeepsEveryField)
{
    tsDevInfo r;
    const u8 mac[6] = {0xAA, 1, 2, 3, 4, 0xFF};
    r.set_mac(mac);
    // Every address has four different bytes, for example 0x02040608 for i = 1, so a swapped byte
    // order or a mixed-up entry would show.
    for (int i = 0; i < ADDR_COUNT; i++)
        r.set_address(i, 0x01020304u * u32(i + 1));
    // Text i is i + 1 copies of its own letter: "a", "bb", "ccc". Both length and content tell the
    // entries apart.
    for (int i = 0; i < TEXT_COUNT; i++)
        r.set_text(i, tcString(std::string(size_t(i + 1), char('a' + i)).c_str()));
    r.set_reboot(1);
    r.add_detail("first", "1");
    r.add_detail("second", "");
    r.texts[3].flag = true;
    r.addrs[0].flag = true;
    r.option = true;
    r.crc = r.calc_crc();

    // The request CRC stands in front of the record as a separate item. Decoding must store it
    // apart, without letting it touch the record's own CRC.
    Bytes enc = cat({tlv(25, be32(0x12345678u)), encode(r)});
    tsDevInfo d;
    ASSERT_EQ(d.decode(enc.data(), int(enc.size())), DECODE_OK);
    EXPECT_EQ(d.request_crc, 0x12345678u);
    EXPECT_EQ(d.get_crc(), r.get_crc());
    // get_crc() gives what tag 15 delivered, while calc_crc() works from the decoded fields. Only
    // both together show that no covered field was lost.
    EXPECT_EQ(d.calc_crc(), r.get_crc());
    EXPECT_EQ(memcmp(d.get_mac(), mac, 6), 0);
    EXPECT_TRUE(d.mac_valid);
    for (int i = 0; i < ADDR_COUNT; i++)
        EXPECT_EQ(d.get_address(i), r.get_address(i));
    for (int i = 0; i < TEXT_COUNT; i++)
        EXPECT_TRUE(d.get_text(i) == r.get_text(i)) << i;
    ASSERT_EQ(d.details.size, 2);
    EXPECT_TRUE(d.details[1].name == "second");
    EXPECT_TRUE(d.reboot_valid);
    EXPECT_EQ(d.get_reboot(), 1);
    EXPECT_TRUE(d.option);
    EXPECT_TRUE(d.texts[3].flag);
    EXPECT_TRUE(d.addrs[0].flag);
    EXPECT_FALSE(d.addrs[1].flag);

    // A copy carries the fields but not the request CRC.
    tsDevInfo c(d);
    EXPECT_EQ(c.request_crc, 0u);
    // The two records differ in request_crc and still encode alike, so encode does not write the
    // request CRC.
    EXPECT_EQ(encode(c), encode(d));
    // An assignment that cleared its target before copying would lose the details here.
    d = d; // self-assignment keeps everything
    EXPECT_EQ(d.details.size, 2);
}

TEST(LocatorWire, DecodeOddAndMalformedPayloads)
{
    // 6 bytes of MAC followed by address, netmask and gateway with 4 bytes each, high byte first:
    // 18 in all.
    Bytes net = {1, 2, 3, 4, 5, 6, 10, 0, 0, 1, 255, 255, 255, 0, 10, 0, 0, 254};
    struct Case
    {
        const char* what;
        Bytes payload;
        int result;
        std::function<void(const tsDevInfo&)> check;
    };
    // The two failures leave different records behind. A truncated payload keeps the items decoded
    // before the break, while a net record of the wrong size clears them: the address 5 set just
    // before it reads 0 afterwards.
    std::vector<Case> cases = {
        {"net record of 18 bytes", tlv(1, net), DECODE_OK,
         [](const tsDevInfo& d)
         {
             EXPECT_TRUE(d.mac_valid);
             EXPECT_EQ(d.get_mac()[5], 6);
             EXPECT_EQ(d.get_address(ADDR_IP), 0x0A000001u);
             EXPECT_EQ(d.get_address(ADDR_NETMASK), 0xFFFFFF00u);
             EXPECT_EQ(d.get_address(ADDR_GATEWAY), 0x0A0000FEu);
         }},
        {"net record of 17 bytes", cat({tlv(18, be32(5)), tlv(1, Bytes(net.begin(), net.end() - 1))}),
         DECODE_BAD_NET_RECORD, [](const tsDevInfo& d) { EXPECT_EQ(d.get_address(ADDR_IP), 0u); }},
        {"item running past the end keeps what came before",
         cat({tlv(2, text_value("dev")), Bytes{3, 10, 'x'}}), DECODE_TRUNCATED,
         [](const tsDevInfo& d) { EXPECT_TRUE(d.get_text(TEXT_NAME) == "dev"); }},
        {"huge length in a short payload", Bytes{2, 255, 'a', 'b', 0}, DECODE_TRUNCATED,
         [](const tsDevInfo& d) { EXPECT_FALSE(d.texts[TEXT_NAME].valid); }},
        {"text without its NUL is valid and empty", tlv(3, {'a', 'b'}), DECODE_OK,
         [](const tsDevInfo& d)
         {
             // The item was present, so the text counts as set, but without a NUL none of its
             // bytes are taken over.
             EXPECT_TRUE(d.texts[TEXT_LOCATION].valid);
             EXPECT_EQ(d.get_text(TEXT_LOCATION).len, 0);
         }},
        {"text longer than 31 is cut", tlv(2, text_value(std::string(60, 'n'))), DECODE_OK,
         [](const tsDevInfo& d) { EXPECT_EQ(d.get_text(TEXT_NAME).len, 31); }},
        {"detail whose name length exceeds the value is skipped",
         cat({tlv(14, {5, 'a', 'b'}), tlv(24, {1, 'n', 'v'})}), DECODE_OK,
         [](const tsDevInfo& d)
         {
             // The first detail claims a name of 5 bytes with only 2 left and is skipped, so the
             // second one lands at index 0.
             ASSERT_EQ(d.details.size, 1);
             EXPECT_TRUE(d.details[0].flag);
             EXPECT_TRUE(d.details[0].value == "v");
         }},
        {"fixed forms of the wrong size are skipped",
         cat({tlv(18, {1, 2, 3}), tlv(16, {1, 1}), tlv(17, {1, 2, 3, 4, 5}), tlv(25, {1, 2}), tlv(15, {9})}),
         DECODE_OK,
         [](const tsDevInfo& d)
         {
             // The expected sizes are 4, 1, 6, 4 and 4 bytes for tags 18, 16, 17, 25 and 15. A
             // wrong size is no decoding error, and the items' own lengths still lead to the next
             // item.
             EXPECT_FALSE(d.addrs[0].valid);
             EXPECT_FALSE(d.reboot_valid);
             EXPECT_FALSE(d.mac_valid);
             EXPECT_EQ(d.request_crc, 0u);
             // The one-byte tag 15 is ignored as well, which leaves the CRC of a cleared record.
             EXPECT_EQ(d.get_crc(), tsDevInfo().get_crc());
         }},
        {"unknown tags and a single trailing byte are skipped",
         cat({tlv(0, {1}), tlv(4, {1, 2}), tlv(200, {}), tlv(19, be32(7)), Bytes{0x42}}), DECODE_OK,
         [](const tsDevInfo& d) { EXPECT_EQ(d.get_address(ADDR_NETMASK), 7u); }},
        {"tag 15 after the setters is the record's CRC",
         cat({tlv(2, text_value("a")), tlv(15, be32(0xCAFEF00Du))}), DECODE_OK,
         [](const tsDevInfo& d) { EXPECT_EQ(d.get_crc(), 0xCAFEF00Du); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tsDevInfo d;
        d.set_text(TEXT_VENDOR, "stale"); // decoding starts from a cleared record
        EXPECT_EQ(d.decode(c.payload.data(), int(c.payload.size())), c.result);
        EXPECT_FALSE(d.texts[TEXT_VENDOR].valid);
        c.check(d);
    }
}

TEST(LocatorWire, FindRequestCrcAndWellFormed)
{
    // The first tag 25 has only 2 bytes and is passed over. The next one has the right size and
    // wins over the later value 2.
    Bytes p = cat({tlv(2, text_value("x")), tlv(25, {1, 2}), tlv(25, be32(0xABCD0001u)), tlv(25, be32(2))});
    EXPECT_EQ(find_request_crc(p.data(), int(p.size())), 0xABCD0001u);
    // Well-formed means only that every item fits into the payload, so the 2-byte tag 25 does no
    // harm here.
    EXPECT_TRUE(tlv_well_formed(p.data(), int(p.size())));
    Bytes none = tlv(15, be32(3));
    // A result of 0 stands for no request CRC; a record's own CRC under tag 15 is not taken for
    // one.
    EXPECT_EQ(find_request_crc(none.data(), int(none.size())), 0u);
    // The item promises 4 bytes and has 2. The search must not read past the end or return half a
    // number.
    Bytes cut = {25, 4, 1, 2};
    EXPECT_EQ(find_request_crc(cut.data(), int(cut.size())), 0u);
    EXPECT_FALSE(tlv_well_formed(cut.data(), int(cut.size())));
}

TEST(LocatorWire, ParserTable)
{
    Bytes dev = message(LOC_MSG_DEV_INFO, tlv(25, be32(1)));
    Bytes del = message(LOC_MSG_DEV_DEL, {});
    Bytes swapped = dev;
    std::swap(swapped[2], swapped[3]);
    Bytes bad_len = message(LOC_MSG_DEV_INFO, {});
    bad_len[4] = 13; // header length must be 12
    Bytes max_ok = message(LOC_MSG_DEV_INFO, Bytes(LOC_MAX_PAYLOAD, 0));
    // The row for this message feeds just its 12-byte header. The length is refused from the
    // header alone, which gives one error; payload bytes behind it would be counted as strays too.
    Bytes too_long = message(LOC_MSG_DEV_INFO, Bytes(LOC_MAX_PAYLOAD + 1, 0));
    Bytes cut = Bytes(dev.begin(), dev.end() - 1);

    struct Case
    {
        const char* what;
        Bytes dgram;
        std::vector<u16> types;
        // One error for each stray byte and one for a rejected header. With the swapped checksum
        // that is 1 for the header plus 6 for the payload bytes skipped after it. A message that
        // merely ends too early adds none.
        int errors;
        // Lets a row begin near the top of the range: three stray bytes on INT_MAX - 1 must stop
        // at INT_MAX, as signed overflow is undefined.
        int start_errors = 0;
    };
    std::vector<Case> cases = {
        {"two messages in one datagram", cat({dev, del}), {LOC_MSG_DEV_INFO, LOC_MSG_DEV_DEL}, 0},
        {"garbage before a message", cat({Bytes{1, 2, 3}, del}), {LOC_MSG_DEV_DEL}, 3},
        {"swapped checksum rejected, next message found", cat({swapped, del}), {LOC_MSG_DEV_DEL}, 1 + 6},
        // the second DE ends the first attempt; the header's bytes are then stray bytes
        {"DE DE ED is no start",
         cat({Bytes{0xDE, 0xDE, 0xED}, Bytes(dev.begin() + 2, dev.end())}),
         {},
         2 + 10 + 6},
        {"header length other than 12", bad_len, {}, 1},
        {"payload of 1440 accepted", max_ok, {LOC_MSG_DEV_INFO}, 0},
        {"payload of 1441 rejected", Bytes(too_long.begin(), too_long.begin() + 12), {}, 1},
        {"message cut by the datagram's end", cut, {}, 0},
        {"short datagram", Bytes{0xDE, 0xED, 0xDF}, {}, 0},
        {"the running count stops at its top",
         cat({Bytes{1, 2, 3}, del}),
         {LOC_MSG_DEV_DEL},
         INT_MAX,
         INT_MAX - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Collector p;
        // Set before feeding, so the row also shows that the count carries over from one datagram
        // to the next.
        p.errors = c.start_errors;
        p.feed(c.dgram);
        std::vector<u16> got;
        for (const Msg& m : p.msgs)
            got.push_back(m.type);
        EXPECT_EQ(got, c.types);
        EXPECT_EQ(p.errors, c.errors);
    }

    // The payload handed over is the message's own bytes, with the sender.
    Collector p;
    p.feed(cat({dev, del}), 0x7F000009u);
    ASSERT_EQ(p.msgs.size(), 2u);
    EXPECT_EQ(p.msgs[0].payload, tlv(25, be32(1)));
    EXPECT_EQ(p.msgs[0].from, 0x7F000009u);
    // A message without payload is still handed over, with a length of 0.
    EXPECT_TRUE(p.msgs[1].payload.empty());
}

TEST(LocatorWire, StrictDottedQuad)
{
    struct Case
    {
        const char* text;
        bool ok;
        u32 addr;
    };
    const Case cases[] = {
        {"192.168.1.2", true, 0xC0A80102u},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"127.0.0.1", true, 0x7F000001u},
        {"256.1.1.1", false, 0},
        {"300.1.1.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1..2.3", false, 0},
        {"1.2.3.4 ", false, 0},
        {" 1.2.3.4", false, 0},
        {"01.2.3.4", false, 0},
        {"1.2.3.0004", false, 0},
        {"a.b.c.d", false, 0},
        {"1.2.3.-4", false, 0},
        {"", false, 0},
        {"10.1", false, 0},
    };
    for (const Case& c : cases)
    {
        // A value that no row expects, so a write on refusal cannot go unnoticed.
        u32 a = 0xDEADBEEFu;
        EXPECT_EQ(parse_dotted_quad(c.text, &a), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(a, c.addr) << c.text;
        else
            EXPECT_EQ(a, 0xDEADBEEFu) << c.text; // refused text leaves the output alone
    }
    // Null text has to be refused before the output pointer is used, since that is null as well.
    EXPECT_FALSE(parse_dotted_quad(nullptr, nullptr));
}
