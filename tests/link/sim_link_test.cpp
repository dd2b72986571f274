// The processor interface against the simulated processor over loopback (port 55905, one
// 127.0.42.x address per test).
#include "link_world.h"

#include "link_frames.h"
#include "link_test_util.h"

#include "cmn/util/tc_crc.h"
#include "link/tc_kp_iface.h"

#include "kx_sim.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using namespace linktest;
using tcIddKpGui::tsGenericMsg;

namespace
{

// Gives the settings shared by the tests. Without a password the simulated processor accepts a
// login with CRC 0, which is what the tests about other matters send.
kxsim::Config sim_config(const char* address, std::optional<std::string> password = std::nullopt)
{
    kxsim::Config c;
    c.address = address;
    c.port = IFACE_TCP_PORT;
    c.password = password;
    // The meter tests count blocks exactly, so each block they count is one they ask the simulator
    // to send.
    c.meter_interval_ms = 0;
    return c;
}

// One simulated processor, the process-wide objects and an interface connected to it.
class Rig
{
public:
    // Members are built in this order: world takes the address of meters, and iface keeps working
    // with cb, which comes from rec. Moving iface above them would let it outlive what it points
    // to.
    MeterAccepts meters;
    LinkWorld world;
    kxsim::Simulator sim;
    TcpRecorder rec;
    tsTcpCallbacks cb;
    std::unique_ptr<tcKpIface> iface;
    std::string address;

    // Starts the simulator before the interface is made, so the first connection attempt finds a
    // listener. If the start fails, iface stays null, which is why each test asserts started
    // before using it.
    Rig(const kxsim::Config& cfg, u16 meter_port = 0)
        : world(meter_port, &meters, &MeterAccepts::cb), sim(cfg), address(cfg.address)
    {
        crc_make_tables();
        cb = rec.callbacks();
        started = sim.start();
        if (started) iface.reset(new tcKpIface(address.c_str(), IFACE_TCP_PORT, &cb));
    }
    ~Rig()
    {
        // The interface goes first, while the simulator, the recorder and the world still exist. A
        // test may already have reset it, and a second reset does nothing.
        iface.reset();
        sim.stop();
    }
    bool started = false;

    // What the main window does on every established connection.
    void send_login(u32 crc)
    {
        tsGenericMsg m;
        // The builder fills the message and returns its length, and that many bytes are sent.
        int n = tcIddKpGui::build_connect_msg(&m, crc);
        iface->send_msg(0, &m, (u16)n);
    }
    // The connection argument is the running count of CONNECTED reports, not an index: pass 2
    // after one reconnect. A refused login shows up here as a timeout after 3 s and returns false.
    bool connect_and_login(u32 crc, int connection = 1)
    {
        if (!rec.wait_count(TCP_STATUS_CONNECTED, connection, 6000)) return false;
        // Taken before the login is sent, so an acceptance left over from an earlier login cannot
        // satisfy the wait.
        int before = world.shell.accepted;
        send_login(crc);
        return world.shell.wait(3000, [&] { return world.shell.accepted > before; });
    }
    // A ping that has reached the processor: every frame sent before it has too.
    bool sync()
    {
        // Only frames from this index on are searched, so an earlier ping is not mistaken for this
        // one. TCP keeps the order, which makes the ping a marker for everything sent before it on
        // the connection.
        size_t from = sim.frame_count();
        iface->send_ping_msg(0);
        return sim.wait_for_frame(kxsim::kMsgPing, 3000, from).has_value();
    }
    // The live summary arrives last in the start-up burst.
    bool wait_burst()
    {
        // This looks for any live summary, not a new one. A test that waits for a second burst has
        // to clear live_summaries before it logs in again.
        return world.shell.wait(5000, [&] { return !world.shell.live_summaries.empty(); });
    }
};

u32 crc_of(const char* text)
{
    return crc_calc(reinterpret_cast<const u8*>(text), (u32)strlen(text), CRC_TYPE_32);
}

// Looks for the CRC as a substring in three spellings: eight upper-case hex digits, eight
// lower-case ones, and decimal. For 0x5EC12E7 these are 05EC12E7, 05ec12e7 and 99357415. A CRC of
// 0 is no use here, since its decimal form matches any line with a zero digit.
bool contains_crc(const std::vector<std::string>& lines, u32 crc)
{
    char hex_up[16], hex_lo[16], dec[16];
    snprintf(hex_up, sizeof(hex_up), "%08X", crc);
    snprintf(hex_lo, sizeof(hex_lo), "%08x", crc);
    snprintf(dec, sizeof(dec), "%u", crc);
    for (const std::string& l : lines)
        if (l.find(hex_up) != std::string::npos || l.find(hex_lo) != std::string::npos ||
            l.find(dec) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Each row runs a fresh simulator on its own address and checks three things: the verdict reaches
// the shell exactly once, the login frame has the exact bytes, and the CRC stays out of the logs.
TEST(SimLink, LoginFrameCarriesTheStoredCrcAndTheAnswerIsApplied)
{
    struct Row
    {
        const char* address;
        std::optional<std::string> password; // the processor's
        u32 login_crc;                       // what the selected device record holds
        bool accepted;
    };
    const std::vector<Row> rows = {
        {"127.0.42.1", std::string("s3cret"), crc_of("s3cret"), true},
        {"127.0.42.2", std::string("s3cret"), crc_of("wrong"), false},
        {"127.0.42.3", std::string("s3cret"), 0xFFFFFFFF, false}, // no device record selected
        {"127.0.42.4", std::nullopt, 0, true},                    // a record without a password
    };
    for (const Row& r : rows)
    {
        // The captures are made before the rig and so cover all its output, from the first
        // connection attempt on.
        DebugCapture dbg;
        QtCapture qt;
        Rig rig(sim_config(r.address, r.password));
        ASSERT_TRUE(rig.started) << r.address;
        ASSERT_TRUE(rig.rec.wait_count(TCP_STATUS_CONNECTED, 1, 6000)) << r.address;
        rig.send_login(r.login_crc);
        // Waits for either verdict, so a refused row ends as soon as the answer comes instead of
        // running into the timeout.
        ASSERT_TRUE(rig.world.shell.wait(3000, [&]
                                         { return rig.world.shell.accepted + rig.world.shell.rejected > 0; }))
            << r.address;
        EXPECT_EQ(rig.world.shell.accepted, r.accepted ? 1 : 0) << r.address;
        EXPECT_EQ(rig.world.shell.rejected, r.accepted ? 0 : 1) << r.address;
        std::vector<kxsim::Frame> f = rig.sim.frames(kxsim::kMsgConnect);
        ASSERT_EQ(f.size(), 1u);
        // Eight fixed bytes come first, then the CRC with its low byte first, 12 bytes in all. A
        // CRC of 0x12345678 would add 78 56 34 12.
        std::vector<u8> want = {0xA5, 0xA5, 12, 0, 12, 0, 0, 0};
        for (int i = 0; i < 4; i++)
            want.push_back((u8)(r.login_crc >> (8 * i)));
        EXPECT_EQ(f[0].bytes, want) << r.address;
        if (r.accepted)
        {
            EXPECT_TRUE(rig.wait_burst());
        }
        // Deleting the interface before the logs are read brings its shutdown output into the
        // check as well.
        rig.iface.reset();
        // The row with CRC 0 is left out because a plain 0 in any log line would count as a find.
        if (r.login_crc != 0)
        {
            EXPECT_FALSE(contains_crc(dbg.get(), r.login_crc)) << "login CRC in the debug output";
            EXPECT_FALSE(contains_crc(qt.get(), r.login_crc)) << "login CRC in the Qt output";
        }
    }
}

// The simulator is loaded with known values before the login, so the burst has to carry them into
// the settings, globals, preset table and live summary. The second half proves that values
// received this way are not sent back.
TEST(SimLink, StartupBurstIsAppliedToTheStoresAndNothingIsEchoed)
{
    kxsim::Config cfg = sim_config("127.0.42.5", std::string("burst"));
    cfg.demo_presets = 3;
    DebugCapture dbg;
    QtCapture qt;
    Rig rig(cfg);
    ASSERT_TRUE(rig.started);
    SETTINGS* live = LinkWorld::live0();
    // The type numbers are 1 for float, 2 for integer and 3 for bool; one setting of each kind is
    // followed through.
    u16 fid = LinkWorld::first_of_type(live, 1), iid = LinkWorld::first_of_type(live, 2);
    u16 bid = LinkWorld::first_of_type(live, 3);
    f32 fval = live->raw_to_float(fid, live->get_raw_max(fid));
    u32 ival = live->get_int_max(iid);
    // The opposite of the default, so a bool still at its default would fail the check below.
    bool bval = !live->get_bool_default(bid);
    rig.sim.set_setting_float(fid, fval);
    rig.sim.set_setting(iid, ival);
    rig.sim.set_setting(bid, bval ? 1 : 0);
    rig.sim.set_global(GLOBAL_ID_UCRC, 0x5EC12E7);
    // Globals travel as 32 raw bits, so the float is handed over as its bit pattern: -6.0f is
    // 0xC0C00000.
    rig.sim.set_global(GLOBAL_ID_HDPN_LEVEL, kxsim::float_bits(-6.0f));
    kxsim::Summary ls;
    ls.name = "On Air";
    ls.crc = 0x0BADF00D;
    ls.sg_flag = 7;
    rig.sim.set_live_summary(0, ls);
    const uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    rig.sim.set_mac(mac);
    rig.sim.set_reboot_enable(1);

    ASSERT_TRUE(rig.connect_and_login(crc_of("burst")));
    ASSERT_TRUE(rig.wait_burst());

    EXPECT_EQ(live->get_raw(fid), live->get_raw_max(fid));
    EXPECT_EQ(live->get_int(iid), ival);
    EXPECT_EQ(live->get_bool(bid), bval);
    EXPECT_EQ(g_globals->get_int(GLOBAL_ID_UCRC), 0x5EC12E7u);
    EXPECT_EQ(g_globals->get_int(GLOBAL_ID_RCRC), crc_of("burst"));
    EXPECT_FLOAT_EQ(g_globals->get_float(GLOBAL_ID_HDPN_LEVEL), -6.0f);
    // demo_presets is 3, so slots 0 to 2 must be marked used and carry the simulator's own names.
    for (int slot = 0; slot < 3; slot++)
    {
        tsPresetSummary e;
        ASSERT_EQ(pset_table_get(g_preset_table, (u16)slot, &e), 0);
        EXPECT_EQ(std::string(e.get_name().buf), rig.sim.preset_summary(slot).name);
        EXPECT_EQ(e.used, 1);
    }
    tsPresetSummary got;
    ASSERT_EQ(g_live_settings->get_summary(0, &got), 0);
    EXPECT_EQ(std::string(got.get_name().buf), "On Air");
    EXPECT_EQ(got.crc, 0x0BADF00Du);
    EXPECT_EQ(got.sg_flag, 7);
    EXPECT_EQ(rig.world.shell.install_factory, 0); // the preset summaries came first
    EXPECT_GE(rig.world.shell.summary_changed, 1);
    EXPECT_GE(rig.world.shell.version_calls, 1);
    EXPECT_EQ(Bytes(rig.world.shell.mac, rig.world.shell.mac + 6), Bytes(mac, mac + 6));
    EXPECT_EQ(rig.world.shell.reboot_enable, std::vector<bool>{true});

    // What the main window's send slots would do after the burst: nothing is marked to go back.
    rig.iface->send_settings_msg(0, 0);
    rig.iface->send_globals_msg(0, g_map_globals_dirty);
    // The ping follows the two sends on the same connection. Once it has arrived, an empty frame
    // list means that nothing was sent, not that something is still on its way.
    ASSERT_TRUE(rig.sync());
    EXPECT_TRUE(rig.sim.frames(kxsim::kMsgSettings).empty());
    EXPECT_TRUE(rig.sim.frames(kxsim::kMsgGlobals).empty());
    EXPECT_GT(hook_counts().gui_settings.load(), 0);
    EXPECT_EQ(hook_counts().map_settings.load(), 0);
    EXPECT_EQ(hook_counts().map_globals.load(), 0);

    rig.iface.reset();
    // Both secrets are checked: the CRC sent in the login and the one the processor delivered as a
    // global in the burst.
    for (u32 crc : {crc_of("burst"), 0x5EC12E7u})
    {
        EXPECT_FALSE(contains_crc(dbg.get(), crc));
        EXPECT_FALSE(contains_crc(qt.get(), crc));
    }
}

// Changes more settings than one frame holds, then checks the frame sizes, the item total and the
// values that the simulator ended up with.
TEST(SimLink, AFullSettingsSendIsChunkedAndArrivesWhole)
{
    Rig rig(sim_config("127.0.42.6"));
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.connect_and_login(0));
    ASSERT_TRUE(rig.wait_burst());
    SETTINGS* live = LinkWorld::live0();
    // Edit every setting to its maximum, as the surface would; those already there do not change.
    u16 id;
    size_t changed = 0;
    // Counted before the edit, because a setting already at its maximum is not marked and will not
    // be sent. The assertion below needs more than 148 so that at least two frames are required.
    for (live->get_first_id(&id); id != PARAM_ID_END; live->get_next_id(&id))
        changed += live->get_raw(id) != live->get_raw_max(id);
    ASSERT_GT(changed, 148u);
    for (live->get_first_id(&id); id != PARAM_ID_END; live->get_next_id(&id))
        live->set_raw(id, live->get_raw_max(id), CHANGE_SRC_EDIT);
    size_t from = rig.sim.frame_count();
    rig.iface->send_settings_msg(0, 0);
    ASSERT_TRUE(rig.sync());
    std::vector<kxsim::Frame> f = rig.sim.frames(kxsim::kMsgSettings, from);
    std::vector<size_t> lengths;
    size_t items = 0;
    for (const kxsim::Frame& fr : f)
    {
        lengths.push_back(fr.bytes.size());
        EXPECT_LE(fr.bytes.size(), 1200u);
        // Byte 7 is read as the item count of the frame; the counts must add up to the number of
        // changed settings.
        items += fr.u8(7);
    }
    // A full frame is 8 bytes of header and 148 items of 8 bytes, which makes 1192. With 300
    // changes there would be two such frames and a last one of 4 items, 40 bytes long. An exact
    // multiple of 148 has no short last frame.
    std::vector<size_t> want(changed / 148, 1192u);
    if (changed % 148) want.push_back(8 + 8 * (changed % 148));
    EXPECT_EQ(lengths, want);
    EXPECT_EQ(items, changed);
    std::map<uint16_t, uint32_t> dev = rig.sim.settings(0);
    // Goes over all settings, not just the changed ones, so those that were skipped must already
    // agree on the processor.
    for (live->get_first_id(&id); id != PARAM_ID_END; live->get_next_id(&id))
    {
        ASSERT_TRUE(dev.count(id)) << id;
        // The simulator holds plain 32-bit values, so a float is compared by its bits, an integer
        // as it is and a bool as 0 or 1.
        u32 want = live->get_type(id) == 1
                       ? kxsim::float_bits(live->get_float(id))
                       : (live->get_type(id) == 2 ? live->get_int(id) : (u32)live->get_bool(id));
        EXPECT_EQ(dev[id], want) << "id " << id;
    }
    // Sending also has to clear the marks, or the next send would repeat the same settings.
    EXPECT_TRUE(LinkWorld::marked_settings(g_map_settings_dirty).empty());
}

TEST(SimLink, UdpMetersAreKeptOnlyForTheCurrentRequest)
{
    Rig rig(sim_config("127.0.42.7"), 61300);
    ASSERT_TRUE(rig.started);
    ASSERT_NE(g_meter_iface->thread, nullptr);
    ASSERT_TRUE(rig.connect_and_login(0));
    // As the main window requests meters after a login.
    u8 seq = (u8)(g_meter_iface->seq + 1);
    // The receiver gets the new number before the request goes out; otherwise a quick answer could
    // be refused as stale. The cast lets the number wrap from 255 to 0.
    g_meter_iface->seq = seq;
    tsGenericMsg m;
    int n = tcIddKpGui::build_meter_req_msg(&m, g_meter_iface->port, seq);
    rig.iface->send_msg(0, &m, (u16)n);
    // The simulator handles the request on its own time. The ping makes sure it has been read
    // before meter_request is looked at.
    ASSERT_TRUE(rig.sync());
    kxsim::MeterRequest req = rig.sim.meter_request();
    EXPECT_FALSE(req.tcp);
    EXPECT_EQ(req.port, g_meter_iface->port);
    EXPECT_EQ(req.seq, seq);

    // A 616-byte block has 16 bytes of magic, one of kind and one of sequence, which leaves 598
    // for data. The two blocks get different fills so that the one fetched can be told apart.
    rig.sim.set_meter_data(std::vector<uint8_t>(598, 0x01));
    ASSERT_TRUE(rig.sim.send_udp_meter_block((u8)(seq - 1))); // an earlier request's block
    rig.sim.set_meter_data(std::vector<uint8_t>(598, 0x02));
    ASSERT_TRUE(rig.sim.send_udp_meter_block(seq));
    ASSERT_TRUE(rig.meters.wait(1, 3000));
    tsMeterMsg out;
    ASSERT_EQ(g_meter_iface->get_block(&out), 0);
    EXPECT_EQ(out.sequence, seq);
    EXPECT_EQ(out.data[0], 0x02);
    EXPECT_EQ(rig.meters.count(), 1);

    // Blocks are taken from the connected processor only, and from nobody once it is gone.
    EXPECT_EQ(g_meter_iface->source.load(), 0x7F002A07u);
    rig.iface.reset();
    EXPECT_EQ(g_meter_iface->source.load(), 0u);
}

// Acknowledging and accepting are separate: of three frames all are acknowledged, the stale one
// too, but just the two with the current sequence are counted.
TEST(SimLink, TcpMetersAreAcknowledgedOncePerFrameAndFilteredBySequence)
{
    Rig rig(sim_config("127.0.42.8"), 61310);
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.connect_and_login(0));
    u8 seq = (u8)(g_meter_iface->seq + 1);
    g_meter_iface->seq = seq;
    tsGenericMsg m;
    int n = tcIddKpGui::build_tcp_meter_req_msg(&m, seq);
    rig.iface->send_msg(0, &m, (u16)n);
    ASSERT_TRUE(rig.sync());
    EXPECT_TRUE(rig.sim.meter_request().tcp);

    u64 acks0 = rig.sim.tcp_meter_acks();
    ASSERT_TRUE(rig.sim.send_tcp_meter_block((u8)(seq - 1)));
    ASSERT_TRUE(rig.sim.send_tcp_meter_block(seq));
    ASSERT_TRUE(rig.sim.send_tcp_meter_block(seq));
    ASSERT_TRUE(rig.sim.wait_for_tcp_meter_acks(acks0 + 3, 3000));
    ASSERT_TRUE(rig.meters.wait(2, 3000));
    // An acknowledgement too many would have been sent ahead of this ping, so the exact count
    // below would show it.
    ASSERT_TRUE(rig.sync());
    EXPECT_EQ(rig.sim.tcp_meter_acks(), acks0 + 3);
    EXPECT_EQ(rig.meters.count(), 2);
}

// If the receive buffer survived the disconnect, the first bytes of the new connection would
// complete the old half frame or be lost with it. The version count and the MAC address would then
// come out wrong.
TEST(SimLink, ReconnectsAfterThePeerClosesAndNeverCompletesAnOldHalfFrame)
{
    Rig rig(sim_config("127.0.42.9"));
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.connect_and_login(0));
    ASSERT_TRUE(rig.wait_burst());
    int versions = rig.world.shell.version_calls;

    // Half a VERSION_MSG, then the connection closes.
    rig.sim.set_fault(kxsim::Fault::CloseMidFrame, 1);
    rig.sim.send_version();
    ASSERT_TRUE(rig.rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 5000));
    ASSERT_TRUE(rig.sim.wait_for_accepts(2, 12000));
    // Cleared under the shell's lock and before the second login, so that wait_burst waits for the
    // new burst instead of seeing the old summary.
    rig.world.shell.bump([&] { rig.world.shell.live_summaries.clear(); });
    ASSERT_TRUE(rig.connect_and_login(0, 2));
    ASSERT_TRUE(rig.wait_burst());
    // The live summary ends the burst, so any MAC message in it has already been counted. From
    // here on, a call can be put down to the address sent below.
    rig.world.shell.bump([&] { rig.world.shell.mac_calls = 0; });
    const uint8_t mac[6] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    rig.sim.set_mac(mac);
    ASSERT_TRUE(rig.sim.send_macaddr());
    ASSERT_TRUE(rig.world.shell.wait(3000, [&] { return rig.world.shell.mac_calls > 0; }));
    EXPECT_EQ(Bytes(rig.world.shell.mac, rig.world.shell.mac + 6), Bytes(mac, mac + 6));
    // Only the new connection's whole VERSION_MSG of the burst counts.
    EXPECT_EQ(rig.world.shell.version_calls, versions + 1);
    std::vector<int> c = rig.rec.codes();
    // The list must match exactly, so a further attempt or any other status in between would fail
    // as well.
    std::vector<int> want = {TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED, TCP_STATUS_DISCONNECTED,
                             TCP_STATUS_CONNECTING, TCP_STATUS_CONNECTED};
    EXPECT_EQ(c, want);
}

// Each fault disturbs the stream that the simulator sends. The receiver must find its way back to
// the next good frame on the same connection, without dropping it to recover.
TEST(SimLink, MalformedStreamsLeaveTheConnectionWorking)
{
    struct Row
    {
        const char* address;
        kxsim::Fault fault;
    };
    const std::vector<Row> rows = {
        {"127.0.42.10", kxsim::Fault::Garbage},     {"127.0.42.11", kxsim::Fault::OversizedLength},
        {"127.0.42.12", kxsim::Fault::UnknownIds},  {"127.0.42.13", kxsim::Fault::HalfFrames},
        {"127.0.42.14", kxsim::Fault::ByteAtATime},
    };
    for (const Row& r : rows)
    {
        Rig rig(sim_config(r.address));
        ASSERT_TRUE(rig.started);
        ASSERT_TRUE(rig.connect_and_login(0));
        ASSERT_TRUE(rig.wait_burst());
        // Started after the burst, so it holds just what is logged once the fault is on.
        DebugCapture dbg;
        rig.sim.set_fault(r.fault);
        SETTINGS* s5 = g_live_settings->get_settings(5);
        u16 iid = LinkWorld::first_of_type(s5, 2);
        ASSERT_TRUE(rig.sim.send_settings_items(5, {{iid, s5->get_int_max(iid)}}));
        ASSERT_TRUE(rig.sim.send_pset_rename(11, "Renamed"));
        // The last byte differs for each fault, and this message is sent last. When it arrives,
        // the setting and the rename before it have been dealt with and can be checked without
        // further waiting.
        const uint8_t mac[6] = {1, 2, 3, 4, 5, (u8)r.fault};
        rig.sim.set_mac(mac);
        ASSERT_TRUE(rig.sim.send_macaddr());
        ASSERT_TRUE(rig.world.shell.wait(5000, [&] { return rig.world.shell.mac[5] == (u8)r.fault; }))
            << kxsim::fault_name(r.fault);
        EXPECT_EQ(s5->get_int(iid), s5->get_int_max(iid)) << kxsim::fault_name(r.fault);
        tsPresetSummary e;
        pset_table_get(g_preset_table, 11, &e);
        EXPECT_EQ(std::string(e.get_name().buf), "Renamed") << kxsim::fault_name(r.fault);
        // One accept and no disconnect together show that the recovery took place inside the
        // stream and not through a reconnect.
        EXPECT_EQ(rig.sim.accept_count(), 1) << kxsim::fault_name(r.fault);
        EXPECT_EQ(rig.rec.count(TCP_STATUS_DISCONNECTED), 0) << kxsim::fault_name(r.fault);
        if (r.fault == kxsim::Fault::UnknownIds)
        {
            std::vector<std::string> lines = dbg.get();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "RX UNKNOWN MSGID: 7A7A"), lines.end());
        }
        // The program's own frames still go through.
        rig.sim.set_fault(kxsim::Fault::None);
        EXPECT_TRUE(rig.sync()) << kxsim::fault_name(r.fault);
    }
}

// One thread keeps sending to a peer that no longer reads, while the test thread has the simulator
// send meter frames the other way. A blocked send must end near its limit and must not stop
// reception.
TEST(SimLink, AStalledPeerDoesNotHoldTheSenderOrTheMetersPastTheLimit)
{
    kxsim::Config cfg = sim_config("127.0.42.15");
    // A small receive buffer fills up soon after the simulator stops reading, so the sends begin
    // to block early in the test.
    cfg.recv_buffer_bytes = 4096;
    Rig rig(cfg, 61320);
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.connect_and_login(0));
    ASSERT_TRUE(rig.wait_burst());
    u8 seq = (u8)(g_meter_iface->seq + 1);
    g_meter_iface->seq = seq;
    tsGenericMsg m;
    rig.iface->send_msg(0, &m, (u16)tcIddKpGui::build_tcp_meter_req_msg(&m, seq));
    // The meter request has to be read before StopReading is set, or the simulator would not learn
    // of it.
    ASSERT_TRUE(rig.sync());

    const int limit_ms = 1500;
    rig.iface->set_send_limit_ms(limit_ms);
    rig.sim.set_fault(kxsim::Fault::StopReading);
    std::vector<u8> block(1024, 0x5A);
    std::atomic<bool> sender_done{false};
    // Written by the sending thread and read after join, so these need no atomic, unlike
    // sender_done, which is polled while that thread runs.
    double longest_call = 0, sender_took = 0;
    // The GUI thread: download blocks until the connection gives up on the stalled peer.
    std::thread gui(
        [&]
        {
            Clock::time_point t0 = Clock::now();
            // The 10 s bound ends the loop even if the connection is not given up; the check for
            // less than 9 s then fails instead of the test hanging.
            while (rig.rec.count(TCP_STATUS_DISCONNECTED) == 0 && secs_since(t0) < 10)
            {
                Clock::time_point t1 = Clock::now();
                rig.iface->send_download_msg(0, 1, 1, 1024, block.data());
                longest_call = std::max(longest_call, secs_since(t1));
            }
            sender_took = secs_since(t0);
            sender_done = true;
        });
    // Meanwhile the processor keeps sending meter frames; the receive thread must keep taking them.
    int during = 0;
    Clock::time_point t0 = Clock::now();
    while (!sender_done && secs_since(t0) < 10)
    {
        int before = rig.meters.count();
        rig.sim.send_tcp_meter_block(seq);
        // A frame counts only if it was accepted within 300 ms and the sender was still busy
        // afterwards, so frames taken after the disconnect do not help the result.
        if (rig.meters.wait(before + 1, 300) && !sender_done) during++;
    }
    gui.join();
    EXPECT_LT(sender_took, 9.0) << "the connection never gave up";
    // The limit is 1.5 s and the margin 0.5 s, so no single call may take 2 s or more.
    EXPECT_LT(longest_call, limit_ms / 1000.0 + 0.5) << "a send held the caller past its limit";
    EXPECT_GE(during, 3) << "meter frames stopped while a send was blocked";
    EXPECT_TRUE(rig.rec.wait_count(TCP_STATUS_DISCONNECTED, 1, 2000));
    // A cut frame is never completed: the connection is made anew and works.
    rig.sim.set_fault(kxsim::Fault::None);
    ASSERT_TRUE(rig.sim.wait_for_accepts(2, 12000));
    EXPECT_TRUE(rig.connect_and_login(0, 2));
}

// Deletes the interface at four successive points, from right after the login to the end of the
// burst, and makes a new one each time on the same simulator and callbacks.
TEST(SimLink, DestroyingTheInterfaceWhileItReceivesIsSafe)
{
    kxsim::Config vcfg = sim_config("127.0.42.16");
    vcfg.demo_presets = 3;
    Rig rig(vcfg);
    ASSERT_TRUE(rig.started);
    TestShell& sh = rig.world.shell;
    // Points in the start-up burst at which the interface is deleted.
    const std::vector<std::function<bool()>> points = {
        [] { return true; },
        [&] { return sh.version_calls > 0; },
        [&] { return sh.summary_changed > 0; },
        [&] { return !sh.live_summaries.empty(); },
    };
    for (size_t round = 1; round <= points.size(); round++)
    {
        // The recorder keeps counting across rounds, so round 3 waits for the third CONNECTED in
        // total.
        ASSERT_TRUE(rig.rec.wait_count(TCP_STATUS_CONNECTED, (int)round, 6000)) << round;
        // Clears what the round before left behind, ahead of the login. Otherwise the condition
        // for this round could hold at once and the deletion would come at the wrong point.
        sh.bump(
            [&]
            {
                sh.version_calls = 0;
                sh.summary_changed = 0;
                sh.live_summaries.clear();
            });
        rig.send_login(0);
        ASSERT_TRUE(sh.wait(5000, points[round - 1]))
            << "round " << round << " accepted " << sh.accepted << " sim logins " << rig.sim.login_attempts();
        // The thread ends before any part of the object goes away.
        rig.iface.reset();
        // Checked without waiting: DESTROYED must already have been reported when the delete
        // returns, once for each round.
        EXPECT_EQ(rig.rec.count(TCP_STATUS_DESTROYED), (int)round);
        // The interface made in the last round is not used by the loop; the destructor of the rig
        // deletes it.
        rig.iface.reset(new tcKpIface(rig.address.c_str(), IFACE_TCP_PORT, &rig.cb));
    }
}
