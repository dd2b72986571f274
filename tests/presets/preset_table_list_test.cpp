// Storing into the processor's preset table from held values, and the preset list's ownership
// and copies.
#include "params/tc_settings.h"
#include "params/ts_preset_table.h"
#include "presets/pset_table_store.h"
#include "presets/tc_preset_list.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Sets the name only; the other fields stay as a newly made summary has them.
tsPresetSummary summary_named(const char* name)
{
    tsPresetSummary s;
    name40_set(s.name, name);
    return s;
}

TEST(PresetTable, StoreRecomputesTheChecksumsFromTheValues)
{
    auto table = std::make_unique<tsPresetTable>();
    SETTINGS values;
    values.set_int(VALUE_ID_DELAY, 1234, CHANGE_SRC_EDIT);

    tsPresetSummary given = summary_named("Talk");
    // The summary handed in mixes fields the store must take over (name, lock, aux values,
    // sg_flag) with ones it must replace: used, the three checksums, the counts and the extra
    // words and texts.
    given.used = 0;
    given.lock = PSET_LOCKED;
    given.crc = given.io_crc = given.secret_crc = 0xDEADBEEF; // stale
    given.num_params = 1;
    given.aux_crc = 0x1234;
    given.aux_count = 7;
    given.sg_flag = 12;
    given.extra_word1 = 99;
    std::strcpy(given.extra_text1, "carried");
    // What the slot held before, extra texts included, goes.
    std::strcpy(table->entries[5].extra_text2, "old");
    table->entries[5].extra_word2 = 5;

    pset_table_store(table.get(), 5, &values, &given);
    // A reference into the table, so after the second store below it shows the new contents
    // without being fetched again.
    const tsPresetSummary& e = table->entries[5];
    u32 crc;
    u16 count;
    // The expected numbers come from the same settings object. The test thus fixes which checksum
    // and count land in which field, not how they are calculated.
    values.checksum(&crc, &count);
    EXPECT_EQ(crc, e.crc);
    EXPECT_EQ(count, e.num_params);
    values.checksum_io(&crc, &count);
    EXPECT_EQ(crc, e.io_crc);
    EXPECT_EQ(count, e.num_io_params);
    values.checksum_secret(&crc, &count);
    EXPECT_EQ(crc, e.secret_crc);
    EXPECT_EQ(count, e.num_secret_params);
    EXPECT_NE(0xDEADBEEFu, e.crc);
    // The summary said 0: storing marks the slot as used regardless.
    EXPECT_EQ(1, e.used);
    EXPECT_EQ(PSET_LOCKED, e.lock);
    EXPECT_EQ(0x1234u, e.aux_crc);
    EXPECT_EQ(7, e.aux_count);
    EXPECT_EQ(12, e.sg_flag);
    EXPECT_EQ(tcString("Talk"), e.get_name());
    EXPECT_EQ(0u, e.extra_word1);
    EXPECT_EQ(0u, e.extra_word2);
    EXPECT_EQ(0, e.extra_text1[0]);
    EXPECT_EQ(0, e.extra_text2[0]);

    // A different value gives a different checksum in the table.
    const u32 old_crc = e.crc, old_io = e.io_crc;
    values.set_int(VALUE_ID_DELAY, 4321, CHANGE_SRC_EDIT);
    pset_table_store(table.get(), 5, &values, &given);
    // Either checksum may be the one that covers this value, so a change in one of them is enough.
    EXPECT_TRUE(e.crc != old_crc || e.io_crc != old_io);

    // Outside the table, or without values, nothing is written.
    tsPresetSummary before = table->entries[79];
    // Slots run from 0 to 79, which makes 80 the first index outside. The two calls after it name
    // a valid slot but lack the values or the table.
    pset_table_store(table.get(), 80, &values, &given);
    pset_table_store(table.get(), 79, nullptr, &given);
    pset_table_store(nullptr, 79, &values, &given);
    EXPECT_EQ(0, std::memcmp(&before, &table->entries[79], sizeof before));
}

TEST(PresetList, OwnsCopiesOfTheValuesAndSummaries)
{
    tcPresetList list;
    EXPECT_EQ(nullptr, list.at(0));
    SETTINGS a, b;
    a.set_int(VALUE_ID_DELAY, 100, CHANGE_SRC_EDIT);
    b.set_int(VALUE_ID_DELAY, 200, CHANGE_SRC_EDIT);
    tsPresetSummary sa = summary_named("A");
    // This text must be dropped on append while aux_count is kept; both are checked further down.
    std::strcpy(sa.extra_text1, "not copied");
    sa.aux_count = 3;
    list.append(sa, a);
    list.append(summary_named("B"), b);
    // Appends the values of the first item again; each item still gets a settings object of its
    // own.
    list.append(summary_named("C"), a);

    // Stops here on a wrong count, before the items are read.
    ASSERT_EQ(3u, list.count);
    const char* names[] = {"A", "B", "C"};
    const u32 delays[] = {100, 200, 100};
    for (int i = 0; i < 3; i++)
    {
        tsPresetListItem* item = list.at(i);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(tcString(names[i]), item->summary.get_name()) << i;
        ASSERT_TRUE(item->settings) << i;
        EXPECT_EQ(delays[i], item->settings->get_int(VALUE_ID_DELAY)) << i;
    }
    EXPECT_EQ(list.at(2), list.last);
    // One past the end and a negative index both give null instead of an item.
    EXPECT_EQ(nullptr, list.at(3));
    EXPECT_EQ(nullptr, list.at(-1));
    EXPECT_EQ(3, list.at(0)->summary.aux_count);
    EXPECT_EQ(0, list.at(0)->summary.extra_text1[0]);

    // The item holds its own values.
    a.set_int(VALUE_ID_DELAY, 999, CHANGE_SRC_EDIT);
    // Still 100 after the source went to 999, so the item doesn't point at the caller's settings.
    EXPECT_EQ(100u, list.at(0)->settings->get_int(VALUE_ID_DELAY));

    list.clear();
    EXPECT_EQ(0u, list.count);
    EXPECT_EQ(nullptr, list.at(0));
    list.append(summary_named("D"), b); // usable again after clear; the destructor frees it
    // With one item both ends have to be the same; an end left over from before clear() would
    // differ.
    EXPECT_EQ(list.first, list.last);
}
} // namespace
