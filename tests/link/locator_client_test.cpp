// The locator UDP client: what it sends, and which received datagrams reach its handler.
#include "link/tc_orvn_locator_client.h"
#include "locator_test_util.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace IddOrvnLocator;
using loctest::bytes_of;
using loctest::lo;
using Bytes = std::vector<u8>;

namespace
{

// These tests check the locator client from two sides. Small helpers assemble tag-length-value
// items and whole messages, and the expected or hostile payloads are written as literal bytes.
// Most receive tests push datagrams through Probe on the test's own thread and read what Recorder
// noted straight afterwards. The last two tests open a real client on loopback and talk to it
// through a raw UDP socket, so received calls have to be waited for and read under Recorder's
// lock.
Bytes be32(u32 v)
{
    return {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
}
// The length is a single byte, so a value must stay within 255 bytes. tlv(25, be32(3)) gives 25,
// 4, 0, 0, 0, 3.
Bytes tlv(u8 tag, const Bytes& v)
{
    Bytes r = {tag, u8(v.size())};
    r.insert(r.end(), v.begin(), v.end());
    return r;
}
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}
// The header comes from build_msg, so its checksum and length are right for the payload even when
// the payload itself is malformed. A test that needs a bad header patches the bytes afterwards.
Bytes message(u16 type, const Bytes& payload)
{
    tcGVector<unsigned char> out;
    build_msg(out, type, loctest::gvec(payload));
    return bytes_of(out);
}

// For "info" calls crc is the record's own CRC and old_crc the one handed over beside it. For
// "del" calls crc is the withdrawn CRC and old_crc stays 0.
struct Call
{
    std::string kind;
    u32 ip;
    u32 crc;
    u32 old_crc;
    std::string name;
};

// With an open client the callbacks can come from its receive thread while the test thread polls
// size(), so both sides take m. The mutex is not recursive: size() must not be called while
// holding it.
class Recorder : public tcOrvnLocatorClientHandler
{
public:
    std::mutex m;
    std::vector<Call> calls;
    void recv_dev_info(u32 ip, const tsDevInfo& info, u32 old_crc) override
    {
        std::lock_guard<std::mutex> lk(m);
        calls.push_back({"info", ip, info.get_crc(), old_crc, info.get_text(TEXT_NAME).buf});
    }
    void recv_dev_del(u32 ip, u32 crc) override
    {
        std::lock_guard<std::mutex> lk(m);
        calls.push_back({"del", ip, crc, 0, ""});
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lk(m);
        return calls.size();
    }
};

// Feeds datagrams straight into the client, as its receive thread would.
class Probe : public tcOrvnLocatorClient
{
public:
    Probe() : tcOrvnLocatorClient("locator probe", false) {}
    // Delivery is finished when this returns, which is why the Probe tests check the recorder
    // without waiting.
    void feed(const Bytes& b, u32 from) { process_packet(b.data(), int(b.size()), from); }
};

// An old_crc of 0 leaves the request CRC item out altogether instead of sending a zero. Otherwise
// that item goes in front of the encoded record.
Bytes dev_info_payload(const char* name, u32 old_crc, u32* crc_out = nullptr)
{
    tsDevInfo r;
    r.set_text(TEXT_NAME, name);
    tcGVector<unsigned char> enc;
    r.encode(enc);
    if (crc_out) *crc_out = r.get_crc();
    Bytes p = old_crc ? tlv(TAG_REQUEST_CRC, be32(old_crc)) : Bytes{};
    Bytes e = bytes_of(enc);
    p.insert(p.end(), e.begin(), e.end());
    return p;
}

} // namespace

TEST(LocatorClient, SetRequestPayloadIsAddressedByCrc)
{
    tsDevInfo fields;
    fields.set_text(TEXT_NAME, "New");
    tcGVector<unsigned char> out;
    tcOrvnLocatorClient::build_set_payload(out, 0x0BADF00Du, fields);
    // Only the field that was set travels, between the target's CRC in tag 25 and the closing
    // items. Tag 15 holds the CRC of the fields record, not of the device being addressed.
    Bytes expect = cat({tlv(25, be32(0x0BADF00Du)), tlv(2, {'N', 'e', 'w', 0}), tlv(21, be32(0)),
                        tlv(22, be32(0)), tlv(23, be32(0)), tlv(15, be32(fields.get_crc()))});
    EXPECT_EQ(bytes_of(out), expect);
}

TEST(LocatorClient, DeliversMessagesInDatagramOrder)
{
    Recorder rec;
    Probe p;
    p.set_handler(&rec);
    u32 crc = 0;
    Bytes info = message(LOC_MSG_DEV_INFO, dev_info_payload("one", 0x77u, &crc));
    Bytes del = message(LOC_MSG_DEV_DEL, tlv(TAG_REQUEST_CRC, be32(0x99u)));
    // Tag 15 is a record CRC and does not name the withdrawn device, so this message must reach
    // the handler with CRC 0.
    Bytes del_none = message(LOC_MSG_DEV_DEL, tlv(TAG_CRC, be32(0x55u)));
    // Queries and set requests are meant for devices. The client passes over both without a
    // handler call and without raising dropped().
    Bytes query = message(LOC_MSG_QUERY, dev_info_payload("", 0));
    Bytes set = message(LOC_MSG_SET_INFO, dev_info_payload("x", 0x1u));
    p.feed(cat({info, del}), lo(5));
    p.feed(cat({query, set, del_none}), lo(6));
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0].kind, "info");
    EXPECT_EQ(rec.calls[0].ip, lo(5));
    EXPECT_EQ(rec.calls[0].crc, crc);
    EXPECT_EQ(rec.calls[0].old_crc, 0x77u);
    EXPECT_EQ(rec.calls[0].name, "one");
    EXPECT_EQ(rec.calls[1].kind, "del");
    EXPECT_EQ(rec.calls[1].crc, 0x99u);
    EXPECT_EQ(rec.calls[2].kind, "del");
    EXPECT_EQ(rec.calls[2].ip, lo(6));
    EXPECT_EQ(rec.calls[2].crc, 0u); // no tag 25
    EXPECT_EQ(p.dropped(), 0);

    // without a handler everything is dropped quietly
    p.set_handler(nullptr);
    p.feed(info, lo(5));
    EXPECT_EQ(rec.calls.size(), 3u);
}

TEST(LocatorClient, MalformedDatagramsAreDroppedAndCounted)
{
    Bytes good = message(LOC_MSG_DEV_INFO, dev_info_payload("ok", 0));
    Bytes wrong_magic = good;
    // Bytes 0 and 1 are the start mark DE ED and bytes 2 and 3 the checksum, so each of these two
    // edits spoils exactly one of them.
    wrong_magic[1] = 0xEE;
    Bytes bad_sum = good;
    bad_sum[3] ^= 0x01;
    // The header is valid here, so the parser accepts the message and only decoding fails: tag 3
    // claims 200 bytes and two follow. That is why it counts as dropped and not as a parse error.
    Bytes past_end = message(LOC_MSG_DEV_INFO, cat({tlv(2, {'a', 0}), Bytes{3, 200, 'b', 'c'}}));
    Bytes huge_tag = message(LOC_MSG_DEV_INFO, Bytes{2, 255, 0});
    Bytes del_past_end = message(LOC_MSG_DEV_DEL, Bytes{25, 4, 0, 0});
    Bytes net17 = message(LOC_MSG_DEV_INFO, tlv(1, Bytes(17, 1)));
    Bytes cut = Bytes(good.begin(), good.end() - 3); // header promises more than the datagram holds
    Bytes short_dgram = Bytes(good.begin(), good.begin() + 7);
    Bytes long_len = good;
    long_len[10] = 0xA1; // payload length 1441 (checksum fixed below)
    long_len[11] = 0x05;
    {
        tsMsgHeader h;
        // Building the header for 1441 gives it a matching checksum, which leaves the length as
        // the reason for the rejection.
        h.build(LOC_MSG_DEV_INFO, 1441, 0);
        h.to_wire();
        memcpy(long_len.data(), &h, 12);
    }

    struct Case
    {
        const char* what;
        Bytes dgram;
        int dropped; // undecodable or cut-off messages
        bool errors; // parser rejections
    };
    const std::vector<Case> cases = {
        {"wrong magic", wrong_magic, 0, true},
        {"bad checksum", bad_sum, 0, true},
        {"item past the end", past_end, 1, false},
        {"huge tag length", huge_tag, 1, false},
        {"withdrawal item past the end", del_past_end, 1, false},
        {"malformed net record", net17, 1, false},
        {"cut off by the datagram", cut, 1, false},
        {"short datagram", short_dgram, 1, false},
        {"payload length over 1440", long_len, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recorder rec;
        // A new client for each case starts both counters at zero.
        Probe p;
        p.set_handler(&rec);
        p.feed(c.dgram, lo(9));
        EXPECT_EQ(rec.calls.size(), 0u);
        EXPECT_EQ(p.dropped(), c.dropped);
        EXPECT_EQ(p.parse_errors() > 0, c.errors);
        // a good message right behind it in the next datagram still arrives
        p.feed(good, lo(9));
        // A parser that kept waiting for the missing bytes of a cut message would swallow this
        // datagram's header as payload.
        EXPECT_EQ(rec.calls.size(), 1u);
    }
}

TEST(LocatorClient, QueryAndSetRequestGoOutAsBroadcasts)
{
    u16 port = loctest::free_udp_port();
    // a device's view: it hears limited broadcasts on the port
    loctest::RawPeer device(0xFFFFFFFFu, port);
    ASSERT_TRUE(device.ok);
    tcOrvnLocatorClient client("Orvn Locator", false);
    ASSERT_EQ(client.open(lo(1), port, 0), 0);

    EXPECT_TRUE(client.send_query(nullptr));
    Bytes got;
    u32 from = 0;
    ASSERT_TRUE(device.recv(&got, &from, 3000));
    EXPECT_EQ(from, lo(1)); // out of the chosen interface
    // 12 header bytes plus the 24 bytes of a cleared record, which is four items of 6 bytes.
    ASSERT_EQ(got.size(), 36u);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 12),
              (Bytes{0xDE, 0xED, 0xDF, 0x12, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00}));

    tsDevInfo fields;
    fields.set_reboot(1);
    // No socket is bound to 127.0.0.42. The request is still heard, because it is broadcast and
    // names its target by CRC.
    EXPECT_TRUE(client.send_set_dev_info(lo(42), 0xABCDEF01u, fields));
    ASSERT_TRUE(device.recv(&got, &from, 3000));
    ASSERT_GT(got.size(), 18u);
    EXPECT_EQ(got[8], LOC_MSG_SET_INFO);
    EXPECT_EQ(Bytes(got.begin() + 12, got.begin() + 18), tlv(25, be32(0xABCDEF01u)));

    // a socket that never opened answers true and sends nothing
    tcOrvnLocatorClient closed("closed", false);
    EXPECT_TRUE(closed.send_query(nullptr));
}

TEST(LocatorClient, AnswersArriveOverTheSocket)
{
    u16 port = loctest::free_udp_port();
    Recorder rec;
    tcOrvnLocatorClient client("Orvn Locator", false);
    // Set before open, so that no early message finds the client without a handler.
    client.set_handler(&rec);
    ASSERT_EQ(client.open(lo(1), port, 0), 0);
    loctest::RawPeer device(lo(7), port);
    ASSERT_TRUE(device.ok);
    // one answer by broadcast, one by unicast to the program's interface address
    ASSERT_TRUE(device.send_to(0xFFFFFFFFu, port, message(LOC_MSG_DEV_INFO, dev_info_payload("bc", 0))));
    ASSERT_TRUE(device.send_to(lo(1), port, message(LOC_MSG_DEV_DEL, tlv(25, be32(3)))));
    ASSERT_TRUE(loctest::wait_until([&] { return rec.size() >= 2; }, 3000));
    std::lock_guard<std::mutex> lk(rec.m);
    // Only the sender is compared, so the test does not depend on which of the two datagrams
    // arrived first.
    EXPECT_EQ(rec.calls[0].ip, lo(7));
    EXPECT_EQ(rec.calls[1].ip, lo(7));
}
