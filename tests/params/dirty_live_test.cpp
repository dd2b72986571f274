// Dirty sets and the live preset slots.
#include "params/tc_globals.h"
#include "params/tc_globals_dirty.h"
#include "params/tc_live_settings.h"
#include "params/tc_settings_dirty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{

TEST(DirtySets, MarkTestAndClear)
{
    SETTINGS_DIRTY s;
    GLOBALS_DIRTY g;
    // The tracked counts follow the descriptor tables, so adding or removing a tracked parameter
    // means changing these numbers.
    EXPECT_EQ(s.get_tracked_count(), 202u);
    EXPECT_EQ(g.get_tracked_count(), 19u);
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
        EXPECT_FALSE(s.is_dirty(d->id));

    s.mark(VALUE_ID_FM_MPLEX);
    // The literal is the value of VALUE_ID_FM_MPLEX: marking by name and asking by number must
    // reach the same bit.
    EXPECT_TRUE(s.is_dirty(0x0900));
    s.clear(0x0900);
    EXPECT_FALSE(s.is_dirty(0x0900));

    // untracked ids are ignored and read as clean
    s.mark(0x0000);
    // Each set is given an id that belongs to the other store, and it must not take it for one of
    // its own.
    s.mark(GLOBAL_ID_RCRC);
    g.mark(VALUE_ID_DELAY);
    g.mark(5);
    EXPECT_FALSE(s.is_dirty(0x0000));
    EXPECT_FALSE(s.is_dirty(GLOBAL_ID_RCRC));
    EXPECT_FALSE(g.is_dirty(VALUE_ID_DELAY));
    s.clear(0x0000);
    // Goes through whole tables, because a stray id mapped to a wrong index would show up as a
    // mark on some unrelated parameter.
    for (const tsSettingDesc* d = g_setting_descs; d->id != PARAM_ID_END; d++)
        EXPECT_FALSE(s.is_dirty(d->id)) << d->id;
    for (const tsGlobalDesc* d = g_global_descs; d->id != PARAM_ID_END; d++)
        EXPECT_FALSE(g.is_dirty(d->id)) << d->id;

    // neighbours in the bit vector stay apart, also across a 64-bit word
    g.mark(GLOBAL_ID_HDPN_LEVEL);
    EXPECT_FALSE(g.is_dirty(GLOBAL_ID_HDPN_SRC));
    // With 64 bits to a word, row 63 is the last bit of the first word (63 / 64 = 0) and row 64
    // the first bit of the second.
    u16 row63 = g_setting_descs[63].id, row64 = g_setting_descs[64].id;
    s.mark(row64);
    EXPECT_FALSE(s.is_dirty(row63));
    EXPECT_TRUE(s.is_dirty(row64));
}

TEST(DirtySets, DrainingYieldsEachMarkedIdOnceInAscendingOrder)
{
    SETTINGS store;
    SETTINGS_DIRTY set;
    // Out of order on purpose, with VALUE_ID_DELAY twice: the result must follow the store's order
    // and list it once.
    const u16 marked[] = {VALUE_ID_TWEEK_J, VALUE_ID_MB_KNEE, VALUE_ID_DELAY, VALUE_ID_AM_LBS_BASS_BOOST,
                          VALUE_ID_DELAY};
    for (u16 id : marked)
        set.mark(id);
    std::vector<u16> drained;
    u16 id;
    // The order comes from the store's walk over its ids, not from the set. The walk sets id to
    // PARAM_ID_END after the last one.
    for (store.get_first_id(&id); id != PARAM_ID_END; store.get_next_id(&id))
        if (set.is_dirty(id))
        {
            set.clear(id);
            drained.push_back(id);
        }
    const std::vector<u16> want = {VALUE_ID_MB_KNEE, VALUE_ID_DELAY, VALUE_ID_TWEEK_J,
                                   VALUE_ID_AM_LBS_BASS_BOOST};
    EXPECT_EQ(drained, want);
    for (store.get_first_id(&id); id != PARAM_ID_END; store.get_next_id(&id))
        EXPECT_FALSE(set.is_dirty(id));
}

TEST(DirtySets, LiveSetIgnoresSlotsBeyondItsCount)
{
    // One slot, so 0 is the only valid number. A mark for 1 or 7 must be dropped and not end up in
    // slot 0.
    tcLiveSettingsDirty d(1);
    ASSERT_NE(d.get_slot(0), nullptr);
    EXPECT_EQ(d.get_slot(1), nullptr);
    d.mark(1, VALUE_ID_DELAY);
    d.mark(7, VALUE_ID_DELAY);
    EXPECT_FALSE(d.get_slot(0)->is_dirty(VALUE_ID_DELAY));
    d.mark(0, VALUE_ID_DELAY);
    EXPECT_TRUE(d.get_slot(0)->is_dirty(VALUE_ID_DELAY));
}

// The change path as the main window wires it: the callback marks under the store's lock on the
// writing thread while the GUI thread drains. Every value written is seen with its newest value.
tcLiveSettingsDirty* s_send = nullptr;
// A plain function without a context argument, so it finds the set through s_send, which must be
// set before the first device write. Edits are left out; only values from the device are marked.
void mark_cb(u16 id, u16 slot, u32 source)
{
    if (source == CHANGE_SRC_DEVICE) s_send->mark(slot, id);
}

TEST(DirtySets, WriterThreadMarksWhileReaderDrains)
{
    tcLiveSettingsDirty send(1);
    // Set before the store and the writer exist, so no callback can meet a null pointer. The set
    // is also declared before the store, and so outlives it.
    s_send = &send;
    tcLiveSettings live(2, &mark_cb);
    SETTINGS* s = live.get_settings(0);
    const int rounds = 200;
    std::atomic<bool> finished{false};
    std::thread writer(
        [&]
        {
            // The values run through 1 to 10 and then 0. The last round writes 200 % 11 = 2.
            for (int r = 1; r <= rounds; r++)
                for (int t = 0; t < 10; t++)
                    s->set_int(g_tweak_ids[t], (u32)(r % 11), CHANGE_SRC_DEVICE);
            finished = true;
        });
    // Starts at 5, which differs from the final 2, so an id that was never drained fails the
    // comparison.
    std::vector<u32> last(10, 5);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool done = false;
    // The deadline turns a hang into a failed test.
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        // Read before the pass, not after it. Once it is true, all writes are finished and the
        // pass that follows still picks up the last marks.
        done = finished.load();
        SETTINGS_DIRTY* set = send.get_slot(0);
        for (int t = 0; t < 10; t++)
            if (set->is_dirty(g_tweak_ids[t]))
            {
                // Cleared before the value is read. A write that comes in between sets the mark
                // again and the next pass reads it; the other order could wipe the mark of a value
                // not yet seen.
                set->clear(g_tweak_ids[t]);
                last[t] = s->get_int(g_tweak_ids[t]);
            }
    }
    // Joined before the assertion, which may leave the function: destroying a thread that is still
    // joinable ends the program.
    writer.join();
    ASSERT_TRUE(done);
    for (int t = 0; t < 10; t++)
        EXPECT_EQ(last[t], (u32)(rounds % 11)) << t;
    s_send = nullptr;
}

TEST(DirtySets, RebuildWhileAnotherThreadMarks)
{
    // init() replaces the bit vector and the index; a mark running beside it must not touch them
    // half-built (ASan reports the use of a freed node or word otherwise).
    SETTINGS_DIRTY set;
    std::atomic<bool> stop{false};
    std::thread marker(
        [&]
        {
            while (!stop.load())
                for (int i = 0; i < SETTING_COUNT; i++)
                {
                    set.mark(g_setting_descs[i].id);
                    set.is_dirty(g_setting_descs[i].id);
                }
        });
    for (int r = 0; r < 300; r++)
        set.init();
    stop = true;
    marker.join();
    // With the marker gone, this rebuild drops the marks it left behind, so the set is known to be
    // empty for the checks below.
    set.init();
    EXPECT_EQ(set.get_tracked_count(), 202u);
    EXPECT_FALSE(set.is_dirty(VALUE_ID_DELAY));
    set.mark(VALUE_ID_DELAY);
    EXPECT_TRUE(set.is_dirty(VALUE_ID_DELAY));
}

struct LCall
{
    u16 id, slot;
    u32 source;
};
// Shared by the tests in this file, so a test that counts calls has to clear it first.
std::vector<LCall> l_calls;
void live_cb(u16 id, u16 slot, u32 source)
{
    l_calls.push_back({id, slot, source});
}

TEST(LiveSettings, SlotsReportTheirOwnNumber)
{
    l_calls.clear();
    tcLiveSettings live(8, &live_cb);
    EXPECT_EQ(live.get_count(), 8);
    EXPECT_EQ(live.get_active_slot(), 0);
    EXPECT_EQ(live.get_settings(8), nullptr);
    // The first slot, one in the middle and the last of eight. Each gets its own value, 100, 105
    // and 107, so a mix-up would be visible.
    for (u16 slot : {(u16)0, (u16)5, (u16)7})
    {
        ASSERT_NE(live.get_settings(slot), nullptr);
        EXPECT_EQ(live.get_settings(slot)->get_count(), 202);
        live.get_settings(slot)->set_int(VALUE_ID_DELAY, 100u + slot, CHANGE_SRC_DEVICE);
    }
    ASSERT_EQ(l_calls.size(), 3u);
    EXPECT_EQ(l_calls[0].slot, 0);
    EXPECT_EQ(l_calls[1].slot, 5);
    EXPECT_EQ(l_calls[2].slot, 7);
    EXPECT_EQ(l_calls[1].id, VALUE_ID_DELAY);
    EXPECT_EQ(l_calls[1].source, CHANGE_SRC_DEVICE);
    // Slot 4 was not written and keeps its 0, so the slots do not share storage.
    EXPECT_EQ(live.get_settings(4)->get_int(VALUE_ID_DELAY), 0u);

    tcLiveSettings quiet(2, nullptr);
    quiet.get_settings(1)->set_int(VALUE_ID_DELAY, 5, CHANGE_SRC_EDIT); // no callback: nothing happens
    EXPECT_EQ(l_calls.size(), 3u);
}

TEST(LiveSettings, Summaries)
{
    tcLiveSettings live(8, nullptr);
    tsPresetSummary s;
    // A slot that has had no summary set still returns one, with the default name and flags
    // checked here.
    ASSERT_EQ(live.get_summary(3, &s), 0);
    EXPECT_EQ(s.get_name(), "Unknown");
    EXPECT_EQ(s.used, 1);
    EXPECT_EQ(s.sg_flag, SG_FLAG_FACTORY);

    // equal to the stored one: -1
    EXPECT_EQ(live.set_summary(3, &s), -1);

    tsPresetSummary locked;
    name40_set(locked.name, "Drive Time");
    locked.lock = PSET_LOCKED;
    locked.crc = 0x11223344;
    locked.aux_count = 9;
    name40_set(locked.extra_text1, "carried");
    EXPECT_EQ(live.set_summary(3, &locked), 0);
    tsPresetSummary out;
    ASSERT_EQ(live.get_summary(3, &out), 0);
    EXPECT_EQ(out.get_name(), "Drive Time");
    // The lock is not taken over: the copy is stored with 0, although PSET_LOCKED was passed in.
    EXPECT_EQ(out.lock, 0);
    EXPECT_EQ(out.crc, 0x11223344u);
    EXPECT_EQ(out.aux_count, 9);
    EXPECT_EQ(out.extra_text1[0], 0); // extra fields are not part of a summary copy
    // the stored copy differs in its lock byte, so the same locked summary stores again
    EXPECT_EQ(live.set_summary(3, &locked), 0);
    // With the lock byte equal the summaries match and nothing is stored. The extra text still
    // differs, so it takes no part in the comparison.
    locked.lock = 0;
    EXPECT_EQ(live.set_summary(3, &locked), -1);

    // Slots run from 0 to 7. A slot out of range returns the same -1 as an unchanged summary, so
    // the caller cannot tell the two apart by the result.
    EXPECT_EQ(live.set_summary(8, &locked), -1);
    tsPresetSummary untouched;
    name40_set(untouched.name, "keep");
    EXPECT_EQ(live.get_summary(8, &untouched), -1);
    // A failed read leaves the caller's summary as it was.
    EXPECT_EQ(untouched.get_name(), "keep");
    ASSERT_EQ(live.get_summary(4, &out), 0);
    EXPECT_EQ(out.get_name(), "Unknown");
}

} // namespace
