// TCP client: connection states, reconnection, pace of attempts, sending and its limits.
#include "link_test_util.h"

#include "link/tc_tcp_client.h"

#include "cmn/os/tc_socket.h"
#include "cmn/os/tc_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <netinet/tcp.h>
#include <thread>
#include <time.h>

using namespace linktest;

namespace
{

// A listener on its own loopback address and a client connected to it.
struct ConnectedClient
{
    Listener lis;
    TcpRecorder rec;
    tsTcpCallbacks cb;
    std::unique_ptr<tcQTcpClient> c;
    int peer = -1;

    explicit ConnectedClient(const char* host, int rcvbuf = 0) : lis(host, rcvbuf)
    {
        cb = rec.callbacks();
        c = std::make_unique<tcQTcpClient>(host, lis.port, &cb);
        peer = lis.accept_one(5000);
    }
    ~ConnectedClient()
    {
        c.reset();
        if (peer >= 0) ::close(peer);
    }
    bool up() { return lis.port != 0 && peer >= 0 && rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000); }
};

// CPU time the calling thread has used.
double thread_cpu_secs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

} // namespace

TEST(TcpClient, NoListenerAlternatesAttemptsAtTheirFiveSecondPace)
{
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    // Nothing listens on this address: every connect is refused at once.
    tcQTcpClient c("127.0.41.1", 55905, &cb);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTING, 2, 7000));
    std::vector<StatusEvent> ev;
    {
        std::lock_guard<std::mutex> l(rec.m);
        ev = rec.events;
    }
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[0].code, TCP_STATUS_CONNECTING);
    EXPECT_EQ(ev[1].code, TCP_STATUS_DISCONNECTED);
    EXPECT_EQ(ev[2].code, TCP_STATUS_CONNECTING);
    double gap = ev[2].at - ev[0].at;
    EXPECT_GT(gap, 4.8) << "a refused attempt must wait out its period";
    EXPECT_LT(gap, 5.6);
    EXPECT_EQ(c.send("x", 1), -1);
    std::lock_guard<std::mutex> l(rec.m);
    EXPECT_TRUE(rec.bytes.empty());
}

TEST(TcpClient, DestroyingDuringTheWaitBetweenAttemptsIsPrompt)
{
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    auto c = std::make_unique<tcQTcpClient>("127.0.41.2", 55905, &cb);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 3000));
    Clock::time_point t0 = Clock::now();
    c.reset();
    EXPECT_LT(secs_since(t0), 1.5); // the fault waits out a 3 to 5 s period
    EXPECT_EQ(rec.count(TCP_STATUS_DESTROYED), 1);
    EXPECT_EQ(rec.codes().back(), TCP_STATUS_DESTROYED);
}

TEST(TcpClient, HostTextMustBeAStrictDottedAddress)
{
    Listener lis("127.0.0.1");
    ASSERT_NE(lis.port, 0);
    for (const char* host : {"127.1", "127.0.0.1 ", "0x7f.0.0.1", "localhost", "127.0.0.1.5", ""})
    {
        TcpRecorder rec;
        tsTcpCallbacks cb = rec.callbacks();
        tcQTcpClient c(host, lis.port, &cb);
        EXPECT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 3000)) << host;
        EXPECT_EQ(rec.count(TCP_STATUS_CONNECTED), 0) << host;
    }
}

namespace
{
std::atomic<u32> g_ticks{1000};
u32 fake_ticks()
{
    return g_ticks.load();
}
struct FakeTicks
{
    FakeTicks() { os_set_tick_clock(&fake_ticks); }
    ~FakeTicks() { os_set_tick_clock(nullptr); }
};
} // namespace

// A processor that accepts and closes at once is tried again only when the period since the
// last attempt has passed on the tick clock, however often it drops the connection.
TEST(TcpClient, APeerThatClosesAtOnceIsRetriedAtThePace)
{
    FakeTicks ticks;
    Listener lis("127.0.41.9");
    ASSERT_NE(lis.port, 0);
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    tcQTcpClient c("127.0.41.9", lis.port, &cb);
    for (int round = 1; round <= 3; round++)
    {
        SCOPED_TRACE(round);
        int s = lis.accept_one(3000);
        ASSERT_GE(s, 0);
        ::close(s);
        ASSERT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, round, 3000));
        EXPECT_EQ(lis.accept_one(300), -1); // the clock stands: no new attempt
        g_ticks += TCP_ATTEMPT_MS - 1;
        EXPECT_EQ(lis.accept_one(300), -1);
        EXPECT_EQ(rec.count(TCP_STATUS_CONNECTING), round);
        g_ticks += 1;
    }
}

TEST(TcpClient, TheAnyAddressIsNeverConnectedTo)
{
    // 0.0.0.0 would reach a listener on this computer.
    Listener lis("0.0.0.0");
    ASSERT_NE(lis.port, 0);
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    tcQTcpClient c("0.0.0.0", lis.port, &cb);
    EXPECT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 3000));
    EXPECT_EQ(lis.accept_one(300), -1);
    EXPECT_EQ(rec.count(TCP_STATUS_CONNECTED), 0);
    EXPECT_EQ(c.send("x", 1), -1);
}

TEST(TcpClient, ConnectsReceivesAndReconnectsAfterThePeerCloses)
{
    ConnectedClient cc("127.0.41.3");
    ASSERT_TRUE(cc.up());
    TcpRecorder& rec = cc.rec;
    int s1 = cc.peer;
    EXPECT_EQ(rec.codes(), (std::vector<int>{TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED}));

    std::vector<u8> data(20000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (u8)(i * 7);
    ASSERT_EQ(::send(s1, data.data(), data.size(), MSG_NOSIGNAL), (ssize_t)data.size());
    ASSERT_TRUE(rec.wait_bytes(data.size(), 5000));
    {
        std::lock_guard<std::mutex> l(rec.m);
        EXPECT_EQ(rec.bytes, data);
    }

    ::close(s1);
    cc.peer = -1;
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 5000));
    int s2 = cc.lis.accept_one(7000); // the next attempt keeps to the 5 s pace
    ASSERT_GE(s2, 0);
    cc.peer = s2;
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 2, 5000));
    EXPECT_EQ(rec.codes(),
              (std::vector<int>{TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED, TCP_STATUS_DISCONNECTED,
                                TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED}));
    EXPECT_EQ(cc.c->send("hi", 2), 2);
    EXPECT_EQ(read_bytes(s2, 2, 3000), (std::vector<u8>{'h', 'i'}));
}

TEST(TcpClient, LargeSendToASlowReaderArrivesWholeAndInOrder)
{
    ConnectedClient cc("127.0.41.4", 4096);
    ASSERT_TRUE(cc.up());
    int s = cc.peer;

    std::vector<u8> data(100000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (u8)(i ^ (i >> 8));
    std::vector<u8> got;
    std::thread reader(
        [&]
        {
            u8 buf[1500];
            while (got.size() < data.size())
            {
                pollfd p{s, POLLIN, 0};
                if (poll(&p, 1, 3000) <= 0) break;
                ssize_t k = recv(s, buf, sizeof(buf), 0);
                if (k <= 0) break;
                got.insert(got.end(), buf, buf + k);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    EXPECT_EQ(cc.c->send(data.data(), (int)data.size()), (int)data.size());
    reader.join();
    EXPECT_EQ(got, data);
    EXPECT_EQ(cc.rec.count(TCP_STATUS_DISCONNECTED), 0);
}

TEST(TcpClient, SendToAStalledPeerStopsAtItsLimitAndDropsTheConnection)
{
    FakeTicks ticks;
    ConnectedClient cc("127.0.41.5", 4096);
    ASSERT_TRUE(cc.up());
    cc.c->set_send_limit_ms(400);

    std::vector<u8> data(4 << 20, 0x11); // far more than both socket buffers hold
    Clock::time_point t0 = Clock::now();
    double cpu0 = thread_cpu_secs();
    int n = cc.c->send(data.data(), (int)data.size());
    double cpu = thread_cpu_secs() - cpu0;
    double took = secs_since(t0);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, (int)data.size());
    EXPECT_GE(took, 0.35);
    EXPECT_LT(took, 3.0); // generous: CI runs every test at once under the sanitizers
    EXPECT_LT(cpu, 0.25) << "the send spun instead of waiting for the socket to take more";
    // The cut frame must not stay on the wire: the connection is dropped and made anew.
    EXPECT_TRUE(cc.rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 1000));
    EXPECT_FALSE(cc.c->is_connected());
    g_ticks += TCP_ATTEMPT_MS; // the pace of attempts is not what this measures
    Clock::time_point t1 = Clock::now();
    int s2 = cc.lis.accept_one(7000);
    EXPECT_GE(s2, 0);
    EXPECT_TRUE(cc.rec.wait_count(TCP_STATUS_CONNECTED, 2, 7000));
    // The connection thread's 5-second receive wait ends as soon as the socket is shut down.
    EXPECT_LT(secs_since(t1), 4.0) << "the receive wait outlived the closed connection";
    if (s2 >= 0) ::close(s2);
}

TEST(TcpClient, DestroyWhileConnectedReportsOnlyDestroyed)
{
    ConnectedClient cc("127.0.41.6");
    ASSERT_TRUE(cc.up());
    Clock::time_point t0 = Clock::now();
    cc.c.reset();
    EXPECT_LT(secs_since(t0), 1.5); // the fault waits out a 3 to 5 s period
    EXPECT_EQ(cc.rec.codes(),
              (std::vector<int>{TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED, TCP_STATUS_DESTROYED}));
    // The peer sees the connection end.
    u8 b;
    pollfd p{cc.peer, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 2000), 0);
    EXPECT_LE(recv(cc.peer, &b, 1, 0), 0);
}

TEST(TcpClient, TheProcessorSocketSendsAtOnceAndClosesWithAReset)
{
    ConnectedClient cc("127.0.41.8");
    ASSERT_TRUE(cc.up());
    int fd = cc.c->socket.load();
    ASSERT_GE(fd, 0);
    int nodelay = 0;
    socklen_t l = sizeof(nodelay);
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, &l), 0);
    EXPECT_NE(nodelay, 0) << "a frame handed over in pieces would wait for Nagle's algorithm";
    linger lg{};
    l = sizeof(lg);
    ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, &l), 0);
    EXPECT_NE(lg.l_onoff, 0);
    EXPECT_EQ(lg.l_linger, 0);
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
}

TEST(TcpClient, SendingIntoAResetConnectionRaisesNoSignal)
{
    // The socket layer alone, so that no receive thread notices the reset first.
    Listener lis("127.0.41.9");
    ASSERT_NE(lis.port, 0);
    u32 ip = 0;
    ASSERT_TRUE(sock_parse_ipv4("127.0.41.9", &ip));
    int fd = sock_tcp_create(8192);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(sock_connect_start(fd, ip, lis.port), 0);
    int peer = lis.accept_one(5000);
    ASSERT_GE(peer, 0);
    ASSERT_GT(sock_wait(fd, true, 5000, -1), 0);
    EXPECT_EQ(sock_error(fd), 0);
    linger lg{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof(lg));
    ::close(peer); // a reset
    ASSERT_GT(sock_wait(fd, false, 5000, -1), 0);
    // Without MSG_NOSIGNAL the second of these ends the process with SIGPIPE.
    EXPECT_EQ(sock_send(fd, "abc", 3), -1); // the reset itself
    EXPECT_EQ(sock_send(fd, "abc", 3), -1); // a broken pipe from here on
    sock_close(fd);
}

TEST(TcpClient, NullCallbacksAreSkipped)
{
    Listener lis("127.0.41.7");
    tsTcpCallbacks cb{nullptr, nullptr, nullptr};
    tcQTcpClient c("127.0.41.7", lis.port, &cb);
    int s = lis.accept_one(5000);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::send(s, "abc", 3, MSG_NOSIGNAL), 3);
    for (int i = 0; i < 100 && !c.is_connected(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(c.is_connected());
    ::close(s);
}
