// The locator device cache: its decision table, its signals and their delivery to the GUI thread.
#include "cmn/util/tc_ini_file.h"
#include "link/tc_kp_locator_client.h"
#include "link/tc_link_env.h"
#include "locator_test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace IddOrvnLocator;
using loctest::lo;

namespace
{

// Drives the device cache through recv_dev_info and recv_dev_del, and compares both the signals it
// emits and the list it holds afterwards. Records are found by sender address and crc together,
// and short strings built from that pair serve as the expected values. Signals logs each emission
// through a context object on the test's thread, so an emission from that thread is logged at
// once, while one from another thread waits for the event loop. Later tests add a real socket, the
// configured network address, the size bounds and the shutdown of the shared instance.
tsDevInfo named(const char* n)
{
    tsDevInfo r;
    r.set_text(TEXT_NAME, n);
    return r;
}

// Records every signal as text, in order.
class Signals
{
public:
    explicit Signals(tcKpLocatorClient* c)
    {
        QObject::connect(c, &tcKpLocatorClient::sig_add_dev_info, &ctx,
                         [this](quint32 ip, quint32 crc) { log.push_back(fmt("add", ip, crc)); });
        QObject::connect(c, &tcKpLocatorClient::sig_del_dev_info, &ctx,
                         [this](quint32 ip, quint32 crc) { log.push_back(fmt("del", ip, crc)); });
        // Old and new crc are joined by '>': crc 4 replaced by 100 at an address ending in 2 reads
        // "rep 2 4>100".
        QObject::connect(c, &tcKpLocatorClient::sig_rep_dev_info, &ctx,
                         [this](quint32 ip, quint32 o, quint32 n)
                         { log.push_back(fmt("rep", ip, o) + ">" + std::to_string(n)); });
    }
    // Only the low byte of the address is kept, so 0x0A000005 prints as 5. Addresses used within
    // one test must differ in that byte to be told apart.
    static std::string fmt(const char* k, u32 ip, u32 crc)
    {
        return std::string(k) + " " + std::to_string(ip & 0xFF) + " " + std::to_string(crc);
    }
    // Empties the log as it hands it over, so each call covers just the signals since the previous
    // one.
    std::vector<std::string> take()
    {
        std::vector<std::string> r;
        r.swap(log);
        return r;
    }
    // Receiver of the three connections. Its thread decides how signals are delivered, and its
    // destruction cuts the connections, so a cache that outlives this object cannot call into it.
    QObject ctx;
    std::vector<std::string> log;
};

// Keeps the cache's own order, so a comparison also checks position. That is what tells a
// replacement in place from a removal followed by an append.
std::vector<std::string> contents(tcKpLocatorClient& c)
{
    std::vector<std::string> r;
    for (const tsDevAddrPair& p : c.get_dev_infos())
        r.push_back(std::to_string(p.ip & 0xFF) + " " + std::to_string(p.crc));
    return r;
}

// Must give the same layout as contents(), since the two are compared as strings.
std::string pair(u32 ip, u32 crc)
{
    return std::to_string(ip & 0xFF) + " " + std::to_string(crc);
}

} // namespace

TEST(LocatorCache, DecisionTable)
{
    const tsDevInfo a = named("a"), a2 = named("a2"), x = named("x"), y = named("y");
    // The expected rows use computed crcs instead of literals. The cases need these four to
    // differ, which is why the names do.
    const u32 A = a.get_crc(), A2 = a2.get_crc(), X = x.get_crc(), Y = y.get_crc();

    struct Step
    {
        enum Kind
        {
            Info,
            Del
        } kind;
        u32 ip;
        // Dereferenced for Info steps, so it must be set there; Del steps leave it null.
        const tsDevInfo* info; // Info
        // Zero means no crc: an Info step then replaces nothing, and a Del step removes nothing.
        u32 crc;               // old crc (Info) or withdrawn crc (Del)
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> sigs;
        std::vector<std::string> list;
    };
    // In the replacement case the list is X, A, Y when a2 arrives naming A as its old crc. A2
    // takes the middle place, giving X, A2, Y and a single "rep". When A and A2 are both held
    // already there is nothing to overwrite, so A goes with a "del" alone. The old crc counts only
    // within the sender's own address: a2 from lo(4) naming A is an add, and A stays under lo(2)
    // and lo(3).
    const std::vector<Case> cases = {
        {"repeated announcement changes nothing",
         {{Step::Info, lo(2), &a, 0}, {Step::Info, lo(2), &a, 0}},
         {Signals::fmt("add", lo(2), A)},
         {pair(lo(2), A)}},
        {"replacement overwrites in place",
         {{Step::Info, lo(2), &x, 0},
          {Step::Info, lo(2), &a, 0},
          {Step::Info, lo(2), &y, 0},
          {Step::Info, lo(2), &a2, A}},
         {Signals::fmt("add", lo(2), X), Signals::fmt("add", lo(2), A), Signals::fmt("add", lo(2), Y),
          Signals::fmt("rep", lo(2), A) + ">" + std::to_string(A2)},
         {pair(lo(2), X), pair(lo(2), A2), pair(lo(2), Y)}},
        {"previous crc that nobody holds adds",
         {{Step::Info, lo(3), &a2, A}},
         {Signals::fmt("add", lo(3), A2)},
         {pair(lo(3), A2)}},
        {"old and new both cached drops the old",
         {{Step::Info, lo(2), &a, 0}, {Step::Info, lo(2), &a2, 0}, {Step::Info, lo(2), &a2, A}},
         {Signals::fmt("add", lo(2), A), Signals::fmt("add", lo(2), A2), Signals::fmt("del", lo(2), A)},
         {pair(lo(2), A2)}},
        {"only the new one cached changes nothing",
         {{Step::Info, lo(2), &a2, 0}, {Step::Info, lo(2), &a2, A}},
         {Signals::fmt("add", lo(2), A2)},
         {pair(lo(2), A2)}},
        {"same record from two addresses, and a move keeps the old one",
         {{Step::Info, lo(2), &a, 0}, {Step::Info, lo(3), &a, 0}, {Step::Info, lo(4), &a2, A}},
         {Signals::fmt("add", lo(2), A), Signals::fmt("add", lo(3), A), Signals::fmt("add", lo(4), A2)},
         {pair(lo(2), A), pair(lo(3), A), pair(lo(4), A2)}},
        {"withdrawals of unknown pairs or without crc do nothing",
         {{Step::Info, lo(2), &a, 0},
          {Step::Del, lo(3), nullptr, A},
          {Step::Del, lo(2), nullptr, 0},
          {Step::Del, lo(2), nullptr, A2}},
         {Signals::fmt("add", lo(2), A)},
         {pair(lo(2), A)}},
        {"withdrawal removes",
         {{Step::Info, lo(2), &a, 0}, {Step::Info, lo(2), &x, 0}, {Step::Del, lo(2), nullptr, A}},
         {Signals::fmt("add", lo(2), A), Signals::fmt("add", lo(2), X), Signals::fmt("del", lo(2), A)},
         {pair(lo(2), X)}},
        {"a record naming itself as replaced is a plain announcement",
         {{Step::Info, lo(2), &a, A}, {Step::Info, lo(2), &a, A}},
         {Signals::fmt("add", lo(2), A)},
         {pair(lo(2), A)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new cache for each case keeps records of one row from changing the outcome of the
        // next.
        tcKpLocatorClient cache;
        Signals sig(&cache);
        for (const Step& s : c.steps)
            if (s.kind == Step::Info)
                cache.recv_dev_info(s.ip, *s.info, s.crc);
            else
                cache.recv_dev_del(s.ip, s.crc);
        // No event processing is needed first, because the steps ran on this thread and their
        // slots were called directly.
        EXPECT_EQ(sig.take(), c.sigs);
        EXPECT_EQ(contents(cache), c.list);
    }
}

TEST(LocatorCache, RecordsAreCopiesAndMissingPairsAreCleared)
{
    tcKpLocatorClient cache;
    EXPECT_TRUE(cache.get_dev_infos().isEmpty());
    u32 crc = 0;
    {
        tsDevInfo r = named("dev");
        r.add_detail("k", "v");
        // Read after the last change to the record, because this value is the key for the lookup
        // below.
        crc = r.get_crc();
        cache.recv_dev_info(lo(2), r, 0);
    } // the caller's record is gone; the cache holds its own copy
    tsDevInfo got = cache.get_dev_info(lo(2), crc);
    EXPECT_TRUE(got.get_text(TEXT_NAME) == "dev");
    ASSERT_EQ(got.details.size, 1);
    EXPECT_TRUE(got.details[0].value == "v");

    // The crc is one the cache holds, but under lo(2), so this shows that a lookup must match the
    // address as well.
    tsDevInfo none = cache.get_dev_info(lo(3), got.get_crc());
    // A miss comes back as a default-constructed record, so it is recognised by comparing with a
    // fresh tsDevInfo.
    EXPECT_EQ(none.get_crc(), tsDevInfo().get_crc());
    EXPECT_FALSE(none.texts[TEXT_NAME].valid);
}

TEST(LocatorCache, ClearAllSignalsEachRecordInOrder)
{
    tcKpLocatorClient cache;
    Signals sig(&cache);
    // Clearing an empty cache must emit nothing.
    cache.clear_all();
    EXPECT_TRUE(sig.take().empty());

    const tsDevInfo a = named("a"), b = named("b");
    // The higher address goes in first, so the expected order below can only be order of arrival,
    // not order by address.
    cache.recv_dev_info(lo(5), a, 0);
    cache.recv_dev_info(lo(2), b, 0);
    sig.take();
    // a slot that runs at once may read the record it is told about (the lock is recursive)
    std::vector<std::string> seen;
    QObject ctx;
    QObject::connect(&cache, &tcKpLocatorClient::sig_del_dev_info, &ctx,
                     [&](quint32 ip, quint32 crc)
                     { seen.push_back(cache.get_dev_info(ip, crc).get_text(TEXT_NAME).buf); });
    // The slot runs inside this call and looks up the name, so each record must still be held
    // while its "del" is emitted. Removing it first would leave no name to read.
    cache.clear_all();
    EXPECT_EQ(sig.take(), (std::vector<std::string>{Signals::fmt("del", lo(5), a.get_crc()),
                                                    Signals::fmt("del", lo(2), b.get_crc())}));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(cache.get_dev_infos().isEmpty());
}

TEST(LocatorCache, SignalsFromTheReceiveThreadArriveOnTheGuiThread)
{
    tcKpLocatorClient cache;
    QThread* gui = QThread::currentThread();
    std::vector<QThread*> where;
    // Lives on the test's thread, which makes Qt queue signals that are emitted from another
    // thread.
    QObject ctx;
    QObject::connect(&cache, &tcKpLocatorClient::sig_add_dev_info, &ctx,
                     [&](quint32, quint32) { where.push_back(QThread::currentThread()); });
    std::thread rx([&] { cache.recv_dev_info(lo(2), named("t"), 0); });
    // Joining first makes sure the signal has been emitted, so an empty list afterwards means it
    // is queued and not merely late.
    rx.join();
    EXPECT_TRUE(where.empty()); // queued, not run on the sender's thread
    ASSERT_TRUE(loctest::wait_until([&] { return !where.empty(); }, 3000));
    EXPECT_EQ(where[0], gui);
}

TEST(LocatorCache, AnnouncementsOverTheSocket)
{
    u16 port = loctest::free_udp_port();
    tcKpLocatorClient cache;
    Signals sig(&cache);
    cache.start_on(lo(1), port);
    loctest::RawPeer device(lo(8), port);
    loctest::RawPeer listener(0xFFFFFFFFu, port);
    ASSERT_TRUE(device.ok && listener.ok);

    EXPECT_TRUE(cache.ping(nullptr));
    std::vector<u8> q;
    ASSERT_TRUE(listener.recv(&q, nullptr, 3000));
    // Byte 8 of the datagram holds the message type.
    EXPECT_EQ(q[8], LOC_MSG_QUERY);

    tsDevInfo r = named("answer");
    tcGVector<unsigned char> payload, dgram;
    r.encode(payload);
    build_msg(dgram, LOC_MSG_DEV_INFO, payload);
    ASSERT_TRUE(device.send_to(0xFFFFFFFFu, port, loctest::bytes_of(dgram)));
    ASSERT_TRUE(loctest::wait_until([&] { return !sig.log.empty(); }, 3000));
    // The record is filed under lo(8), the address the datagram was sent from.
    EXPECT_EQ(sig.take(), std::vector<std::string>{Signals::fmt("add", lo(8), r.get_crc())});
    EXPECT_TRUE(cache.get_dev_info(lo(8), r.get_crc()).get_text(TEXT_NAME) == "answer");
}

TEST(LocatorCache, NicAddressFromTheProgramIni)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray path = (dir.path() + "/kx48pro.ini").toUtf8();
    tcAppIni ini(path.constData(), INI_MODE_XML);
    // The global points at a local object, so it has to be reset before ini goes out of scope.
    g_app_ini = &ini;
    struct Case
    {
        const char* text; // null: key absent
        u32 addr;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"127.0.0.1", 0x7F000001u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"300.1.1.1", 0},
        {"10.1", 0},
        {"eth0", 0},
        {"192.168.001.2", 0},
    };
    for (const Case& c : cases)
    {
        if (c.text) ini.set_string("NETWORK", "nic_addr", c.text);
        EXPECT_EQ(tcKpLocatorClient::nic_address(), c.addr) << (c.text ? c.text : "(absent)");
    }
    ini.dirty = false;
    g_app_ini = nullptr;
    // Without any ini object the answer is 0 too, the same as for an absent key.
    EXPECT_EQ(tcKpLocatorClient::nic_address(), 0u);
}

namespace
{
// Sets the crc without any content to match, so that the bounds tests can simply number their
// records.
tsDevInfo with_crc(u32 crc)
{
    tsDevInfo r;
    r.crc = crc; // the cache keys on the record's CRC as received
    return r;
}
} // namespace

// The oldest records give way: first within one sender, then across all of them. Each one that
// goes is reported as a withdrawal before the record that pushed it out is added.
TEST(LocatorCache, BoundedPerSenderAndInTotal)
{
    const int per = tcKpLocatorClient::MAX_PER_SENDER, total = tcKpLocatorClient::MAX_RECORDS;
    {
        tcKpLocatorClient cache;
        Signals sig(&cache);
        // Sends three more records than one sender may hold. Record per + 1 pushes out record 1,
        // per + 2 pushes out 2 and per + 3 pushes out 3, which leaves 4 to per + 3.
        for (int i = 1; i <= per + 3; i++)
            cache.recv_dev_info(lo(2), with_crc(u32(i)), 0);
        cache.recv_dev_info(lo(3), with_crc(1), 0); // another sender keeps its own room
        QCoreApplication::processEvents();
        std::vector<std::string> want_list, want_sigs;
        for (int i = 1; i <= per + 3; i++)
        {
            // The "del" is expected before the "add", since room is made before the new record
            // goes in.
            if (i > per) want_sigs.push_back(Signals::fmt("del", lo(2), u32(i - per)));
            want_sigs.push_back(Signals::fmt("add", lo(2), u32(i)));
            if (i > 3) want_list.push_back(pair(lo(2), u32(i)));
        }
        want_sigs.push_back(Signals::fmt("add", lo(3), 1));
        want_list.push_back(pair(lo(3), 1));
        EXPECT_EQ(sig.take(), want_sigs);
        EXPECT_EQ(contents(cache), want_list);
        // A replacement keeps its sender's age order: record 4 is still the oldest of lo(2).
        cache.recv_dev_info(lo(2), with_crc(100), 4);
        // Record 100 took over the place of record 4 at the front, so this addition to a full
        // sender pushes out 100, although it arrived last.
        cache.recv_dev_info(lo(2), with_crc(200), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(sig.take(), (std::vector<std::string>{Signals::fmt("rep", lo(2), 4) + ">100",
                                                        Signals::fmt("del", lo(2), 100),
                                                        Signals::fmt("add", lo(2), 200)}));
        // lo(2) is still full, and the one record of lo(3) was not touched.
        EXPECT_EQ(cache.count(), per + 1);
        EXPECT_EQ(cache.get_dev_info(lo(2), 100).get_crc(), tsDevInfo().get_crc()); // gone, oldest
    }
    {
        tcKpLocatorClient cache;
        // Each record comes from an address of its own, so only the total bound can act. The first
        // five, 0x0A000000 to 0x0A000004, give way, and the list starts at 0x0A000005. The shared
        // crc 7 shows that equal crcs from different senders stay separate records.
        for (int i = 0; i < total + 5; i++)
            cache.recv_dev_info(0x0A000000u + u32(i), with_crc(7), 0);
        EXPECT_EQ(cache.count(), total);
        QVector<tsDevAddrPair> pairs = cache.get_dev_infos();
        EXPECT_EQ(pairs.first().ip, 0x0A000005u);
        EXPECT_EQ(pairs.last().ip, 0x0A000000u + u32(total + 4));
    }
}

// A sender streaming new records leaves the cache at its bounds, with its bookkeeping exact.
TEST(LocatorCache, AFloodOfRecordsStaysWithinTheBounds)
{
    tsDevInfo r = named("flood");
    tcKpLocatorClient cache;
    for (u32 i = 1; i <= 3000; i++)
    {
        r.crc = i;
        // Two of every three records come from lo(9), 2000 in all, and the other 1000 each from a
        // new address, so crowding by one sender and by many is mixed.
        cache.recv_dev_info(i % 3 ? lo(9) : 0x0A000000u + i, r, 0);
    }
    EXPECT_EQ(cache.count(), int(tcKpLocatorClient::MAX_RECORDS));
    // 3000 is divisible by 3 and went to its own address, so 2999 is the newest record of lo(9)
    // and must have survived.
    EXPECT_EQ(cache.get_dev_info(lo(9), 3000 - 1).get_crc(), 3000u - 1);
    cache.clear_all();
    EXPECT_EQ(cache.count(), 0);
    cache.recv_dev_info(lo(9), r, 0); // the bounds' bookkeeping went with the records
    EXPECT_EQ(cache.count(), 1);
}

// The shell stops the instance's receive thread at shutdown, whether or not it was made.
TEST(LocatorCache, ShutdownStopsTheInstanceClient)
{
    // This relies on no earlier test in the process having called instance(); those above use
    // local clients or the static nic_address().
    tcKpLocatorClient::shutdown(); // never made: nothing to do
    tcKpLocatorClient* c = tcKpLocatorClient::instance();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->client(), nullptr);
    tcKpLocatorClient::shutdown();
    EXPECT_EQ(c->client(), nullptr); // deleted, which joins its thread
    tcKpLocatorClient::shutdown();
    // Shutdown removes the client but keeps the instance, so pointers to it stay valid.
    EXPECT_EQ(tcKpLocatorClient::instance(), c);
    EXPECT_TRUE(c->ping(nullptr)); // no client: nothing sent, nothing fails
}
