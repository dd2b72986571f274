// The simulated locator devices checked with bare UDP sockets on loopback.
#include "kx_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace kxsim;

namespace
{

// Returns a bound IPv4 datagram descriptor that the caller must close, or -1 when bind fails. Port
// 0 leaves the choice to the kernel; local_port() then reads it back.
int udp_socket(const char* addr, uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    // SO_REUSEADDR counts at bind time, so it has to be set before the bind below.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Without SO_BROADCAST the kernel refuses a sendto to 255.255.255.255.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    inet_pton(AF_INET, addr, &sa.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t local_port(int fd)
{
    sockaddr_in sa{};
    socklen_t sl = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &sl);
    return ntohs(sa.sin_port);
}

// The sender's dotted address without its port, and the whole message with its 12-byte header, so
// payload offsets in bytes start at 12.
struct Datagram
{
    std::string from;
    std::vector<uint8_t> bytes;
};

// Stands in for the program's locator: receives on INADDR_ANY at a free port,
// sends out of 127.0.0.1 to the limited broadcast address.
class Listener
{
public:
    Listener()
    {
        // The receiving socket is bound first because its port, chosen by the kernel, is also the
        // destination of broadcast() and the port the tests hand to the devices.
        rx_ = udp_socket("0.0.0.0", 0);
        port_ = local_port(rx_);
        tx_ = udp_socket("127.0.0.1", 0);
    }
    ~Listener()
    {
        ::close(rx_);
        ::close(tx_);
    }
    uint16_t port() const { return port_; }
    void broadcast(const std::vector<uint8_t>& msg)
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port_);
        // The result of the send is not looked at; a failed broadcast shows up later as a timeout
        // in next() or in a device's wait.
        sa.sin_addr.s_addr = htonl(0xFFFFFFFFu);
        ::sendto(tx_, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    // Next datagram that is a device message (queries we sent come back too).
    std::optional<Datagram> next(int timeout_ms = 2000)
    {
        // The deadline is fixed once, so skipped datagrams use up the time limit and do not extend
        // it.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;)
        {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) return std::nullopt;
            pollfd pf{rx_, POLLIN, 0};
            if (::poll(&pf, 1, left) <= 0) return std::nullopt;
            uint8_t buf[2000];
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            ssize_t n = ::recvfrom(rx_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
            // Too short for a header. A failed recvfrom returns -1 and lands here too, and the
            // loop then runs on until the deadline.
            if (n < 12) continue;
            // The message type is the 16-bit value at offset 8, so copying the header alone is
            // enough to read it.
            uint16_t type = get_u16(std::vector<uint8_t>(buf, buf + 12), 8);
            if (type != kLocDevInfo && type != kLocDevDel) continue;
            char a[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &from.sin_addr, a, sizeof a);
            return Datagram{a, std::vector<uint8_t>(buf, buf + n)};
        }
    }

private:
    int rx_ = -1, tx_ = -1;
    uint16_t port_ = 0;
};

// Text slot 1 takes the name and address slot 0 the address. The MAC begins with 2, the locally
// administered bit, and ends in the low byte of the parsed address.
DevRecord named(const char* name, const char* addr)
{
    DevRecord r;
    r.set_text(1, name);
    r.set_addr(0, parse_ipv4(addr));
    const uint8_t mac[6] = {2, 0, 0, 0, 0, static_cast<uint8_t>(parse_ipv4(addr) & 0xFF)};
    r.set_mac(mac);
    return r;
}

LocatorConfig device_config(const char* addr, uint16_t port)
{
    LocatorConfig c;
    c.address = addr;
    c.port = port;
    return c;
}

std::vector<uint8_t> query()
{
    return build_locator_msg(kLocQuery, DevRecord().encode());
}

// The payload is the target item, tag 25 with length 4 and the CRC high byte first, followed by
// the fields to change. Target 0x12345678 gives 25, 4, 0x12, 0x34, 0x56, 0x78.
std::vector<uint8_t> set_request(uint32_t target, const DevRecord& fields)
{
    std::vector<uint8_t> p = {25,
                              4,
                              static_cast<uint8_t>(target >> 24),
                              static_cast<uint8_t>(target >> 16),
                              static_cast<uint8_t>(target >> 8),
                              static_cast<uint8_t>(target)};
    std::vector<uint8_t> e = fields.encode();
    p.insert(p.end(), e.begin(), e.end());
    return build_locator_msg(kLocSetInfo, p);
}

// Expects at least the 12 header bytes, which next() guarantees for what it returns; with fewer,
// the size subtraction would wrap. EXPECT lets the test run on after a failed decode.
DevRecord decode_payload(const Datagram& d, uint32_t* request_crc, uint32_t* tag15)
{
    DevRecord r;
    EXPECT_GE(d.bytes.size(), 12u);
    EXPECT_TRUE(decode_dev_record(d.bytes.data() + 12, d.bytes.size() - 12, &r, request_crc, tag15));
    return r;
}

} // namespace

TEST(SimLocator, QueryBytesAndClearedRecord)
{
    std::vector<uint8_t> q = query();
    // 12 header bytes plus four items of 6 bytes each: tag, length, and a 4-byte value.
    ASSERT_EQ(q.size(), 36u);
    const uint8_t head[12] = {0xDE, 0xED, 0xDF, 0x12, 12, 0, 0, 0, 1, 0, 24, 0};
    EXPECT_EQ(std::memcmp(q.data(), head, 12), 0);
    const uint8_t tags[4] = {21, 22, 23, 15};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(q[12 + 6 * i], tags[i]);
        EXPECT_EQ(q[13 + 6 * i], 4);
    }
    // A cleared record's CRC covers 31 zero bytes: MAC, three addresses, the
    // reboot byte and the three flag words.
    const std::vector<uint8_t> zeros(31, 0);
    EXPECT_EQ(DevRecord().crc(), crc32(zeros.data(), zeros.size()));
    // The fourth item starts at 12 + 18 = 30, so its value starts at 32, and the first byte there
    // is the CRC's highest.
    EXPECT_EQ(get_u8(q, 32), DevRecord().crc() >> 24);
}

TEST(SimLocator, TwoDevicesAnswerABroadcastQueryFromTheirOwnAddresses)
{
    Listener l;
    LocatorDevice a(device_config("127.0.0.2", l.port()), named("Alpha", "127.0.0.2"));
    LocatorDevice b(device_config("127.0.0.3", l.port()), named("Beta", "127.0.0.3"));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    l.broadcast(query());
    // Keyed by sender, because the order in which the two devices answer is not fixed.
    std::map<std::string, std::string> seen;
    for (int i = 0; i < 2; ++i)
    {
        auto d = l.next();
        ASSERT_TRUE(d);
        // req starts at 1 so that the 0 expected below must come from the decoder.
        uint32_t req = 1, tag15 = 0;
        DevRecord r = decode_payload(*d, &req, &tag15);
        EXPECT_EQ(req, 0u); // a plain answer replaces nothing
        EXPECT_EQ(tag15, r.crc());
        seen[d->from] = r.text[1].text;
    }
    EXPECT_EQ(seen["127.0.0.2"], "Alpha");
    EXPECT_EQ(seen["127.0.0.3"], "Beta");
    EXPECT_EQ(a.queries(), 1);
    EXPECT_EQ(b.queries(), 1);
}

TEST(SimLocator, SetRequestAppliesOnlyToTheTargetCrcAndReannounces)
{
    Listener l;
    LocatorDevice a(device_config("127.0.0.4", l.port()), named("Alpha", "127.0.0.4"));
    LocatorDevice b(device_config("127.0.0.5", l.port()), named("Beta", "127.0.0.5"));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    // Taken before the request goes out, since renaming changes the device's CRC.
    const uint32_t old_crc = a.crc();
    DevRecord fields;
    fields.set_text(1, "Renamed");
    l.broadcast(set_request(old_crc, fields));
    auto d = l.next();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->from, "127.0.0.4");
    uint32_t req = 0, tag15 = 0;
    DevRecord r = decode_payload(*d, &req, &tag15);
    // An answer to a set request names the CRC it replaced, where a plain answer carries 0.
    EXPECT_EQ(req, old_crc);
    EXPECT_EQ(r.text[1].text, "Renamed");
    EXPECT_EQ(r.addr[0].addr, parse_ipv4("127.0.0.4")); // untouched fields stay
    EXPECT_EQ(tag15, a.crc());
    EXPECT_NE(a.crc(), old_crc);
    // Beta sends nothing to wait for, so the test waits on its request counter; otherwise the
    // checks below could pass before the request had even arrived.
    ASSERT_TRUE(b.wait_for_set_requests(1, 2000));
    EXPECT_EQ(b.set_requests_applied(), 0);
    EXPECT_EQ(b.record().text[1].text, "Beta");

    // The old CRC no longer names anybody.
    l.broadcast(set_request(old_crc, fields));
    // The counter is cumulative: the applied request was the first, this one is the second.
    ASSERT_TRUE(a.wait_for_set_requests(2, 2000));
    EXPECT_EQ(a.set_requests_applied(), 1);
    EXPECT_FALSE(l.next(200).has_value());
}

TEST(SimLocator, WithdrawnDeviceSendsItsCrcAndStopsAnswering)
{
    Listener l;
    LocatorDevice a(device_config("127.0.0.6", l.port()), named("Alpha", "127.0.0.6"));
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(a.withdraw());
    auto d = l.next();
    ASSERT_TRUE(d);
    EXPECT_EQ(get_u16(d->bytes, 8), kLocDevDel);
    // 12 header bytes plus one 6-byte item: tag 25, length 4 and the CRC, the same form
    // set_request() uses for its target.
    ASSERT_EQ(d->bytes.size(), 18u);
    EXPECT_EQ(d->bytes[12], 25);
    uint32_t c = (uint32_t(d->bytes[14]) << 24) | (uint32_t(d->bytes[15]) << 16) |
                 (uint32_t(d->bytes[16]) << 8) | d->bytes[17];
    EXPECT_EQ(c, a.crc());
    l.broadcast(query());
    // A withdrawn device still counts queries. Waiting for the count shows that the silence
    // checked next is not just a query still on its way.
    ASSERT_TRUE(a.wait_for_queries(1, 2000));
    EXPECT_FALSE(l.next(200).has_value());
    ASSERT_TRUE(a.announce());
    EXPECT_TRUE(l.next().has_value());
}

TEST(SimLocator, MalformedDatagramsAreCountedAndTheDeviceGoesOn)
{
    Listener l;
    LocatorDevice a(device_config("127.0.0.7", l.port()), named("Alpha", "127.0.0.7"));
    ASSERT_TRUE(a.start());
    std::vector<uint8_t> bad = query();
    // The header bytes 0xDF, 0x12 become 0x12, 0xDF; the rest of the query stays valid.
    std::swap(bad[2], bad[3]); // checksum in the wrong byte order
    l.broadcast(bad);
    l.broadcast({0xDE, 0xED, 0x00});
    l.broadcast(query());
    // Only the last datagram earns an answer, so its arrival means the two bad ones were handled
    // before it and the counters can be read without waiting.
    ASSERT_TRUE(l.next().has_value());
    EXPECT_EQ(a.malformed(), 2);
    EXPECT_EQ(a.queries(), 1);
}
