// Preset summaries, 40-byte names, the processor's preset table and the transfer records.
#include "params/tc_preset_grabber.h"
#include "params/ts_preset_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Exactly fills a name field, which leaves no room for a terminating zero.
const char k40[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"; // 40 characters

TEST(Name40, SetCompareAndRead)
{
    char n[40];
    // Filling the buffer with a visible byte proves that name40_set zeroes the rest of the field
    // and does not merely add one terminator.
    memset(n, 'x', sizeof n);
    name40_set(n, "Morning");
    // The explicit length 8 takes the terminating zero into the comparison.
    EXPECT_EQ(std::string(n, 8), std::string("Morning\0", 8));
    for (int i = 7; i < 40; i++)
        EXPECT_EQ(n[i], 0) << i;
    EXPECT_EQ(name40_to_string(n), "Morning");

    name40_set(n, k40);
    // A full field has no terminator, so readers must stop after 40 bytes by themselves; strlen or
    // strcmp on it would run on into whatever follows.
    EXPECT_EQ(memcmp(n, k40, 40), 0); // no terminator
    EXPECT_EQ(name40_to_string(n), k40);
    name40_set(n, (std::string(k40) + "XYZ").c_str());
    EXPECT_EQ(name40_to_string(n), k40);
    name40_set(n, nullptr);
    EXPECT_EQ(name40_to_string(n), "");

    struct C
    {
        const char* name;
        const char* text;
        int want;
    };
    // The result tells equal from different and gives no order: both "Morning" against "Morn" and
    // the reverse give -1. Upper and lower case count as different.
    const C cases[] = {
        {"Morning", "Morning", 0},
        {"Morning", "Morn", -1},
        {"Morn", "Morning", -1},
        {"", "", 0},
        {k40, k40, 0},
        {k40, "ABC", -1},
        {"morning", "Morning", -1},
    };
    for (const C& c : cases)
    {
        name40_set(n, c.name);
        EXPECT_EQ(name40_compare(n, c.text), c.want) << c.name << " / " << c.text;
    }
    name40_set(n, k40);
    EXPECT_EQ(name40_compare(n, (std::string(k40) + "tail").c_str()), 0); // only 40 bytes count

    name40_set_string(n, tcString("From tcString"));
    EXPECT_EQ(name40_to_string(n), "From tcString");
}

TEST(Name40, QStringIsStoredAsUtf8WithoutSplittingACharacter)
{
    char n[40];
    name40_set_qstring(n, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(name40_to_string(n), "Caf\xC3\xA9");
    // 39 ASCII bytes, then a two-byte character that does not fit
    QString q = QString(39, 'a') + QString::fromUtf8("\u00e9");
    // 39 + 2 bytes would need 41. The two-byte character is dropped whole, which leaves 39 bytes
    // and a zero.
    name40_set_qstring(n, q);
    EXPECT_EQ(name40_to_string(n), std::string(39, 'a').c_str());
    // U+FFFD is what decoding puts in place of a broken sequence, so it would show up here if half
    // a character had been stored.
    EXPECT_FALSE(name40_to_string(n).to_qstring().contains(QChar(0xFFFD)));
    name40_set_qstring(n, QString(45, 'b'));
    EXPECT_EQ(name40_to_string(n), std::string(40, 'b').c_str());
}

TEST(PresetSummary, ConstructCopyCompare)
{
    tsPresetSummary s;
    // A summary made on its own starts as used and with sg_flag 0xFFFF, whereas the entries of a
    // new tsPresetTable start with both at 0.
    EXPECT_EQ(s.used, 1);
    EXPECT_EQ(s.sg_flag, 0xFFFF);
    EXPECT_EQ(s.lock, 0);
    // ORing the fields gives 0 just when every one of them is 0.
    EXPECT_EQ(s.crc | s.io_crc | s.secret_crc | s.aux_crc | s.extra_word1 | s.extra_word2, 0u);
    EXPECT_EQ(s.num_params | s.num_io_params | s.num_secret_params | s.aux_count, 0);
    EXPECT_EQ(s.get_name(), "");
    EXPECT_EQ(s.extra_text2[39], 0);

    tsPresetSummary a;
    name40_set(a.name, k40);
    a.used = 1;
    a.lock = 2;
    // The four checksums get different values so that a mix-up between them in copy_from would
    // show.
    a.crc = 1;
    a.io_crc = 2;
    a.secret_crc = 3;
    a.aux_crc = 4;
    a.num_params = 154;
    a.num_io_params = 48;
    a.num_secret_params = 43;
    a.aux_count = 7;
    a.sg_flag = 12;
    a.extra_word1 = 0xAAAA;
    name40_set(a.extra_text1, "from the processor");

    tsPresetSummary b;
    // The extra fields belong to the receiving summary: copy_from leaves them as they were, and
    // equals does not look at them.
    name40_set(b.extra_text2, "mine");
    b.extra_word2 = 0x5555;
    b.copy_from(a);
    EXPECT_TRUE(b.equals(a));
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(b.get_name(), k40);
    EXPECT_EQ(b.extra_word1, 0u);
    EXPECT_EQ(b.extra_word2, 0x5555u);
    EXPECT_EQ(name40_to_string(b.extra_text2), "mine");
    EXPECT_EQ(b.extra_text1[0], 0);

    // each field that equals compares
    tsPresetSummary c;
    auto differs = [&](void (*edit)(tsPresetSummary&))
    {
        // Starting again from a before each edit keeps the edits from adding up, so a difference
        // can be put down to one field.
        c = a;
        edit(c);
        return !c.equals(a);
    };
    // Byte 39 is the last of the field, so this fails if the comparison stops early.
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.name[39] = 'Z'; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.used = 0; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.lock = 0; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.crc++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.io_crc++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.secret_crc++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.aux_crc++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.num_params++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.num_io_params++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.num_secret_params++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.aux_count++; }));
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.sg_flag++; }));
    EXPECT_FALSE(differs([](tsPresetSummary& x) { x.extra_text1[0] = 'q'; }));
    EXPECT_FALSE(differs([](tsPresetSummary& x) { x.extra_word2 = 9; }));
    // a shorter name whose bytes start the same still differs
    EXPECT_TRUE(differs([](tsPresetSummary& x) { x.name[20] = 0; }));
}

TEST(PresetTable, StartsEmptyAndIgnoresSlotsBeyond79)
{
    tsPresetTable t;
    for (const tsPresetSummary& e : t.entries)
    {
        EXPECT_EQ(e.used, 0);
        EXPECT_EQ(e.sg_flag, 0);
    }
    pset_table_rename(&t, 5, "Sports");
    pset_table_set_lock(&t, 5, PSET_FACTORY_LOCKED);
    // Slots run from 0 to 79. Writes to slot 80 or 200, or through a null table, are ignored,
    // while reading slot 80 returns -1.
    pset_table_rename(&t, 80, "nowhere");
    pset_table_set_lock(&t, 200, 1);
    pset_table_rename(nullptr, 1, "x");
    tsPresetSummary e;
    ASSERT_EQ(pset_table_get(&t, 5, &e), 0);
    EXPECT_EQ(e.get_name(), "Sports");
    EXPECT_EQ(e.lock, PSET_FACTORY_LOCKED);
    EXPECT_EQ(pset_table_get(&t, 80, &e), -1);
    pset_table_rename(&t, 6, k40);
    EXPECT_EQ(t.entries[6].get_name(), k40);

    // Marks every slot as used first, so that the ones cleared below stand out.
    for (int i = 0; i < 80; i++)
    {
        t.entries[i].used = 1;
        t.entries[i].sg_flag = 0xFFFF;
        name40_set(t.entries[i].extra_text1, "x");
    }
    // The arguments are first slot and count: 78 and 5 would reach slot 82, so the run is cut
    // after slot 79.
    pset_table_clear(&t, 78, 5);
    EXPECT_EQ(t.entries[77].used, 1);
    EXPECT_EQ(t.entries[78].used, 0);
    EXPECT_EQ(t.entries[79].used, 0);
    EXPECT_EQ(t.entries[79].sg_flag, 0);
    EXPECT_EQ(t.entries[79].extra_text1[0], 0);
    // 70 + 0xFFFF is 65605, which is 69 when kept in 16 bits; an end computed that way would lie
    // before the start.
    pset_table_clear(&t, 70, 0xFFFF); // no wrap to the low slots
    EXPECT_EQ(t.entries[69].used, 1);
    EXPECT_EQ(t.entries[70].used, 0);
    pset_table_clear(&t, 0, 0);
    EXPECT_EQ(t.entries[0].used, 1);
    pset_table_clear(&t, 0, 80);
    for (const tsPresetSummary& x : t.entries)
        EXPECT_EQ(x.used, 0);
}

TEST(PresetTransfer, RecordsStartIdle)
{
    tcPresetGrabber g;
    // 255 means no slot, as it lies beyond the last slot 79. The fields are read with load()
    // because they are atomic.
    EXPECT_EQ(g.slot.load(), 255);
    EXPECT_EQ(g.done.load(), 0);
    // Must stop the test on failure, since the next lines use the pointer.
    ASSERT_NE(g.settings, nullptr);
    EXPECT_EQ(g.settings->get_count(), 202);
    EXPECT_EQ(g.settings->get_set_id(), 0);
    tcPresetPusher p;
    EXPECT_EQ(p.slot.load(), 255);
    EXPECT_EQ(p.done.load(), 0);
}

} // namespace
