// Meter receiver: acceptance by magic, kind and sequence; UDP sizes; port choice; teardown.
#include "link/tc_meter_iface.h"

#include "link_test_util.h"

#include "cmn/os/tc_socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace linktest;

namespace
{

std::vector<u8> block(u8 seq, u8 fill, u8 kind = 1, const char* magic = METER_MAGIC)
{
    std::vector<u8> b(METER_MSG_LEN, fill);
    memcpy(b.data(), magic, 16);
    b[16] = kind;
    b[17] = seq;
    return b;
}

// Counts accepted blocks through the receiver's callback.
struct Accepts
{
    std::mutex m;
    std::condition_variable cv;
    std::atomic<int> n{0};
    static void cb(void* arg)
    {
        Accepts* a = static_cast<Accepts*>(arg);
        std::lock_guard<std::mutex> l(a->m);
        a->n++;
        a->cv.notify_all();
    }
    bool wait(int k, int timeout_ms)
    {
        return wait_until(m, cv, timeout_ms, [&] { return n >= k; });
    }
};

} // namespace

TEST(MeterIface, AcceptsOnlyBlocksOfTheCurrentRequest)
{
    Accepts acc;
    METERIFACE m(&acc, &Accepts::cb, 61200);
    m.seq = 7;
    struct Row
    {
        const char* what;
        std::vector<u8> b;
        bool accepted;
    };
    std::vector<Row> rows = {
        {"valid", block(7, 1), true},
        {"wrong magic", block(7, 2, 1, "LQ52___METERMSG-"), false},
        {"kind 2", block(7, 3, 2), false},
        {"stale sequence", block(6, 4), false},
    };
    for (const Row& r : rows)
    {
        int before = acc.n;
        m.process_datagram(r.b.data());
        EXPECT_EQ(acc.n - before, r.accepted ? 1 : 0) << r.what;
    }
    tsMeterMsg out;
    ASSERT_EQ(m.get_block(&out), 0);
    EXPECT_EQ(out.data[0], 1);
    EXPECT_EQ(m.get_block(&out), -1);

    // The sequence moves on: a late block of the old request is refused.
    m.seq = 8;
    m.process_datagram(block(7, 5).data());
    EXPECT_EQ(m.get_block(&out), -1);
    // Two blocks before one fetch: the newest is handed out, once.
    m.process_datagram(block(8, 6).data());
    m.process_datagram(block(8, 7).data());
    ASSERT_EQ(m.get_block(&out), 0);
    EXPECT_EQ(out.data[0], 7);
    EXPECT_EQ(m.get_block(&out), -1);
    m.close();
}

TEST(MeterIface, OnlyWhole616ByteDatagramsCount)
{
    Accepts acc;
    METERIFACE m(&acc, &Accepts::cb, 61210);
    ASSERT_GE(m.socket, 0);
    m.seq = 3;
    m.set_source(0x7F000001);
    int tx = sock_udp_bind(0x7F000001, 0);
    ASSERT_GE(tx, 0);
    std::vector<u8> b = block(3, 0x21);
    std::vector<u8> longer = b;
    longer.resize(617, 0x22);
    std::vector<u8> huge = b;
    huge.resize(2000, 0x23);
    // A cut or padded copy of a good block is still not a block.
    ASSERT_EQ(sock_send_datagram(tx, b.data(), 615, 0x7F000001, m.port), 615);
    ASSERT_EQ(sock_send_datagram(tx, longer.data(), 617, 0x7F000001, m.port), 617);
    ASSERT_EQ(sock_send_datagram(tx, huge.data(), 2000, 0x7F000001, m.port), 2000);
    std::vector<u8> good = block(3, 0x44);
    ASSERT_EQ(sock_send_datagram(tx, good.data(), 616, 0x7F000001, m.port), 616);
    ASSERT_TRUE(acc.wait(1, 3000));
    tsMeterMsg out;
    ASSERT_EQ(m.get_block(&out), 0);
    EXPECT_EQ(out.data[0], 0x44);
    EXPECT_EQ(acc.n, 1);
    sock_close(tx);
    m.close();
}

TEST(MeterIface, TakesTheNextPortWhenOneIsTaken)
{
    int blocker = sock_udp_bind(0, 61220);
    ASSERT_GE(blocker, 0);
    METERIFACE m(nullptr, nullptr, 61220);
    EXPECT_EQ(m.port, 61221);
    EXPECT_NE(m.thread, nullptr);
    m.close();
    sock_close(blocker);

    METERIFACE d(nullptr, nullptr);
    EXPECT_GE(d.port, METER_UDP_PORT);
    EXPECT_LE(d.port, METER_UDP_PORT + METER_BIND_ATTEMPTS);
    d.close();
}

TEST(MeterIface, WithoutAnyFreePortStillTakesTcpBlocks)
{
    std::vector<int> blockers;
    for (int i = 0; i < 10; i++)
    {
        blockers.push_back(sock_udp_bind(0, (u16)(61230 + i)));
        ASSERT_GE(blockers.back(), 0);
    }
    METERIFACE m(nullptr, nullptr, 61230);
    EXPECT_EQ(m.port, 61240);
    EXPECT_EQ(m.thread, nullptr);
    EXPECT_EQ(m.socket, -1);
    m.process_datagram(block(0, 9).data());
    tsMeterMsg out;
    EXPECT_EQ(m.get_block(&out), 0);
    m.close();
    for (int fd : blockers)
        sock_close(fd);
}

TEST(MeterIface, CloseWhileWaitingIsPromptAndTheDestructorClosesToo)
{
    METERIFACE* m = new METERIFACE(nullptr, nullptr, 61250);
    ASSERT_NE(m->thread, nullptr);
    Clock::time_point t0 = Clock::now();
    m->close();
    EXPECT_LT(secs_since(t0), 1.5); // the fault waits out a 3 to 5 s period
    EXPECT_EQ(m->thread, nullptr);
    EXPECT_EQ(m->socket, -1);
    delete m;
    // Deleting without close joins the thread as well (ASan/LSan would report otherwise).
    delete new METERIFACE(nullptr, nullptr, 61260);
}

// UDP blocks count only from the processor the program is connected to; off line, from nobody.
// Blocks over the connection itself are not the socket's to judge.
TEST(MeterIface, UdpBlocksOnlyFromTheConnectedProcessor)
{
    Accepts acc;
    METERIFACE m(&acc, &Accepts::cb, 61220);
    ASSERT_GE(m.socket, 0);
    m.seq = 5;
    int proc = sock_udp_bind(0x7F002B01, 0), other = sock_udp_bind(0x7F002B02, 0);
    ASSERT_GE(proc, 0);
    ASSERT_GE(other, 0);
    struct Step
    {
        const char* what;
        u32 source; // what the link has set
        int from;   // sending socket
        u8 fill;
        bool accepted;
    };
    const Step steps[] = {
        {"off line", 0, proc, 1, false},
        {"another sender", 0x7F002B01, other, 2, false},
        {"the processor", 0x7F002B01, proc, 3, true},
        {"after the connection went", 0, proc, 4, false},
    };
    int accepted = 0, dropped = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        m.source = s.source;
        std::vector<u8> b = block(5, s.fill);
        ASSERT_EQ(sock_send_datagram(s.from, b.data(), 616, 0x7F000001, m.port), 616);
        (s.accepted ? accepted : dropped)++;
        // Every block is either accepted or counted as foreign: wait, bounded, until this one is.
        Clock::time_point t0 = Clock::now();
        while (acc.n + m.foreign.load() < accepted + dropped && secs_since(t0) < 3.0)
            std::this_thread::yield();
        ASSERT_EQ(acc.n + m.foreign.load(), accepted + dropped);
        EXPECT_EQ(acc.n, accepted);
    }
    tsMeterMsg out;
    ASSERT_EQ(m.get_block(&out), 0);
    EXPECT_EQ(out.data[0], 3);
    int total = accepted;
    m.source = 0;
    m.process_datagram(block(5, 9).data()); // the connection's own blocks
    EXPECT_EQ(acc.n, total + 1);
    // A connection that is not the current one leaves the source alone.
    m.set_source(0x7F002B01);
    m.clear_source(0x7F002B02);
    EXPECT_EQ(m.source.load(), 0x7F002B01u);
    m.clear_source(0x7F002B01);
    EXPECT_EQ(m.source.load(), 0u);
    sock_close(proc);
    sock_close(other);
}
