// TCP client: connection states, reconnection, pace of attempts, sending and its limits.
#include "link_test_util.h"

#include "link/tc_tcp_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace linktest;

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
    EXPECT_LT(secs_since(t0), 0.5);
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

TEST(TcpClient, ConnectsReceivesAndReconnectsAfterThePeerCloses)
{
    Listener lis("127.0.41.3");
    ASSERT_NE(lis.port, 0);
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    tcQTcpClient c("127.0.41.3", lis.port, &cb);
    int s1 = lis.accept_one(5000);
    ASSERT_GE(s1, 0);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000));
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
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 5000));
    int s2 = lis.accept_one(5000);
    ASSERT_GE(s2, 0);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 2, 5000));
    EXPECT_EQ(rec.codes(),
              (std::vector<int>{TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED, TCP_STATUS_DISCONNECTED,
                                TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED}));
    EXPECT_EQ(c.send("hi", 2), 2);
    EXPECT_EQ(read_bytes(s2, 2, 3000), (std::vector<u8>{'h', 'i'}));
    ::close(s2);
}

TEST(TcpClient, LargeSendToASlowReaderArrivesWholeAndInOrder)
{
    Listener lis("127.0.41.4", 4096);
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    tcQTcpClient c("127.0.41.4", lis.port, &cb);
    int s = lis.accept_one(5000);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000));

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
    EXPECT_EQ(c.send(data.data(), (int)data.size()), (int)data.size());
    reader.join();
    EXPECT_EQ(got, data);
    EXPECT_EQ(rec.count(TCP_STATUS_DISCONNECTED), 0);
    ::close(s);
}

TEST(TcpClient, SendToAStalledPeerStopsAtItsLimitAndDropsTheConnection)
{
    Listener lis("127.0.41.5", 4096);
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    tcQTcpClient c("127.0.41.5", lis.port, &cb);
    int s = lis.accept_one(5000);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000));
    c.set_send_limit_ms(400);

    std::vector<u8> data(4 << 20, 0x11); // far more than both socket buffers hold
    Clock::time_point t0 = Clock::now();
    int n = c.send(data.data(), (int)data.size());
    double took = secs_since(t0);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, (int)data.size());
    EXPECT_GE(took, 0.35);
    EXPECT_LT(took, 1.5);
    // The cut frame must not stay on the wire: the connection is dropped and made anew.
    EXPECT_TRUE(rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 1000));
    EXPECT_FALSE(c.is_connected());
    int s2 = lis.accept_one(7000);
    EXPECT_GE(s2, 0);
    EXPECT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 2, 7000));
    ::close(s);
    if (s2 >= 0) ::close(s2);
}

TEST(TcpClient, DestroyWhileConnectedReportsOnlyDestroyed)
{
    Listener lis("127.0.41.6");
    TcpRecorder rec;
    tsTcpCallbacks cb = rec.callbacks();
    auto c = std::make_unique<tcQTcpClient>("127.0.41.6", lis.port, &cb);
    int s = lis.accept_one(5000);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(rec.wait_count(TCP_STATUS_CONNECTED, 1, 5000));
    Clock::time_point t0 = Clock::now();
    c.reset();
    EXPECT_LT(secs_since(t0), 0.5);
    EXPECT_EQ(rec.codes(),
              (std::vector<int>{TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED, TCP_STATUS_DESTROYED}));
    // The peer sees the connection end.
    u8 b;
    pollfd p{s, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 2000), 0);
    EXPECT_LE(recv(s, &b, 1, 0), 0);
    ::close(s);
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
