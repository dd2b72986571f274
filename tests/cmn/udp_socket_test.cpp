// tcUdp over real loopback sockets (127.0.0.x only).
#include "cmn/os/tc_udp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<u8>;
// Gives 127.0.0.last as a number in host byte order: lo(2) is 0x7F000002.
u32 lo(int last)
{
    return 0x7F000000u | u32(last);
}

// Binding to port 0 lets the system choose a free port. The socket is closed again before
// returning, so the number is free for the test but not reserved.
u16 free_port()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// A plain sender bound to a loopback address of its own, so that the receiver can be checked for
// reporting exactly this address.
struct Peer
{
    int fd;
    explicit Peer(u32 ip)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Peer() { close(fd); }
    // Sends n bytes that all have the value fill; with n of 0 it sends an empty datagram. True
    // means that the system took the full length.
    bool send_to(u32 ip, u16 port, size_t n, u8 fill)
    {
        Bytes b(n, fill);
        sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        a.sin_port = htons(port);
        return sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) == ssize_t(n);
    }
};

// Collects what tcUdp passes to process_packet. That call comes from the receiving side while the
// test waits, so got is only touched under the mutex m.
class Recorder : public tcUdp
{
public:
    struct Got
    {
        Bytes data;
        u32 from;
    };
    explicit Recorder(bool debug = false) : tcUdp("udp test", debug) {}
    // Closes here because process_packet uses m, cv and got, which are gone before the base
    // destructor runs. Reception must have ended by then.
    ~Recorder() override { close(); }

    int rx_fd() const { return m_socket; }
    int tx_fd() const { return m_send_socket; }

    // Must be called before open(), which uses both values while binding.
    void set_bind_attempts(int n, u32 wait_ms)
    {
        m_bind_attempts = n;
        m_bind_retry_ms = wait_ms;
    }

    // Returns true once at least n datagrams are in, and false on timeout. Tests also ask for one
    // more than expected, with a short timeout, to show that nothing extra arrives.
    bool wait_for(size_t n, int timeout_ms = 3000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return got.size() >= n; });
    }
    std::vector<Got> snapshot()
    {
        std::lock_guard<std::mutex> lk(m);
        return got;
    }

protected:
    void process_packet(const u8* buf, int len, u32 from_ip) override
    {
        std::lock_guard<std::mutex> lk(m);
        // Copies the bytes, as buf need only be valid during the call.
        got.push_back({Bytes(buf, buf + len), from_ip});
        cv.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    std::vector<Got> got;
};

} // namespace

TEST(UdpSocket, DeliversDatagramsUpToTheBufferAndDropsLongerOnes)
{
    u16 port = free_port();
    Recorder r;
    ASSERT_EQ(r.open(lo(1), port, 0), 0);
    EXPECT_EQ(r.bound_port(), port);
    EXPECT_EQ(r.dest_port(), port);
    Peer peer(lo(2));

    // To the interface address (its own socket) and to another loopback address (the
    // any-address socket): both reach process_packet with the sender's address.
    struct Case
    {
        u32 to;
        size_t len;
        bool delivered;
    };
    // The limit is 2000 bytes: 2000 arrives, 2001 is dropped. The empty datagram is neither
    // delivered nor counted. That makes four deliveries (1, 2000, 1500 and 7 bytes) and two drops.
    const Case cases[] = {
        {lo(1), 1, true},     {lo(1), 2000, true}, {lo(1), 2001, false}, {lo(3), 1500, true},
        {lo(3), 4000, false}, {lo(1), 0, false},   {lo(1), 7, true},
    };
    size_t expect = 0;
    int dropped = 0;
    u8 fill = 1;
    for (const Case& c : cases)
    {
        // fill goes up for each case, delivered or not, so the byte value identifies the case
        // later.
        ASSERT_TRUE(peer.send_to(c.to, port, c.len, fill++));
        if (c.delivered)
            expect++;
        else if (c.len > 0)
            dropped++;
    }
    ASSERT_TRUE(r.wait_for(expect));
    // A too long datagram may be read after the last good one, because it can sit in the other
    // socket. This waits up to 300 x 10 ms for the count.
    for (int i = 0; i < 300 && r.rx_dropped() < dropped; i++)
        usleep(10000);
    EXPECT_FALSE(r.wait_for(expect + 1, 100));
    // the two sockets are read in turn, so order by the fill byte
    auto got = r.snapshot();
    ASSERT_EQ(got.size(), expect);
    // Reading data[0] is valid, since no empty datagram is among the expected deliveries.
    std::sort(got.begin(), got.end(),
              [](const Recorder::Got& a, const Recorder::Got& b) { return a.data[0] < b.data[0]; });
    fill = 1;
    size_t k = 0;
    for (const Case& c : cases)
    {
        // Must advance before the continue, or the fill bytes would fall out of step with those
        // sent.
        u8 f = fill++;
        if (!c.delivered) continue;
        EXPECT_EQ(got[k].data, Bytes(c.len, f)) << "case " << k;
        EXPECT_EQ(got[k].from, lo(2));
        k++;
    }
    EXPECT_EQ(r.rx_dropped(), dropped);
}

TEST(UdpSocket, BroadcastLeavesByTheInterfaceAndIsHeardOnAnyAddress)
{
    u16 port = free_port();
    Recorder r;
    ASSERT_EQ(r.open(lo(1), port, 0), 0);
    tcGVector<unsigned char> d;
    d.resize(3);
    d[0] = 'b', d[1] = 'c', d[2] = '!';
    // The return value is the number of bytes sent. The datagram is also heard by its own sender,
    // which is how the test can check it.
    EXPECT_EQ(r.send_packet(0xFFFFFFFFu, d), 3);
    ASSERT_TRUE(r.wait_for(1));
    auto got = r.snapshot();
    EXPECT_EQ(got[0].data, (Bytes{'b', 'c', '!'}));
    EXPECT_EQ(got[0].from, lo(1)); // sent from the interface address, heard by the any-address socket
}

TEST(UdpSocket, SendBeforeOpenAndSecondOpen)
{
    u16 port = free_port();
    Recorder r;
    tcGVector<unsigned char> d;
    d.resize(4);
    // Sending before open() fails with 0 and must not open anything as a side effect.
    EXPECT_EQ(r.send_packet(lo(1), d), 0);
    EXPECT_FALSE(r.is_open());
    ASSERT_EQ(r.open(lo(1), port, 0), 0);
    // The second open() is refused and leaves the first port in use. The datagram below must
    // arrive once and not twice, so the call may not add another receiver.
    EXPECT_EQ(r.open(lo(1), free_port(), 0), -1);
    EXPECT_EQ(r.bound_port(), port);
    // still one working receiver on the first port
    Peer peer(lo(2));
    ASSERT_TRUE(peer.send_to(lo(1), port, 5, 9));
    ASSERT_TRUE(r.wait_for(1));
    EXPECT_FALSE(r.wait_for(2, 200));
}

TEST(UdpSocket, AbsentAddressFallsBackToAnyAddress)
{
    u16 port = free_port();
    Recorder r;
    // Three attempts with 20 ms between them keep the test short while still giving a measurable 2
    // x 20 = 40 ms.
    r.set_bind_attempts(3, 20);
    auto t0 = std::chrono::steady_clock::now();
    // 192.0.2.1 is a documentation address that no adapter here has; nothing is sent to it.
    ASSERT_EQ(r.open(0xC0000201u, port, 0), 0);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 40); // two waits between three attempts
    Peer peer(lo(2));
    ASSERT_TRUE(peer.send_to(lo(1), port, 3, 4));
    ASSERT_TRUE(r.wait_for(1));
}

TEST(UdpSocket, AnyAddressChoicesOpenAtOnce)
{
    // Both 0 and 0xFFFFFFFF stand for any address.
    for (u32 any : {0u, 0xFFFFFFFFu})
    {
        u16 port = free_port();
        Recorder r;
        // With one second between attempts, a single retry would already break the 500 ms limit
        // below.
        r.set_bind_attempts(10, 1000);
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(r.open(any, port, 0), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
        Peer peer(lo(2));
        ASSERT_TRUE(peer.send_to(lo(4), port, 2, 1));
        EXPECT_TRUE(r.wait_for(1));
    }
}

TEST(UdpSocket, DestroyingAnOpenSocketIsPrompt)
{
    // Created on the heap so that the delete alone can be timed, without an explicit close().
    auto* r = new Recorder();
    ASSERT_EQ(r->open(lo(1), free_port(), 0), 0);
    auto t0 = std::chrono::steady_clock::now();
    delete r;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(3500));
}

TEST(UdpSocket, ReceivesOnDescriptorsAbove1023)
{
    // Every descriptor below 1100 is taken first, so the sockets and the wake handle of open()
    // are numbered past the size of an fd_set.
    rlimit lim;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
    // An ordinary process can't exceed the hard limit, so the test is skipped when that is under
    // 1200. The value leaves about 100 numbers above 1100 for the sockets.
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < 1200) GTEST_SKIP() << "descriptor limit too low";
    rlimit raised = lim;
    if (raised.rlim_cur == RLIM_INFINITY || raised.rlim_cur < 1200) raised.rlim_cur = 1200;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    std::vector<int> fillers;
    for (;;)
    {
        int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        // open() returns the lowest free number, so reaching 1100 means that all below are taken.
        // This one is closed again and the loop ends.
        if (fd >= 1100)
        {
            close(fd);
            break;
        }
        fillers.push_back(fd);
    }
    u16 port = free_port();
    {
        // The inner block closes the sockets before the fillers are released and the old limit
        // returns.
        Recorder r;
        ASSERT_EQ(r.open(lo(5), port, 0), 0);
        // An fd_set holds the numbers 0 to 1023, so waiting with select() could not work for these
        // sockets.
        ASSERT_GE(r.rx_fd(), 1024);
        ASSERT_GE(r.tx_fd(), 1024);
        Peer peer(lo(6));
        ASSERT_TRUE(peer.send_to(lo(5), port, 9, 3));
        ASSERT_TRUE(r.wait_for(1));
        EXPECT_EQ(r.snapshot()[0].from, lo(6));
    }
    for (int fd : fillers)
        close(fd);
    // The limit belongs to the whole process, so it is put back for the tests that follow.
    setrlimit(RLIMIT_NOFILE, &lim);
}
