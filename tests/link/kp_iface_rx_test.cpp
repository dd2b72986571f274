// Receive handlers of the processor interface, fed frame by frame as the TCP thread feeds them.
#include "link_world.h"

#include "link_frames.h"

#include "link/tc_kp_iface.h"

#include "cmn/os/tc_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace linktest;

namespace
{

// An interface whose connection never comes up (nothing listens at its address), so the test
// thread alone drives the assembler.
class KpRx : public ::testing::Test
{
protected:
    LinkWorld world{0};
    std::unique_ptr<tcKpIface> iface;

    void SetUp() override { iface.reset(new tcKpIface("127.0.41.20", 55905, nullptr)); }
    // The interface is destroyed while the objects its handlers write to still exist in the world.
    void TearDown() override { iface.reset(); }

    void feed(u16 id, const Bytes& payload) { feed_raw(make_frame(id, payload)); }
    // The handler runs inside recv_bytes on the calling thread, so a test can check results as
    // soon as feed returns.
    void feed_raw(const Bytes& frame) { iface->recv_bytes(frame.data(), (int)frame.size()); }

    static tsPresetSummary table_entry(int slot)
    {
        tsPresetSummary s;
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // does not compile in a function that returns one.
        EXPECT_EQ(pset_table_get(g_preset_table, (u16)slot, &s), 0);
        return s;
    }
};

std::string name_of(const tsPresetSummary& s)
{
    return std::string(s.get_name().buf);
}

} // namespace

// Covers the three value types in one frame: 1 is read as a float, 2 as an integer and 3 as a
// bool. Floats travel as the bits of their value and are stored as raw steps.
TEST_F(KpRx, SettingsAreAppliedByTypeAsReceivedValuesAndNeverMarkedForSending)
{
    SETTINGS* s = LinkWorld::live0();
    u16 fid = LinkWorld::first_of_type(s, 1), iid = LinkWorld::first_of_type(s, 2);
    u16 bid = LinkWorld::first_of_type(s, 3), bid2 = LinkWorld::first_of_type(s, 3, 1);
    ASSERT_NE(fid, PARAM_ID_END);
    ASSERT_NE(iid, PARAM_ID_END);
    ASSERT_NE(bid2, PARAM_ID_END);
    u32 fraw = s->get_raw_max(fid);
    f32 fval = s->raw_to_float(fid, fraw);
    u32 ival = s->get_int_max(iid);
    // The new values must differ from the current ones, or the checks below would pass even if
    // nothing were written.
    ASSERT_NE(fraw, s->get_raw(fid));
    ASSERT_NE(ival, s->get_int(iid));
    // Both bools start opposite to what the frame brings. The internal source leaves no mark in
    // the send set, which is checked to be empty at the end.
    s->set_bool(bid, false, CHANGE_SRC_INTERNAL);
    s->set_bool(bid2, true, CHANGE_SRC_INTERNAL);

    // A bool is read from the first value byte only: 0x..01 is on, 0x00000100 is off.
    feed(
        SETTINGS_MSG,
        items_payload(
            {0, 5}, {{fid, fbits(fval)}, {iid, ival}, {bid, 0xFFFFFF01}, {bid2, 0x00000100}, {0x7FFF, 123}}));
    EXPECT_EQ(s->get_raw(fid), fraw);
    EXPECT_EQ(s->get_int(iid), ival);
    EXPECT_TRUE(s->get_bool(bid));
    EXPECT_FALSE(s->get_bool(bid2));
    // Sorted on both sides, since only membership matters. The fifth item, id 0x7FFF, must be
    // missing from the marks: an unknown id is skipped without stopping the others.
    std::vector<u16> shown = LinkWorld::marked_settings(g_gui_settings_dirty);
    std::sort(shown.begin(), shown.end());
    std::vector<u16> want = {fid, iid, bid, bid2};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shown, want);
    EXPECT_TRUE(LinkWorld::marked_settings(g_map_settings_dirty).empty())
        << "received values must not be sent back";
    EXPECT_EQ(hook_counts().map_settings.load(), 0);
}

// The first payload byte is the live slot and the second the item count. Values must land in that
// slot alone, and the count is bounded by what the frame really holds.
TEST_F(KpRx, SettingsForOtherLiveSlotsAndCountsBeyondTheFrame)
{
    SETTINGS* s5 = g_live_settings->get_settings(5);
    u16 iid = LinkWorld::first_of_type(s5, 2);
    u16 iid2 = LinkWorld::first_of_type(s5, 2, 1);
    u32 v = s5->get_int_max(iid);
    feed(SETTINGS_MSG, items_payload({5, 1}, {{iid, v}}));
    EXPECT_EQ(s5->get_int(iid), v);
    EXPECT_EQ(LinkWorld::live0()->get_int(iid), LinkWorld::live0()->get_int_default(iid));

    // Live slot 8 does not exist: nothing is written.
    feed(SETTINGS_MSG, items_payload({8, 1}, {{iid2, s5->get_int_max(iid2)}}));
    // All eight slots are checked, so a slot number that wrapped or was clamped into range would
    // show up as a changed value.
    for (int slot = 0; slot < 8; slot++)
        EXPECT_EQ(g_live_settings->get_settings(slot)->get_int(iid2), s5->get_int_default(iid2)) << slot;

    // A frame that leaves an item in the buffer, then one claiming two items but holding one:
    // the stale second item must not be read.
    feed(SETTINGS_MSG, items_payload({1, 2}, {{iid, 0}, {iid2, s5->get_int_max(iid2)}}));
    // The first frame is 24 bytes and the next 16, so bytes 16 to 23 still hold the item for iid2.
    // Restoring the default in between makes a read of that stale item visible.
    g_live_settings->get_settings(1)->set_int(iid2, s5->get_int_default(iid2), CHANGE_SRC_INTERNAL);
    feed(SETTINGS_MSG, items_payload({1, 2}, {{iid, 0}}));
    EXPECT_EQ(g_live_settings->get_settings(1)->get_int(iid2), s5->get_int_default(iid2));
}

TEST_F(KpRx, GlobalsAreAppliedAsReceivedValuesOnly)
{
    u32 crc = 0xCAFEF00D;
    // Here the two leading bytes form one 16-bit item count, unlike the slot and count bytes of a
    // settings message.
    feed(GLOBALS_MSG, items_payload({3, 0}, {{GLOBAL_ID_RCRC, crc},
                                             {GLOBAL_ID_HDPN_LEVEL, fbits(4.0f)},
                                             {GLOBAL_ID_FM_ANALOG_PDLY, 0}}));
    EXPECT_EQ(g_globals->get_int(GLOBAL_ID_RCRC), crc);
    EXPECT_FLOAT_EQ(g_globals->get_float(GLOBAL_ID_HDPN_LEVEL), 4.0f);
    EXPECT_FALSE(g_globals->get_bool(GLOBAL_ID_FM_ANALOG_PDLY));
    // The marks come back in the order of the set's own walk, not of arrival:
    // GLOBAL_ID_FM_ANALOG_PDLY was sent last but is listed second.
    EXPECT_EQ(LinkWorld::marked_globals(g_gui_globals_dirty),
              (std::vector<u16>{GLOBAL_ID_RCRC, GLOBAL_ID_FM_ANALOG_PDLY, GLOBAL_ID_HDPN_LEVEL}));
    EXPECT_TRUE(LinkWorld::marked_globals(g_map_globals_dirty).empty());
}

TEST_F(KpRx, FloatsThatAreNotNumbersAreDroppedInEveryValueMessage)
{
    SETTINGS* live = LinkWorld::live0();
    SETTINGS* grab = g_preset_grabber->settings;
    u16 fid = LinkWorld::first_of_type(live, 1);
    u16 gid = GLOBAL_ID_HDPN_LEVEL;
    ASSERT_EQ(g_globals->get_type(gid), 1);
    // At the top of their ranges: a non-finite value taken as a step would move them.
    live->set_raw(fid, live->get_raw_max(fid), CHANGE_SRC_INTERNAL);
    grab->set_raw(fid, grab->get_raw_max(fid), CHANGE_SRC_INTERNAL);
    g_globals->set_raw(gid, g_globals->get_raw_max(gid), CHANGE_SRC_INTERNAL);
    // The grabber must be waiting for slot 2, otherwise the preset chunks below would be ignored
    // for their slot and say nothing about their values.
    g_preset_grabber->slot = 2;
    struct Row
    {
        const char* what;
        u32 bits;
    };
    // A 32-bit float whose eight exponent bits are all ones is not a finite number: a zero
    // fraction means infinity, as in 0x7F800000, and any other fraction a NaN, as in 0x7F800001.
    const std::vector<Row> rows = {
        {"quiet NaN", 0x7FC00000}, {"signalling NaN", 0x7F800001}, {"negative NaN", 0xFFC00000},
        {"+infinity", 0x7F800000}, {"-infinity", 0xFF800000},
    };
    for (const Row& r : rows)
    {
        feed(SETTINGS_MSG, items_payload({0, 1}, {{fid, r.bits}}));
        feed(GLOBALS_MSG, items_payload({1, 0}, {{gid, r.bits}}));
        feed(PSET_MSG, items_payload({0, 0, 2, 1, 1, 1}, {{fid, r.bits}}));
        EXPECT_EQ(live->get_raw(fid), live->get_raw_max(fid)) << r.what;
        EXPECT_EQ(grab->get_raw(fid), grab->get_raw_max(fid)) << r.what;
        EXPECT_EQ(g_globals->get_raw(gid), g_globals->get_raw_max(gid)) << r.what;
    }
    // A refused value must leave no mark in the gui sets either, or an unchanged value would be
    // reported as changed.
    EXPECT_TRUE(LinkWorld::marked_settings(g_gui_settings_dirty).empty());
    EXPECT_TRUE(LinkWorld::marked_globals(g_gui_globals_dirty).empty());
    // The same frames with a number do change the values.
    feed(SETTINGS_MSG, items_payload({0, 1}, {{fid, fbits(live->get_float_min(fid))}}));
    feed(GLOBALS_MSG, items_payload({1, 0}, {{gid, fbits(g_globals->get_float_min(gid))}}));
    EXPECT_EQ(live->get_raw(fid), live->get_raw_min(fid));
    EXPECT_EQ(g_globals->get_raw(gid), g_globals->get_raw_min(gid));
}

TEST_F(KpRx, PresetSummariesFillTheTableAndReleaseThePusher)
{
    // The pusher waits for slot 5, so the record for that slot in the first frame is what sets
    // done to 1.
    g_preset_pusher->slot = 5;
    WireSummary a;
    a.slot = 2;
    a.name = "Rock";
    a.lock = 1;
    // The four checksums differ from each other, as do the four counts below, so a field read from
    // a neighbour's offset fails the comparison.
    a.crc = 0x11111111;
    a.io_crc = 0x22222222;
    a.secret_crc = 0x33333333;
    a.aux_crc = 0x44444444;
    a.num_params = 154;
    a.num_io = 48;
    a.num_secret = 43;
    a.aux_count = 9;
    a.word1 = 0xA1;
    a.word2 = 0xB2;
    a.text1 = "carried one";
    a.text2 = "carried two";
    a.sg_flag = 0x0123;
    WireSummary b;
    b.slot = 5;
    b.name = std::string(40, 'N'); // fills the field: no terminator on the wire
    WireSummary far;
    // Slot 90 lies outside the 80-entry table. It stands before the record for slot 7 to show that
    // a bad slot skips one record and does not end the loop.
    far.slot = 90;
    far.name = "nowhere";
    WireSummary c;
    c.slot = 7;
    c.name = "Talk";
    feed(PSET_SUM_MSG, with_records({4, 0}, {a, b, far, c})); // claims four records

    tsPresetSummary e2 = table_entry(2);
    EXPECT_EQ(name_of(e2), "Rock");
    EXPECT_EQ(e2.lock, 1);
    EXPECT_EQ(e2.used, 1);
    EXPECT_EQ(e2.crc, 0x11111111u);
    EXPECT_EQ(e2.io_crc, 0x22222222u);
    EXPECT_EQ(e2.secret_crc, 0x33333333u);
    EXPECT_EQ(e2.aux_crc, 0x44444444u);
    EXPECT_EQ(e2.num_params, 154);
    EXPECT_EQ(e2.num_io_params, 48);
    EXPECT_EQ(e2.num_secret_params, 43);
    EXPECT_EQ(e2.aux_count, 9);
    EXPECT_EQ(e2.extra_word1, 0xA1u);
    EXPECT_EQ(e2.extra_word2, 0xB2u);
    EXPECT_STREQ(e2.extra_text1, "carried one");
    EXPECT_STREQ(e2.extra_text2, "carried two");
    EXPECT_EQ(e2.sg_flag, 0x0123);
    EXPECT_EQ(name_of(table_entry(5)), std::string(40, 'N'));
    EXPECT_EQ(name_of(table_entry(7)), "Talk");
    EXPECT_EQ(g_preset_pusher->done.load(), 1);
    // The shell is told once per message, not once per record: four records raise the count to 1,
    // and the next message raises it to 2.
    EXPECT_EQ(world.shell.summary_changed, 1);

    // Count 9 with room for one record: only that one is read.
    WireSummary d;
    d.slot = 9;
    d.name = "Nine";
    feed(PSET_SUM_MSG, with_records({9, 0}, {d}));
    EXPECT_EQ(name_of(table_entry(9)), "Nine");
    EXPECT_EQ(world.shell.summary_changed, 2);
}

// The same message arrives twice, but the factory presets are requested only for the first. Each
// arrival still passes the summary on, as a pair of live slot and a result that is 0 for a change
// and -1 for none.
TEST_F(KpRx, FirstSettingsInfoAsksForFactoryPresetsOnceThenPassesTheSummary)
{
    WireSummary w;
    w.name = "Live";
    w.crc = 0xDEADBEEF;
    w.text1 = "x";
    Bytes p = with_records({0, 0}, {w});
    feed(SETTINGS_INFO_MSG, p);
    feed(SETTINGS_INFO_MSG, p);
    EXPECT_EQ(world.shell.install_factory, 1);
    ASSERT_EQ(world.shell.live_summaries.size(), 2u);
    EXPECT_EQ(world.shell.live_summaries[0], std::make_pair(0, 0));
    EXPECT_EQ(world.shell.live_summaries[1], std::make_pair(0, -1)); // unchanged the second time
    tsPresetSummary got;
    ASSERT_EQ(g_live_settings->get_summary(0, &got), 0);
    EXPECT_EQ(name_of(got), "Live");
    EXPECT_EQ(got.crc, 0xDEADBEEFu);
}

TEST_F(KpRx, AnEarlierPresetSummarySuppressesTheFactoryPresetRequest)
{
    // A count of 0 with no records is enough: the message still reaches the shell and still
    // prevents the later request for factory presets.
    feed(PSET_SUM_MSG, {0, 0});
    EXPECT_EQ(world.shell.summary_changed, 1);
    feed(SETTINGS_INFO_MSG, with_records({0, 0}, {WireSummary()}));
    EXPECT_EQ(world.shell.install_factory, 0);
    EXPECT_EQ(world.shell.live_summaries.size(), 1u);
}

TEST_F(KpRx, PresetChunksGoOnlyToTheSlotTheGrabberWaitsFor)
{
    SETTINGS* g = g_preset_grabber->settings;
    u16 iid = LinkWorld::first_of_type(g, 2);
    u32 v = g->get_int_max(iid);
    g_preset_grabber->slot = 3;
    // For slot 4: ignored.
    feed(PSET_MSG, items_payload({0, 0, 4, 2, 2, 1}, {{iid, v}}));
    EXPECT_EQ(g->get_int(iid), g->get_int_default(iid));
    EXPECT_EQ(g_preset_grabber->done.load(), 0);
    // Chunk 1 of 2: applied, not done.
    feed(PSET_MSG, items_payload({0, 0, 3, 1, 2, 1}, {{iid, v}}));
    EXPECT_EQ(g->get_int(iid), v);
    EXPECT_EQ(g_preset_grabber->done.load(), 0);
    // Chunk 2 of 2 completes, whatever came before.
    feed(PSET_MSG, items_payload({0, 0, 3, 2, 2, 0}, {}));
    EXPECT_EQ(g_preset_grabber->done.load(), 1);
    // An idle grabber takes nothing.
    g_preset_grabber->slot = PSET_SLOT_IDLE;
    // Cleared by hand because the previous chunk set it. The frame below is chunk 1 of 1 with a
    // different value, so accepting it would change both things checked.
    g_preset_grabber->done = 0;
    feed(PSET_MSG, items_payload({0, 0, 255, 1, 1, 1}, {{iid, 0}}));
    EXPECT_EQ(g->get_int(iid), v);
    EXPECT_EQ(g_preset_grabber->done.load(), 0);
}

TEST_F(KpRx, RenameLockAndDeleteChangeOnlySlotsOfTheTable)
{
    // All five entries get a name first, so that a delete or rename reaching the wrong neighbour
    // can be seen.
    for (int slot : {3, 4, 77, 78, 79})
        pset_table_rename(g_preset_table, (u16)slot, "old");
    // The payload is the slot byte, a 40-byte name and a terminator, 42 bytes in all. A name of
    // exactly 40 characters must survive uncut.
    Bytes rn = {3};
    std::string forty(40, 'R');
    rn.insert(rn.end(), forty.begin(), forty.end());
    rn.push_back(0);
    feed(PSET_RENAME_MSG, rn);
    EXPECT_EQ(name_of(table_entry(3)), forty);
    // Slot 80 is one past the last entry, 79. The payload is padded to the same 42 bytes, so the
    // slot is the only thing wrong with it.
    Bytes rn80 = {80, 'x', 0};
    rn80.resize(42, 0);
    feed(PSET_RENAME_MSG, rn80);

    feed(PSET_LOCK_MSG, {4, 2});
    EXPECT_EQ(table_entry(4).lock, 2);
    feed(PSET_LOCK_MSG, {77, 3}); // the fourth state a processor may report is kept as it is
    EXPECT_EQ(table_entry(77).lock, 3);
    feed(PSET_LOCK_MSG, {80, 1});

    // The payload holds the first slot and a count, each 16 bits. 78 with count 5 would run to 82
    // and is cut at 79, while 77 keeps its name.
    feed(PSET_DELETE_MSG, {78, 0, 5, 0}); // 78 and 79, nothing past the table
    EXPECT_EQ(table_entry(78).used, 0);
    EXPECT_EQ(name_of(table_entry(79)), "");
    EXPECT_EQ(name_of(table_entry(77)), "old");
}

TEST_F(KpRx, SgmapVersionIsStoredInLiveSlotZeroWithoutSignals)
{
    QtCapture qt;
    // The low byte comes first, so 34 12 is stored and traced as 1234. The shell gets no live
    // summary call for it.
    feed(SGMAP_VERSION_MSG, {0x34, 0x12});
    tsPresetSummary s;
    ASSERT_EQ(g_live_settings->get_summary(0, &s), 0);
    EXPECT_EQ(s.sg_flag, 0x1234);
    EXPECT_TRUE(world.shell.live_summaries.empty());
    EXPECT_EQ(qt.get(), std::vector<std::string>{"RX  SGMAP_VERSION_MSG  1234"});
}

TEST_F(KpRx, DeviceFactsReachTheShell)
{
    // Version: a short message leaves the rest of the 116-byte block zero.
    Bytes v(14, 0);
    le16(v, 0, 3);
    le16(v, 2, 7);
    le16(v, 4, 99);
    memcpy(&v[6], "FW 3.7", 6);
    // The block receives the frame from its sync bytes on, so payload offsets move up by 6: the
    // text at 6 appears at 12, and byte 2 holds the frame length, 6 + 14 = 20.
    feed(VERSION_MSG, v);
    ASSERT_EQ(world.shell.version_calls, 1);
    EXPECT_EQ(rd16(Bytes(world.shell.version, world.shell.version + 116), 6), 3);
    EXPECT_EQ(world.shell.version[2], 20);
    EXPECT_EQ(memcmp(world.shell.version + 12, "FW 3.7", 6), 0);
    for (int i = 20; i < 116; i++)
        ASSERT_EQ(world.shell.version[i], 0) << i;
    // A longer one is cut at 116 bytes.
    feed(VERSION_MSG, Bytes(200, 0x77));
    EXPECT_EQ(world.shell.version[115], 0x77);

    feed(MACADDR_MSG, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    EXPECT_EQ(Bytes(world.shell.mac, world.shell.mac + 6), (Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));

    // The flag is the 32-bit word at frame offset 8. Only the value 1 enables: 2 gives false, just
    // as 0 does.
    feed(REBOOT_ENABLE_MSG, {0, 0, 1, 0, 0, 0});
    feed(REBOOT_ENABLE_MSG, {0, 0, 2, 0, 0, 0});
    feed(REBOOT_ENABLE_MSG, {0, 0}); // too short: the missing word reads 0
    EXPECT_EQ(world.shell.reboot_enable, (std::vector<bool>{true, false, false}));

    // Four statuses go in, but only one acceptance and one rejection come out. The remaining two
    // must reach the shell as neither.
    for (u16 status : {2, 3, 4, 0})
        feed(CONNECT_MSG, {(u8)status, 0});
    EXPECT_EQ(world.shell.accepted, 1);
    EXPECT_EQ(world.shell.rejected, 1);

    // Block number, block count, two ignored bytes (0xEE), code, then text. The text stops at its
    // terminator, so the trailing z must not appear.
    Bytes d = {2, 0, 9, 0, 0xEE, 0xEE, 3, 0};
    std::string t = "Flash write failed";
    d.insert(d.end(), t.begin(), t.end());
    d.push_back(0);
    d.push_back('z');
    feed(DOWNLOAD_STATUS_MSG, d);
    // Without a terminator the text must stop at the frame end. Reading on into the bytes of the
    // previous message would give "abash write failed" instead of "ab".
    Bytes d2 = {3, 0, 9, 0, 0, 0, 2, 0, 'a', 'b'}; // text ends with the frame
    feed(DOWNLOAD_STATUS_MSG, d2);
    ASSERT_EQ(world.shell.downloads.size(), 2u);
    EXPECT_EQ(world.shell.downloads[0].block, 2);
    EXPECT_EQ(world.shell.downloads[0].blocks, 9);
    EXPECT_EQ(world.shell.downloads[0].code, 3);
    EXPECT_EQ(world.shell.downloads[0].text, t);
    EXPECT_EQ(world.shell.downloads[1].text, "ab");
}

TEST_F(KpRx, HandlersWithoutTheirTargetObjectsDoNothing)
{
    g_link_shell = nullptr;
    // The pointers are saved and put back before the checks, so teardown finds the globals as they
    // were.
    tcLiveSettings* live = g_live_settings;
    tsPresetTable* table = g_preset_table;
    tcPresetGrabber* grabber = g_preset_grabber;
    g_live_settings = nullptr;
    g_preset_table = nullptr;
    g_preset_grabber = nullptr;
    Bytes sum = with_records({1, 0}, {WireSummary()});
    Bytes info = with_records({0, 0}, {WireSummary()});
    feed(CONNECT_MSG, {2, 0});
    feed(SETTINGS_MSG, items_payload({0, 1}, {{0x0200, 1}}));
    feed(PSET_SUM_MSG, sum);
    feed(SETTINGS_INFO_MSG, info);
    feed(PSET_MSG, items_payload({0, 0, 255, 1, 1, 1}, {{0x0200, 1}}));
    feed(PSET_RENAME_MSG, Bytes(42, 0));
    feed(PSET_DELETE_MSG, {0, 0, 80, 0});
    feed(SGMAP_VERSION_MSG, {1, 0});
    feed(TCP_METER_MSG, Bytes(618, 0));
    feed(VERSION_MSG, Bytes(110, 1));
    g_live_settings = live;
    g_preset_table = table;
    g_preset_grabber = grabber;
    g_link_shell = &world.shell;
    // The shell object was only detached, so its counters still tell whether a handler reached it
    // by some other way.
    EXPECT_EQ(world.shell.accepted, 0);
    EXPECT_EQ(world.shell.version_calls, 0);
}

// The line depends on the id alone: slots outside the range, such as 90 for delete or 200 for a
// preset chunk, are still traced. Id 0 gives no line at all, not even the one for unknown ids.
TEST_F(KpRx, TraceLinesByMessageId)
{
    DebugCapture cap;
    struct Row
    {
        u16 id;
        Bytes payload;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        {0, {}, {}},
        {PING_MSG, {}, {}},
        {PSET_RENAME_MSG, Bytes(42, 0), {"RX MSGID: 0004  pset rename"}},
        {PSET_DELETE_MSG, {90, 0, 1, 0}, {"RX MSGID: 0005  pset delete"}},
        {PSET_SUM_MSG, {0, 0}, {"RX MSGID: 0014  pset sum"}},
        {SETTINGS_MSG, {8, 0}, {"RX MSGID: 0015  settings"}}, // traced though slot 8 is skipped
        {PSET_MSG, {0, 0, 200, 1, 1, 0}, {"RX MSGID: 0017  pset"}},
        {SETTINGS_INFO_MSG, {0, 0}, {"RX MSGID: 0019  settings info"}},
        {SGMAP_VERSION_MSG, {0xFE, 0xFF}, {"RX  SGMAP_VERSION_MSG  FFFE"}},
        {GLOBALS_MSG, {0, 0}, {}},
        {PSET_LOCK_MSG, {90, 0}, {}},
        {REBOOT_ENABLE_MSG, {0, 0, 0, 0, 0, 0}, {}},
        {7, {}, {"RX UNKNOWN MSGID: 0007"}},
        {PSET_REQ_MSG, {1, 0}, {"RX UNKNOWN MSGID: 0003"}}, // ids the program only sends
        {TCP_METER_ACK_MSG, {}, {"RX UNKNOWN MSGID: 0012"}},
        {0xBEEF, {1, 2, 3}, {"RX UNKNOWN MSGID: BEEF"}},
    };
    QtCapture qt; // the SG flag's line also goes to the Qt output; kept off stderr here
    for (const Row& r : rows)
    {
        // Cleared for each row, so the expected lines are those of a single message. The four
        // unknown ids also have to fit within the line limit of one window.
        cap.clear();
        feed(r.id, r.payload);
        EXPECT_EQ(cap.get(), r.lines) << "id " << r.id;
    }
}

namespace
{
// Global because the tick clock is set as a plain function, which cannot capture a test's local
// variable. Atomic, so the test can move the time while another thread reads it.
std::atomic<u32> g_rx_ticks{5000};
u32 rx_ticks()
{
    return g_rx_ticks.load();
}
} // namespace

// A peer streaming frames of unknown ids gets a bounded trace: the lines of one window up to
// the limit, then the count of those left out before the next line of a later window.
TEST_F(KpRx, UnknownIdTraceIsLimitedAndCountsWhatItLeftOut)
{
    // The clock has to be replaced before the interface is built, or the start of its trace window
    // would come from a different clock.
    os_set_tick_clock(&rx_ticks);
    iface.reset(new tcKpIface("127.0.41.20", 55905, nullptr)); // its window starts on this clock
    DebugCapture cap;
    const int limit = tcKpIface::UNKNOWN_TRACE_LINES;
    // The time stands still during all 5000 frames, so they fall into one window and only the
    // first ones up to the limit are traced.
    for (int i = 0; i < 5000; i++)
        feed(u16(0x7000 + i), {});
    std::vector<std::string> want;
    for (int i = 0; i < limit; i++)
    {
        char line[32];
        snprintf(line, sizeof line, "RX UNKNOWN MSGID: %04X", 0x7000 + i);
        want.push_back(line);
    }
    EXPECT_EQ(cap.get(), want);
    cap.clear();
    // One millisecond before the window ends the frame is still held back, and it adds one to the
    // count: hence 5000 - limit + 1 below.
    g_rx_ticks += tcKpIface::UNKNOWN_TRACE_WINDOW_MS - 1;
    feed(0xBEEF, {});
    EXPECT_TRUE(cap.get().empty());
    // Exactly at the window length a new window opens. The count of withheld lines is printed
    // once, before the first line of that window.
    g_rx_ticks += 1;
    feed(0xBEEF, {});
    feed(0xBEEE, {});
    EXPECT_EQ(cap.get(), (std::vector<std::string>{"RX UNKNOWN MSGID: " + std::to_string(5000 - limit + 1) +
                                                       " lines not shown",
                                                   "RX UNKNOWN MSGID: BEEF", "RX UNKNOWN MSGID: BEEE"}));
    // The interface goes before the clock is given back, so it does not see the time jump. An
    // ASSERT above would return early and leave the test clock installed for later tests.
    iface.reset();
    os_set_tick_clock(nullptr);
}
