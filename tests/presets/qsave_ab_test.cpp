// Quick-save A/B over the two files in the presets folder and the live preset.
#include "preset_env_fixture.h"
#include "preset_file_util.h"

#include "presets/tc_qsave_ab.h"

#include <QFileInfo>

using namespace psettest;

namespace
{

// Drives tcQSaveAB against a temporary presets folder and a live settings store, comparing three
// places after each step: the live values, the sides a and b in memory, and the two files. The
// fixture makes the live store and finds one follow-I/O parameter, which needs a value of its own
// in each fill. Changes to the live store arrive in live_cb, which collects their sources here; a
// test clears the list before the step it wants to observe.
std::vector<u32> g_sources;

void live_cb(u16, u16, u32 source)
{
    g_sources.push_back(source);
}

class QSave : public PresetEnv
{
protected:
    std::unique_ptr<tcLiveSettings> live_slots;
    SETTINGS* live = nullptr;
    u16 follow_id = PARAM_ID_END;

    void SetUp() override
    {
        PresetEnv::SetUp();
        live_slots.reset(new tcLiveSettings(8, &live_cb));
        g_live_settings = live_slots.get();
        live = live_slots->get_settings(0);
        u16 id;
        // The empty loop stops at the first follow-I/O id, or at PARAM_ID_END if the table has
        // none.
        for (live->get_first_id(&id); id != PARAM_ID_END && !live->is_follow_io(id); live->get_next_id(&id))
        {
        }
        ASSERT_NE(PARAM_ID_END, id);
        follow_id = id;
        g_sources.clear();
    }
    void TearDown() override
    {
        g_live_settings = nullptr;
        PresetEnv::TearDown();
    }
    QString file(const char* n) const { return env.presets.absoluteFilePath(n); }
    // A store whose values are all off their defaults, with the follow-I/O one at raw r.
    void fill(SETTINGS& s, u32 r)
    {
        // This sets the follow-I/O value as well, so r has to be written after it.
        set_all_off_default(s);
        s.set_raw(follow_id, r, CHANGE_SRC_EDIT);
    }
    // The first id where the file's values differ from expect.
    static u16 file_difference(const QString& path, const SETTINGS& expect)
    {
        SETTINGS s;
        tsPresetSummary sum;
        EXPECT_EQ(0, pset_file_read(&sum, &s, path));
        EXPECT_STREQ("QSAVE", name40_to_string(sum.name).buf);
        EXPECT_EQ(SG_FLAG_LEGACY, sum.sg_flag);
        return first_difference(s, expect);
    }
};

TEST_F(QSave, StoreBothWritesTwoFilesEqualButForTheirTime)
{
    tcQSaveAB q(env.presets);
    EXPECT_EQ(PARAM_ID_END, first_difference(*q.a, SETTINGS()));
    EXPECT_EQ(file("qsave_a.kx48"), q.path_a);
    fill(*live, 1);
    q.store_both(live);
    const QByteArray fa = read_all(q.path_a), fb = read_all(q.path_b);
    const QByteArray line = "KESTRELTON KX48 SG PRESET:QSAVE: \n";
    ASSERT_TRUE(fa.startsWith(line));
    ASSERT_TRUE(fb.startsWith(line));
    ASSERT_EQ(fa.size(), fb.size());
    // The part after the text line is encrypted. The decrypted bodies are compared from byte 4 on,
    // because the bytes before hold the time of writing.
    const QByteArray ba = rc4(fa.mid(line.size())), bb = rc4(fb.mid(line.size()));
    EXPECT_EQ(ba.mid(4), bb.mid(4));
    EXPECT_EQ(complemented(""), ba.mid(12, 40));
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, *q.a));
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, *q.b));
    EXPECT_EQ(0, q.current);
}

TEST_F(QSave, SelectSwitchesSides)
{
    SETTINGS side_b;
    fill(side_b, 0);
    {
        // The block ends q before the second object is built, so what that one holds can only come
        // from the files.
        tcQSaveAB q(env.presets);
        *live = side_b;
        q.store(1, live);
        fill(*live, 1); // what the user has on the surface
        SETTINGS was_live;
        was_live = *live;
        g_sources.clear();
        // With the file gone, its return shows that a switch wrote side A.
        QFile::remove(q.path_a);

        // Side 0 is already current, and 2 and -1 are no sides.
        q.select(0, live);
        q.select(2, live);
        q.select(-1, live);
        EXPECT_FALSE(QFileInfo::exists(q.path_a)) << "no switch writes nothing";
        EXPECT_EQ(0, q.current);
        EXPECT_TRUE(g_sources.empty());

        // A switch stores the live values to the side being left, in memory and on disk, then
        // loads the chosen side into the live store.
        q.select(1, live);
        EXPECT_EQ(1, q.current);
        EXPECT_EQ(PARAM_ID_END, file_difference(q.path_a, was_live));
        EXPECT_EQ(PARAM_ID_END, first_difference(*live, side_b)) << "follow-I/O values are recalled too";
        ASSERT_FALSE(g_sources.empty());
        for (u32 s : g_sources)
            EXPECT_EQ(CHANGE_SRC_LOAD, s);

        g_sources.clear();
        q.select(0, live);
        EXPECT_EQ(0, q.current);
        EXPECT_EQ(PARAM_ID_END, first_difference(*live, was_live));
        // Nothing was edited while B was current, so storing it on the way out leaves its values
        // as they were.
        EXPECT_EQ(PARAM_ID_END, file_difference(q.path_b, side_b));
    }
    // A new start reads both sides back and begins with A.
    tcQSaveAB again(env.presets);
    EXPECT_EQ(0, again.current);
    EXPECT_EQ(PARAM_ID_END, first_difference(*again.b, side_b));
    EXPECT_NE(PARAM_ID_END, first_difference(*again.a, SETTINGS()));
}

TEST_F(QSave, UnreadableFileLeavesDefaultsAndFailedWriteStillStores)
{
    ASSERT_TRUE(write_all(file("qsave_a.kx48"), "garbage\n"));
    tcQSaveAB q(env.presets);
    EXPECT_EQ(PARAM_ID_END, first_difference(*q.a, SETTINGS()));
    EXPECT_EQ(-1, q.store(0, nullptr));

    fill(*live, 1);
    // The folder does not exist, so the file cannot be written; store still returns 0 and keeps
    // the values in memory.
    q.path_b = env.presets.absoluteFilePath("missing/qsave_b.kx48");
    EXPECT_EQ(0, q.store(1, live));
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, *q.b));
}

} // namespace
