// End to end over loopback: the cache finds two simulated devices, renames, readdresses and
// reboots one by its record CRC, and sees another withdraw.
#include "kx_sim.h"
#include "link/tc_kp_locator_client.h"
#include "locator_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace IddOrvnLocator;
using loctest::lo;

namespace
{

struct Event
{
    std::string kind;
    u32 ip;
    u32 crc;
    u32 new_crc;
};

class LocatorSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = loctest::free_udp_port();
        // With ctx as the context object the lambdas run in the test's thread, so events needs no
        // lock. The connections are made before the cache starts, so no signal can be missed.
        QObject::connect(&cache, &tcKpLocatorClient::sig_add_dev_info, &ctx,
                         [this](quint32 ip, quint32 crc) {
                             events.push_back({"add", ip, crc, 0});
                         });
        QObject::connect(&cache, &tcKpLocatorClient::sig_del_dev_info, &ctx,
                         [this](quint32 ip, quint32 crc) {
                             events.push_back({"del", ip, crc, 0});
                         });
        QObject::connect(&cache, &tcKpLocatorClient::sig_rep_dev_info, &ctx,
                         [this](quint32 ip, quint32 o, quint32 n) {
                             events.push_back({"rep", ip, o, n});
                         });
        // nic_addr 127.0.0.1: queries and set requests leave by loopback only
        cache.start_on(lo(1), port);
        // Both devices are created before either is started. TearDown runs even when an assertion
        // in SetUp fails, and it uses both pointers.
        dev_a = device("127.0.0.2", "KX48 A", 0xA0);
        dev_b = device("127.0.0.3", "KX48 B", 0xB0);
        ASSERT_TRUE(dev_a->start());
        ASSERT_TRUE(dev_b->start());
    }
    void TearDown() override
    {
        dev_a->stop();
        dev_b->stop();
    }

    // The address is used twice, for the socket configuration and as address 0 of the record, so a
    // device announces the address it answers from. Name, address and last MAC byte differ between
    // the two devices, which gives their records different content.
    std::unique_ptr<kxsim::LocatorDevice> device(const char* addr, const char* name, u8 mac_last)
    {
        kxsim::LocatorConfig cfg;
        cfg.address = addr;
        cfg.port = port;
        kxsim::DevRecord rec;
        const u8 mac[6] = {0x00, 0x50, 0xC2, 0x11, 0x22, mac_last};
        rec.set_mac(mac);
        rec.set_text(1, name);
        rec.set_text(5, "KX48 AM");
        rec.set_addr(0, kxsim::parse_ipv4(addr));
        rec.set_addr(1, 0xFF000000u);
        return std::unique_ptr<kxsim::LocatorDevice>(new kxsim::LocatorDevice(cfg, rec));
    }

    // This waits for at least n events, so more may follow later. The event loop runs during the
    // wait, and queued signals are delivered there.
    bool wait_events(size_t n)
    {
        return loctest::wait_until([&] { return events.size() >= n; }, 5000);
    }
    // The pointer leads into events and is dead after the next clear or growth of the vector. Copy
    // what is needed first. The result is null when nothing matches.
    const Event* find(const std::string& kind, u32 ip) const
    {
        for (const Event& e : events)
            if (e.kind == kind && e.ip == ip) return &e;
        return nullptr;
    }

    u16 port = 0;
    tcKpLocatorClient cache;
    QObject ctx;
    std::vector<Event> events;
    std::unique_ptr<kxsim::LocatorDevice> dev_a, dev_b;
};

} // namespace

TEST_F(LocatorSim, FindRenameWithdraw)
{
    ASSERT_TRUE(cache.ping(nullptr));
    ASSERT_TRUE(wait_events(2));
    const Event* a = find("add", lo(2));
    const Event* b = find("add", lo(3));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->crc, dev_a->crc()); // the device's CRC and ours agree
    EXPECT_EQ(b->crc, dev_b->crc());
    tsDevInfo got = cache.get_dev_info(lo(2), a->crc);
    EXPECT_TRUE(got.get_text(TEXT_NAME) == "KX48 A");
    EXPECT_EQ(got.get_mac()[5], 0xA0);
    EXPECT_EQ(got.get_address(ADDR_NETMASK), 0xFF000000u);
    // Copied by value because events.clear() below invalidates a and b.
    const u32 crc_a = a->crc, crc_b = b->crc;
    auto index_of = [&](u32 ip)
    {
        QVector<tsDevAddrPair> pairs = cache.get_dev_infos();
        for (int i = 0; i < pairs.size(); i++)
            if (pairs[i].ip == ip) return i;
        return -1;
    };
    const int place_a = index_of(lo(2)); // the devices answer in either order

    // rename A by its CRC; B hears the request too and leaves it alone
    tsDevInfo fields;
    fields.set_text(TEXT_NAME, "Studio 1");
    // Without clearing, the two earlier "add" events would satisfy wait_events(1) at once.
    events.clear();
    ASSERT_TRUE(cache.set_dev_info(lo(2), crc_a, fields));
    ASSERT_TRUE(wait_events(1));
    // B must have received the request before its applied count means anything; a 0 read earlier
    // would prove nothing.
    ASSERT_TRUE(dev_b->wait_for_set_requests(1, 3000));
    EXPECT_EQ(dev_b->set_requests_applied(), 0);
    ASSERT_EQ(events[0].kind, "rep");
    EXPECT_EQ(events[0].ip, lo(2));
    EXPECT_EQ(events[0].crc, crc_a);
    EXPECT_EQ(events[0].new_crc, dev_a->crc());
    // The changed record is found under its new CRC, at the same address.
    EXPECT_TRUE(cache.get_dev_info(lo(2), dev_a->crc()).get_text(TEXT_NAME) == "Studio 1");
    EXPECT_EQ(cache.get_dev_infos().size(), 2);
    EXPECT_EQ(index_of(lo(2)), place_a); // replaced in place

    // B withdraws
    events.clear();
    ASSERT_TRUE(dev_b->withdraw());
    ASSERT_TRUE(wait_events(1));
    EXPECT_EQ(events[0].kind, "del");
    EXPECT_EQ(events[0].crc, crc_b);
    EXPECT_EQ(cache.get_dev_infos().size(), 1);
    EXPECT_EQ(dev_a->malformed() + dev_b->malformed(), 0);
    EXPECT_EQ(cache.client()->dropped(), 0);
}

TEST_F(LocatorSim, ReaddressAndReboot)
{
    ASSERT_TRUE(cache.ping(nullptr));
    ASSERT_TRUE(wait_events(2));
    // The CRC is taken now, since the event it comes from is cleared before the request.
    const u32 crc_b = find("add", lo(3))->crc;

    // a new address: the device moves and announces from there with its previous CRC; that CRC
    // was cached under the old address, so the new record stands beside the old one
    tsDevInfo fields;
    u32 addr = 0;
    ASSERT_TRUE(parse_dotted_quad("127.0.0.4", &addr));
    fields.set_address(ADDR_IP, addr);
    events.clear();
    ASSERT_TRUE(cache.set_dev_info(lo(3), crc_b, fields));
    ASSERT_TRUE(wait_events(1));
    EXPECT_EQ(events[0].kind, "add");
    EXPECT_EQ(events[0].ip, lo(4));
    EXPECT_EQ(cache.get_dev_info(lo(4), events[0].crc).get_address(ADDR_IP), addr);
    // Three entries: A, B under its old address, and B under 127.0.0.4.
    EXPECT_EQ(cache.get_dev_infos().size(), 3);

    tsDevInfo reboot;
    reboot.set_reboot(1);
    // The request needs A's current CRC, and only the reboot field is set.
    ASSERT_TRUE(cache.set_dev_info(lo(2), dev_a->crc(), reboot));
    // The effect is counted at the device, so the test waits on the device and not on cache
    // events.
    ASSERT_TRUE(dev_a->wait_for_applied(1, 3000));
    EXPECT_EQ(dev_a->reboot_requests(), 1);
    EXPECT_EQ(dev_b->reboot_requests(), 0);
}
