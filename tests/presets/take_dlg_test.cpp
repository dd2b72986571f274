// The take dialog: its tree, takes from files into the live preset and takes from a processor
// slot as the simulated processor receives them (one 127.0.47.x address per test).
#include "live_box_fixture.h"
#include "preset_file_util.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_shell.h"
#include "params/tc_globals.h"
#include "presets/pset_tree.h"
#include "presets/tc_preset_take_dlg.h"

#include "sim_link.h"

#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace psettest;

namespace
{

// Checks what a double click in the take dialog's tree does. A folder changes nothing, a preset
// file is loaded into *live and reported in shell.summaries, and a processor slot is asked for
// with a take message. SetUp picks one setting that is_follow_io accepts and one it refuses, so a
// single take shows both effects of the follow setting. The tests write files and slots before
// they build the dialog, then click and compare. TakeDlgOnline runs the same fixture over the
// simulated link and reads the frames the processor got.
class TakeDlg : public LiveBoxes
{
protected:
    u16 follow_id = PARAM_ID_END, plain_id = PARAM_ID_END;

    void SetUp() override
    {
        LiveBoxes::SetUp();
        u16 id;
        for (live->get_first_id(&id); id != PARAM_ID_END; live->get_next_id(&id))
        {
            if (live->is_follow_io(id) && follow_id == PARAM_ID_END) follow_id = id;
            if (!live->is_follow_io(id) && plain_id == PARAM_ID_END) plain_id = id;
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both ids
        // without checking them.
        ASSERT_NE(PARAM_ID_END, follow_id);
        ASSERT_NE(PARAM_ID_END, plain_id);
    }
    void set_follow(bool on) { globals.set_bool(GLOBAL_ID_SYS_FOLLOW, on, CHANGE_SRC_EDIT); }
    QTreeWidgetItem* find(tcPresetTakeDlg& dlg, const QString& text)
    {
        // Matches the whole text at any depth, in column 0. The result is null when nothing
        // matches, which the offline test uses to show that a slot is not listed.
        const auto items = dlg.m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    // A preset file of every value off its default.
    void write_preset(const char* rel, const char* name)
    {
        SETTINGS s;
        set_all_off_default(s);
        tsPresetSummary sum;
        pset_summary_zero(&sum);
        name40_set(sum.name, name);
        // A failed ASSERT leaves this helper but not the calling test, which goes on without the
        // file.
        ASSERT_EQ(0, pset_file_write(sum, s, fav(rel)));
    }
};

TEST_F(TakeDlg, OfflineTreeAndFolderClicks)
{
    ASSERT_TRUE(env.favorites.mkpath("Sub"));
    write_preset("Sub/Talk.kx48", "Talk");
    // The slot is filled so that its absence from the tree comes from the dialog's first argument,
    // false here and true in the online test.
    set_slot(0, "On the box", PSET_UNLOCKED);
    tcPresetTakeDlg dlg(false, "Studio", nullptr);
    EXPECT_EQ("Take Preset", dlg.windowTitle());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ("Presets", dlg.m_tree->headerItem()->text(0));
    ASSERT_EQ(1, dlg.m_tree->topLevelItemCount());
    EXPECT_TRUE(dlg.m_tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(nullptr, find(dlg, "On the box"));
    ASSERT_TRUE(find(dlg, "Talk"));

    for (const char* folder : {"favorites", "Sub"})
        dlg.slot_tree_double_clicked(find(dlg, folder), 0);
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, SETTINGS()));
    EXPECT_TRUE(shell.summaries.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TakeDlg, FileTakeByFollowSetting)
{
    write_preset("Talk.kx48", "Talk");
    SETTINGS file_values;
    set_all_off_default(file_values);
    for (bool follow : {false, true})
    {
        *live = SETTINGS();
        shell.summaries.clear();
        set_follow(follow);
        tcPresetTakeDlg dlg(false, "Studio", nullptr);
        dlg.slot_tree_double_clicked(find(dlg, "Talk"), 0);
        EXPECT_EQ(file_values.get_raw(plain_id), live->get_raw(plain_id)) << follow;
        // With follow off, a setting that is_follow_io accepts keeps its default in *live; with it
        // on, the file's value goes in. The plain setting is taken in both passes.
        EXPECT_EQ(follow ? file_values.get_raw(follow_id) : SETTINGS().get_raw(follow_id), live->get_raw(follow_id))
            << follow;
        ASSERT_EQ(1u, shell.summaries.size());
        EXPECT_EQ(0, shell.summaries[0].first);
        EXPECT_EQ("Talk", shell.summaries[0].second);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TakeDlg, ForeignFileLeavesTheLivePreset)
{
    ASSERT_TRUE(write_all(fav("Foreign.kx48"), "something else\n"));
    tcPresetTakeDlg dlg(false, "Studio", nullptr);
    dlg.slot_tree_double_clicked(find(dlg, "Foreign"), 0);
    // The file is listed by its name alone and refused when taken, so one message box with the
    // dialog as parent is the whole effect.
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("Error taking preset:\nInvalid File Type", boxes[0].text);
    EXPECT_EQ(&dlg, boxes[0].parent);
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, SETTINGS()));
    EXPECT_TRUE(shell.summaries.empty());
}

using TakeDlgOnline = WithSimLink<TakeDlg>;

TEST_F(TakeDlgOnline, SlotTakeReachesTheProcessor)
{
    ASSERT_TRUE(connect_to("127.0.47.1"));
    set_slot(4, "Loud", PSET_UNLOCKED);
    set_slot(6, "Factory only", 3);
    write_preset("Talk.kx48", "Talk");
    for (bool follow : {true, false})
    {
        set_follow(follow);
        tcPresetTakeDlg dlg(true, "Studio", nullptr);
        ASSERT_EQ(2, dlg.m_tree->topLevelItemCount());
        QTreeWidgetItem* root = dlg.m_tree->topLevelItem(1);
        EXPECT_EQ("KX48", root->text(0));
        EXPECT_TRUE(root->isExpanded());
        EXPECT_EQ(1, root->childCount()) << "lock state 3 is not listed";

        // Frames are searched from this count on, so the second pass cannot be satisfied by a
        // frame of the first.
        const size_t from = sim->frame_count();
        dlg.slot_tree_double_clicked(root, 0);
        dlg.slot_tree_double_clicked(find(dlg, "Loud"), 0);
        const auto f = sim->wait_for_frame(kxsim::kMsgPsetTake, 3000, from);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(12, f->length());
        EXPECT_EQ(follow ? 0 : 2, f->u16(6)) << "mask";
        EXPECT_EQ(4, f->u16(8)) << "slot";
        EXPECT_EQ(0, f->u16(10)) << "live slot";
        EXPECT_EQ(1u, sim->frames(kxsim::kMsgPsetTake, from).size()) << "the root sends nothing";

        // A file take tells the processor which preset is live now.
        dlg.slot_tree_double_clicked(find(dlg, "Talk"), 0);
        const auto info = sim->wait_for_frame(kxsim::kMsgSettingsInfo, 3000, from);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(0, info->u8(6));
        const std::vector<u8> b = info->bytes;
        // The name sits in bytes 9 to 12, and this length check comes before the read.
        ASSERT_GE(b.size(), 8u + 164u);
        EXPECT_EQ("Talk", std::string(b.begin() + 9, b.begin() + 13)) << "the file's summary record";
    }
}

} // namespace
