// The processor preset box of the preset library window, in a real window, against the simulated
// processor (one 127.0.141.x address per test): the frames the processor receives for take,
// store, rename, delete and the locks, the refusals of locked slots, and the view, difference,
// print, export, SG flag and factory package paths through the dialog hooks.
#include "pkg_bytes.h"
#include "sim_boxes_fixture.h"

#include "params/tc_globals.h"
#include "params/tc_preset_grabber.h"
#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/tc_factory_preset_pkg.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_presets_diff_dlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <functional>

using namespace psettest;

namespace
{

// Tally that outlives the progress objects, which are deleted by the code under test and so can't
// be asked afterwards. When closed equals opened, each progress that was opened has also been
// destroyed, even on a failing path.
struct tsProgressLog
{
    int opened = 0, closed = 0;
    QStringList texts;
};

class LogProgress : public tcArcProgress
{
public:
    // Opening and closing are counted by construction and destruction, so closed rises when the
    // box deletes the object it got from open_progress. The log is a raw pointer into the fixture
    // and must outlive the progress.
    explicit LogProgress(tsProgressLog* l) : log(l) { log->opened++; }
    ~LogProgress() override { log->closed++; }
    void update(int, int, const QString& text) override { log->texts << text; }
    tsProgressLog* log;
};

// Flattens a menu or menu bar into strings that can be compared as one list, with "-" for a
// separator. An action's text keeps its shortcut after a tab, so "Save\tCtrl+S" checks both at
// once.
QStringList texts_of(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// Opens the real library window and catches what the box would otherwise show to a user: message
// boxes go through g_msg_box_hook, progress and slot saves through g_arc_box_shell. The tests
// drive the slots directly and then read the recorded lists, the window's state and the
// simulator's frames.
class ArcBox : public SimBoxes
{
protected:
    tsProgressLog progress;
    // Slot numbers as handed to the shell count from 0, while the save dialog counts from 1: 12
    // typed there arrives here as 11.
    std::vector<std::pair<int, std::string>> saves;
    // Borrowed from dlg, which owns the box. It is valid from open() until the window is replaced
    // or reset.
    tcPDlgArcBox* box = nullptr;
    // Reply to question boxes; boxes with another icon get Ok. The hook reads it at the time of
    // the call, so a test may change it between two commands without installing the hook again.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void SetUp() override
    {
        SimBoxes::SetUp();
        // Hands out a heap object that the caller has to delete. Since the count is kept in the
        // destructor, a progress left undeleted shows up as closed staying below opened.
        g_arc_box_shell.open_progress = [this](QWidget*) { return new LogProgress(&progress); };
        g_arc_box_shell.save_to_slot = [this](u8 s, const char* n) { saves.emplace_back(s, n); };
        g_msg_box_hook = [this](const tsMsgBoxCall& c) {
            boxes << c;
            return c.icon == QMessageBox::Question ? answer : QMessageBox::Ok;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may still call are in place. Then the shell is
        // put back to its default, because the lambdas hold this fixture's pointer and would
        // dangle in the next test.
        dlg.reset();
        g_arc_box_shell = tsArcBoxShell();
        SimBoxes::TearDown();
    }

    int changed = 0; // the box's summary-change reports since open
    // Replaces the window with a new one, which reads the current ini settings and starts with an
    // empty clipboard. The new window is built before reset() destroys the old one. The count is
    // zeroed and connected after construction, so reports made while the window is being built are
    // not included.
    void open(bool online = true)
    {
        dlg.reset(new CPresetsDlg(online, nullptr));
        box = dlg->arc_box;
        changed = 0;
        // The connection ends with the box, so a later open() doesn't count twice. The check
        // inside the handler pins the order: a listener must find the refill hold already released
        // when it hears of the change.
        QObject::connect(box, &tcPDlgArcBox::sig_summary_changed, [this] {
            EXPECT_FALSE(dlg->hold_arc_refresh) << "the report comes after the refill hold";
            changed++;
        });
    }
    // Rows are indexed by slot, counting from 0. They are selected one by one in the order given,
    // because some commands follow selection order: {5, 2} makes a package with slot 5 first.
    void select(std::initializer_list<int> rows)
    {
        box->clearSelection();
        for (int r : rows) box->topLevelItem(r)->setSelected(true);
    }
    // Rebuilds the list as the window does, which deletes the row items. Item pointers taken
    // earlier are invalid afterwards. Nothing happens if no window is open.
    void refill()
    {
        if (dlg) dlg->fill_arc_list();
    }
    // The frames of that kind the processor received since from, once a ping sent now came too.
    std::vector<kxsim::Frame> sent(u16 id, size_t from)
    {
        // The ping is a fence: frames arrive in the order they were sent, so once it is in,
        // earlier commands are in too. That is what lets a test claim that no frame was sent. The
        // count is taken before sending, so an older ping can't satisfy the wait.
        const size_t ping_from = sim->frame_count();
        g_kp_iface->send_ping_msg(0);
        EXPECT_TRUE(sim->wait_for_frame(kxsim::kMsgPing, 3000, ping_from).has_value());
        return sim->frames(id, from);
    }
    QStringList box_titles() const
    {
        QStringList out;
        for (const auto& b : boxes) out << b.title + ": " + b.text;
        return out;
    }
};

// ---------------------------------------------------------------- enabling and menus

TEST_F(ArcBox, ActionsFollowTheSelectionTheClipboardAndTheConnection)
{
    set_slot(2, "Two", 0);
    set_slot(3, "Three", 0);
    ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, true);
    // One row per state, with the expected flags at the end. Save and take need exactly one row,
    // paste one row and a filled clipboard. Copy and view need a selection in which each slot is
    // used, so {2, 5} turns them off; delete, rename and lock accept an empty slot, so {2, 5}
    // leaves them on. Offline, these are all off.
    struct
    {
        bool online;
        std::initializer_list<int> rows;
        bool clip;
        // save/take, copy, paste, delete/rename/lock, view/diff/print/export
        bool one, copy, paste, edit, view;
    } cases[] = {
        {true, {}, false, false, false, false, false, false},
        {true, {2}, false, true, true, false, true, true},
        {true, {2}, true, true, true, true, true, true},
        {true, {2, 3}, true, false, true, false, true, true},
        {true, {2, 5}, false, false, false, false, true, false}, // slot 5 is empty
        {true, {5}, true, true, false, true, true, false},
        {false, {2}, true, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        open(c.online);
        EXPECT_EQ(box->isEnabled(), c.online);
        if (c.clip)
        {
            // The record is appended straight to the window's clipboard, so paste can be judged
            // without a copy and a fetch. It has to be there before enable_actions() runs, which
            // looks at the clipboard.
            SETTINGS v;
            dlg->clipboard.append(table.entries[2], v);
        }
        select(c.rows);
        box->enable_actions();
        const auto where = ::testing::Message() << "online " << c.online << ", " << c.rows.size() << " rows";
        EXPECT_EQ(box->act_save->isEnabled(), c.one) << where;
        EXPECT_EQ(box->act_take->isEnabled(), c.one) << where;
        EXPECT_EQ(box->act_copy->isEnabled(), c.copy) << where;
        EXPECT_EQ(box->act_paste->isEnabled(), c.paste) << where;
        for (QAction* a : {box->act_delete, box->act_rename, box->act_lock, box->act_unlock, box->act_sg_view,
                           box->act_create_pkg})
            EXPECT_EQ(a->isEnabled(), c.edit) << where << " " << a->text().toStdString();
        for (QAction* a : {box->act_view, box->act_diff, box->act_print, box->act_export})
            EXPECT_EQ(a->isEnabled(), c.view) << where << " " << a->text().toStdString();
        // These two need neither a selection nor a connection of their own: the actions stay
        // enabled even in the offline case, where the box as a whole is disabled.
        EXPECT_TRUE(box->act_view_live->isEnabled()) << where;
        EXPECT_TRUE(box->act_install_pkg->isEnabled()) << where;
    }
}

// Compares complete menus, separators included, so an action that moves or turns up twice fails as
// well as a missing one. Both flags change together: with them on, factory lock, package creation,
// live settings and the SGUI flags are added.
TEST_F(ArcBox, FactoryModesAddTheirActionsAndMenus)
{
    struct
    {
        bool guru, tech;
        QStringList context, bar, edit, view;
    } cases[] = {
        {false, false,
         {"Save\tCtrl+S", "Take\tCtrl+T", "-", "Copy\tCtrl+C", "Paste\tCtrl+V", "Delete\tDel", "Rename...", "-",
          "Lock Preset", "Un-Lock Preset", "-", "Install Factory Preset Package", "-", "View"},
         {"&File", "&Edit", "&View"},
         {"Copy\tCtrl+C", "Paste\tCtrl+V", "-", "Delete\tDel", "Rename...", "-", "Lock Preset", "Un-Lock Preset"},
         {"Settings...", "Diff...", "-", "Print...", "CSV Export..."}},
        {true, true,
         {"Save\tCtrl+S", "Take\tCtrl+T", "-", "Copy\tCtrl+C", "Paste\tCtrl+V", "Delete\tDel", "Rename...", "-",
          "Lock Preset", "Un-Lock Preset", "Factory Lock Preset", "-", "Install Factory Preset Package",
          "Create Factory Preset Package", "-", "View", "-", "SGUI Flags"},
         {"&File", "&Edit", "&View", "&SGUI Flags"},
         {"Copy\tCtrl+C", "Paste\tCtrl+V", "-", "Delete\tDel", "Rename...", "-", "Lock Preset", "Un-Lock Preset",
          "Factory Lock Preset"},
         {"Settings...", "Live Settings...", "Diff...", "-", "Print...", "CSV Export..."}},
    };
    for (const auto& c : cases)
    {
        // Both flags must be set before open(), since the context menu is compared as the new
        // window built it, with no refresh in between.
        ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, c.guru);
        ini->set_int(APP_INI_FACTORY, APP_INI_TECH, c.tech ? 1 : 0);
        open();
        EXPECT_EQ(texts_of(box->context_menu.actions()), c.context) << c.guru;
        QMenuBar bar;
        box->add_menus(&bar);
        QStringList titles;
        for (QAction* a : bar.actions()) titles << a->text();
        EXPECT_EQ(titles, c.bar) << c.guru;
        // Guards the three fixed indexes below, which would otherwise read past the end of a bar
        // with too few menus.
        ASSERT_GE(bar.actions().size(), 3);
        EXPECT_EQ(texts_of(bar.actions()[0]->menu()->actions()), QStringList({"Save\tCtrl+S", "Take\tCtrl+T"}));
        EXPECT_EQ(texts_of(bar.actions()[1]->menu()->actions()), c.edit) << c.guru;
        EXPECT_EQ(texts_of(bar.actions()[2]->menu()->actions()), c.view) << c.guru;
        // A second hand-over replaces the box's menus rather than adding to them.
        bar.clear();
        // The titles are compared by number here: if the menus had piled up, the bar would hold
        // more than c.bar.size() entries.
        box->add_menus(&bar);
        EXPECT_EQ(bar.actions().size(), c.bar.size());
    }
}

// ---------------------------------------------------------------- commands sent to the processor

TEST_F(ArcBox, TakeAsksForTheSlotWithTheFollowMask)
{
    ASSERT_TRUE(online_at("127.0.141.1"));
    open();
    // The mask follows the global setting: 2 with follow off, 0 with it on. Taking the frame count
    // anew in each round keeps the first round's frame out of the second's check.
    for (bool follow : {false, true})
    {
        globals.set_bool(GLOBAL_ID_SYS_FOLLOW, follow, 0);
        select({6});
        const size_t from = sim->frame_count();
        box->slot_take();
        select({6, 7});
        box->slot_take(); // two rows: nothing
        const auto f = sent(kxsim::kMsgPsetTake, from);
        // One frame after two calls shows that the call with rows 6 and 7 sent nothing. The fields
        // then follow from byte 6 on, two bytes each: mask, slot, live slot.
        ASSERT_EQ(f.size(), 1u) << follow;
        EXPECT_EQ(f[0].u16(6), follow ? 0 : 2) << "mask";
        EXPECT_EQ(f[0].u16(8), 6) << "slot";
        EXPECT_EQ(f[0].u16(10), 0) << "live slot";
    }
}

// Deletion is all or nothing with regard to locks: one locked preset among the selected ones stops
// the command before the question and before the first frame. The loop covers lock values 1 to 3,
// so a value other than the two named lock states refuses too.
TEST_F(ArcBox, DeleteIsRefusedByAnyLockStateAndOtherwiseSentSlotBySlot)
{
    ASSERT_TRUE(online_at("127.0.141.2"));
    for (u8 lock : {1, 2, 3})
    {
        boxes.clear();
        put(1, "One", 0, 1);
        put(4, "Locked", lock, 4);
        open();
        select({1, 4});
        const size_t from = sim->frame_count();
        box->slot_delete();
        EXPECT_TRUE(sent(kxsim::kMsgPsetDelete, from).empty()) << int(lock);
        EXPECT_EQ(box_titles(), QStringList("Preset Delete: One or more of the selected presets is locked."));
    }

    // Overwrites the locked preset left from the loop with an unlocked one, so the same selection
    // now gets as far as the question.
    put(4, "Free", 0, 4);
    open();
    select({1, 4, 9}); // slot 9 is empty and is sent too
    answer = QMessageBox::No;
    size_t from = sim->frame_count();
    box->slot_delete();
    EXPECT_TRUE(sent(kxsim::kMsgPsetDelete, from).empty());
    EXPECT_EQ(changed, 0);

    answer = QMessageBox::Yes;
    boxes.clear();
    select({1, 4, 9});
    from = sim->frame_count();
    box->slot_delete();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "Are you sure you want to delete the selected presets?");
    EXPECT_EQ(boxes[0].default_button, QMessageBox::Yes);
    // Gathers slot and second word of each frame. Three rows give three frames, each with 1 in the
    // second word; the empty slot 9 is not filtered out.
    std::vector<std::pair<int, int>> got;
    for (const auto& f : sent(kxsim::kMsgPsetDelete, from)) got.emplace_back(f.u16(6), f.u16(8));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {4, 1}, {9, 1}}));
    // One report for the whole command, not one per slot. The earlier No left the count at 0, so
    // this 1 belongs to the accepted delete.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(kxsim::wait_until([&] { return !sim->preset_summary(4).used; }, 3000));
}

TEST_F(ArcBox, LockUnlockAndFactoryLockPerSlot)
{
    ASSERT_TRUE(online_at("127.0.141.3"));
    // Without the echo the table keeps the locks set below for all six cases. Otherwise the first
    // case would turn slot 2 into a locked preset and each case would start from the result of the
    // one before.
    sim->set_echo_table_changes(false);
    put(2, "Plain", 0, 2);
    put(4, "Factory", PSET_FACTORY_LOCKED, 4);
    // Lock value 3 is neither unlocked nor one of the named states. Lock and unlock treat it like
    // an ordinary preset, since they stop at PSET_FACTORY_LOCKED alone, whereas delete refuses it.
    put(6, "Odd", 3, 6);
    // Frames are pairs of slot and new state: 1 locks, 0 unlocks, 2 factory locks. A refused slot
    // is skipped and the others are still sent. The tech flag permits unlocking slot 4 but not an
    // ordinary lock on it, and without the flag factory lock does nothing. The warnings count
    // slots from 1, so slot 4 reads "5".
    struct
    {
        bool tech;
        const char* slot;
        std::vector<std::pair<int, int>> frames;
        QStringList warnings;
    } cases[] = {
        {false, "slot_lock", {{2, 1}, {6, 1}, {7, 1}},
         {"Preset Lock Error: Presets 5 \"Factory\" is factory locked."}},
        {true, "slot_lock", {{2, 1}, {6, 1}, {7, 1}},
         {"Preset Lock Error: Presets 5 \"Factory\" is factory locked."}},
        {false, "slot_unlock", {{2, 0}, {6, 0}, {7, 0}},
         {"Preset Lock Error: Preset 5 \"Factory\" is factory locked."}},
        {true, "slot_unlock", {{2, 0}, {4, 0}, {6, 0}, {7, 0}}, {}},
        {false, "slot_factory_lock", {}, {}},
        {true, "slot_factory_lock", {{2, 2}, {4, 2}, {6, 2}, {7, 2}}, {}},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        ini->set_int(APP_INI_FACTORY, APP_INI_TECH, c.tech ? 1 : 0);
        open();
        select({2, 4, 6, 7}); // slot 7 is empty
        boxes.clear();
        const size_t from = sim->frame_count();
        // Calling by name lets the table pick the slot. invokeMethod returns false for a name the
        // meta-object doesn't know, so a renamed slot fails here instead of passing as "nothing
        // sent".
        ASSERT_TRUE(QMetaObject::invokeMethod(box, c.slot));
        std::vector<std::pair<int, int>> got;
        for (const auto& f : sent(kxsim::kMsgPsetLock, from)) got.emplace_back(f.u8(6), f.u8(7));
        EXPECT_EQ(got, c.frames) << "case " << i;
        EXPECT_EQ(box_titles(), c.warnings) << "case " << i;
        i++;
    }
}

// Rename works through the selection one dialog at a time, and a cancelled dialog skips its own
// preset without ending the run. Slot 3 is cancelled here and slot 8 renamed, so one frame and one
// report are expected.
TEST_F(ArcBox, RenameAsksForEachSelectedPresetAndSendsTheAcceptedNames)
{
    ASSERT_TRUE(online_at("127.0.141.4"));
    put(3, "Old three", 0, 3);
    put(8, "Old eight", 0, 8);
    open();
    QStringList shown;
    on_exec = [&](QDialog* d) {
        auto* r = qobject_cast<CPresetRenameDlg*>(d);
        if (!r) return int(QDialog::Rejected);
        shown << r->editName->text();
        if (shown.size() == 1) return int(QDialog::Rejected); // the first is cancelled
        r->editName->setText("New eight");
        // Going through accept() runs the dialog's own handling, and result() then tells the
        // caller how it ended. Returning Accepted directly would bypass that.
        r->accept();
        return r->result();
    };
    select({3, 8});
    const size_t from = sim->frame_count();
    box->slot_rename();
    EXPECT_EQ(shown, QStringList({"Old three", "Old eight"}));
    const auto f = sent(kxsim::kMsgPsetRename, from);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].u8(6), 8);
    // The name follows the slot byte and is read up to its terminating zero, so this also relies
    // on the sender ending it with one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f[0].bytes.data() + 7)), "New eight");
    EXPECT_EQ(changed, 1);
    // The processor's echo renames the slot in the table; the refill shows it.
    EXPECT_TRUE(kxsim::wait_until([&] { return name40_compare(table.entries[8].name, "New eight") == 0; }, 3000));
    // Lets updates queued by the echo run first. The row is then looked up again after the refill,
    // because the former item no longer exists.
    QCoreApplication::processEvents();
    refill();
    EXPECT_EQ(box->topLevelItem(8)->text(1), "New eight");
}

// Checks the shift between the two numberings: slot 4 is proposed as 5, and 12 entered in the
// dialog reaches the shell as slot 11. A cancelled dialog and a selection of two rows both leave
// the list of saves as it was.
TEST_F(ArcBox, SaveHandsTheChosenNumberAndNameToTheShell)
{
    put(4, "Four", 0, 4);
    open();
    on_exec = [&](QDialog* d) {
        auto* s = qobject_cast<tcPresetSaveDlg*>(d);
        if (!s) return int(QDialog::Rejected);
        EXPECT_EQ(s->number_box()->value(), 5) << "proposed: the selected slot";
        EXPECT_EQ(s->name_edit()->text(), "Four");
        s->number_box()->setValue(12);
        s->name_edit()->setText("Evening");
        s->OkClicked();
        return s->result();
    };
    select({4});
    box->slot_save();
    EXPECT_EQ(saves, (std::vector<std::pair<int, std::string>>{{11, "Evening"}}));

    on_exec = nullptr; // cancelled
    box->slot_save();
    select({4, 5});
    box->slot_save();
    EXPECT_EQ(saves.size(), 1u);
}

// ---------------------------------------------------------------- copy, paste and drop

TEST_F(ArcBox, CopyFetchesUsedSlotsAndPasteStoresThemFromTheSelectedSlot)
{
    ASSERT_TRUE(online_at("127.0.141.5"));
    put(1, "Alpha", 0, 11);
    put(2, "Beta", PSET_LOCKED, 22); // a locked source is copied like any other
    put(3, "Gamma", 0, 33);
    open();
    // The ids are the slot numbers as decimal text, the same form a drag from this box carries.
    select({1, 2, 5, 3}); // slot 5 is empty: not an id
    QVector<QString> ids;
    box->get_selection_ids(&ids);
    EXPECT_EQ(ids, QVector<QString>({"1", "2", "3"}));

    grabber.fail_slot = 1; // a fetch that fails is left out silently
    box->slot_copy();
    // One progress spans the whole copy, and it closes even though the fetch of slot 1 failed.
    EXPECT_EQ(progress.opened, 1);
    EXPECT_EQ(progress.closed, 1);
    // The failed slot leaves no gap: Beta moves to index 0 and Gamma to 1. The marker values 22
    // and 33 show that each name still has its own settings.
    ASSERT_EQ(dlg->clipboard.count, 2u);
    EXPECT_STREQ(name40_to_string(dlg->clipboard.at(0)->summary.name).buf, "Beta");
    EXPECT_EQ(dlg->clipboard.at(0)->settings->get_int(marker), 22u);
    EXPECT_EQ(dlg->clipboard.at(1)->settings->get_int(marker), 33u);
    EXPECT_TRUE(boxes.isEmpty());

    // A second copy replaces the clipboard.
    grabber.fail_slot = -1;
    select({3});
    box->slot_copy();
    ASSERT_EQ(dlg->clipboard.count, 1u);
    EXPECT_EQ(dlg->clipboard.at(0)->settings->get_int(marker), 33u);

    // Paste with two rows selected does nothing; with one, the records go from its slot on.
    select({1, 20});
    box->slot_paste();
    EXPECT_TRUE(pusher.pushed.empty());
    select({20});
    box->slot_paste();
    select({20}); // whatever the refill after the store left selected
    box->slot_paste(); // the clipboard keeps its records
    // Each paste stored one record at slot 20. The list would hold slot 1 as well if the call with
    // two rows selected had gone through.
    EXPECT_EQ(pusher.pushed, std::vector<int>({20, 20}));
    // Two pastes, two reports; the copies and the refused paste add none.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(sim->preset_values(20)[marker], 33u);
    EXPECT_EQ(sim->preset_summary(20).name, "Gamma");
    EXPECT_TRUE(kxsim::wait_until([&] { return table.entries[20].used != 0; }, 3000))
        << "the processor's summary came back into the table";
}

// The destination range is checked as a whole before anything is opened or stored, so a locked
// slot at its end also protects the slots ahead of it. Records that would land past the last slot,
// 79, are cut off rather than wrapped or refused.
TEST_F(ArcBox, ReceiveStopsAtTheLastSlotAndRefusesAnyLockedDestination)
{
    ASSERT_TRUE(online_at("127.0.141.6"));
    tcPresetList records;
    for (const char* n : {"R0", "R1", "R2"})
    {
        tsPresetSummary s;
        name40_set(s.name, n);
        SETTINGS v;
        // The digit in the name gives the value: R0 holds 50, R1 51 and R2 52. So 51 in slot 79
        // proves that the second record went there.
        v.set_int(marker, u32(n[1] - '0' + 50), 0);
        records.append(s, v);
    }
    open();
    box->receive_presets_at(records, 78);
    EXPECT_EQ(pusher.pushed, std::vector<int>({78, 79})) << "the third record is dropped";
    EXPECT_EQ(sim->preset_values(79)[marker], 51u);
    EXPECT_EQ(progress.texts, QStringList({"R0", "R1"}));

    for (u8 lock : {1, 2, 3})
    {
        pusher.pushed.clear();
        boxes.clear();
        put(79, "Kept", lock, 79);
        // Taken inside the loop because the first, successful store already opened one. A refusal
        // must not even show the progress.
        const int opened = progress.opened;
        box->receive_presets_at(records, 78);
        EXPECT_TRUE(pusher.pushed.empty()) << int(lock);
        EXPECT_EQ(box_titles(), QStringList("Preset Paste: One or more of the destination presets is locked."));
        EXPECT_EQ(progress.opened, opened);
    }
    EXPECT_EQ(changed, 1) << "a refused store reports nothing";
    // A locked slot past the records' range does not stop them.
    pusher.pushed.clear();
    box->receive_presets_at(records, 70);
    EXPECT_EQ(pusher.pushed, std::vector<int>({70, 71, 72}));

    // No records (a drop from the folders box): the progress shows and closes, nothing is stored.
    tcPresetList none;
    const int opened = progress.opened;
    pusher.pushed.clear();
    box->receive_presets_at(none, 10);
    EXPECT_EQ(progress.opened, opened + 1);
    EXPECT_EQ(progress.closed, progress.opened);
    EXPECT_TRUE(pusher.pushed.empty());
    // Counts the store at 78, the one at 70 and the empty one. An empty list still reports a
    // change; the three refusals don't.
    EXPECT_EQ(changed, 3);
}

// ---------------------------------------------------------------- view, compare, print, export

TEST_F(ArcBox, ViewDiffAndSgFlagsShowTheFetchedPresets)
{
    ASSERT_TRUE(online_at("127.0.141.7"));
    put(2, "Two", 0, 42);
    put(3, "Three", 0, 43);
    // The live preset gets a value other than the fetched ones, so a dialog showing the wrong
    // source is told apart by its number: 7 is live, 42 is slot 2.
    live_slots->get_settings(0)->set_int(marker, 7, 0);
    ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, true);
    open();
    QStringList seen;
    // Whether the view shows the marker with that value.
    auto shows = [this](CPresetsViewDlg* v, u32 value) {
        // The expected name and value text come from a SETTINGS object, the same formatting source
        // as the view's, so the test doesn't depend on how the parameter is worded. The first row
        // with that name decides the answer.
        SETTINGS want;
        want.set_int(marker, value, 0);
        const QString name = QString::fromUtf8(want.get_name(marker).buf);
        const QString text = QString::fromUtf8(want.get_text(marker).buf);
        for (int i = 0; i < v->treeWidget->topLevelItemCount(); i++)
        {
            QTreeWidgetItem* it = v->treeWidget->topLevelItem(i);
            QStringList cols;
            for (int c = 0; c < it->columnCount(); c++) cols << it->text(c);
            if (cols.contains(name)) return cols.contains(text);
        }
        return false;
    };
    // Stands in for running each dialog: it notes what the dialog would show and closes it as
    // cancelled. The SG flag list is recognised by its title and read through its tree.
    on_exec = [&](QDialog* d) {
        if (auto* v = qobject_cast<CPresetsViewDlg*>(d))
            seen << QString("view %1").arg(shows(v, 42) ? "42" : shows(v, 7) ? "7" : "?");
        else if (auto* f = qobject_cast<tcPresetsDiffDlg*>(d))
            seen << QString("diff %1 %2 %3 %4")
                        .arg(f->left->label, f->right->label)
                        .arg(f->left->settings->get_int(marker))
                        .arg(f->right->settings->get_int(marker));
        else if (d->windowTitle() == "SG Flag View")
        {
            auto* tree = d->findChild<QTreeWidget*>();
            for (int i = 0; tree && i < tree->topLevelItemCount(); i++)
                seen << "sg " + tree->topLevelItem(i)->text(0) + "|" + tree->topLevelItem(i)->text(1);
        }
        return int(QDialog::Rejected);
    };
    select({2, 5}); // slot 5 is empty and left out
    box->slot_view();
    box->slot_diff();
    // Selected in reverse to show that the list follows selection order: slot 3 comes first as
    // "004", then slot 2 as "003", numbers counting from 1.
    select({3, 2});
    box->slot_sg_view();
    box->act_view_live->trigger();
    EXPECT_EQ(seen, QStringList({"view 42", "diff Current On KX48 7 42", "sg 004   Three|GUI Lite mapver=4",
                                 "sg 003   Two|GUI Lite mapver=3", "view 7"}));
    // View and diff fetched slot 2 once each. The SG flag list and the live view asked for
    // nothing, so they work from data already at hand.
    EXPECT_EQ(grabber.asked, std::vector<int>({2, 2}));
}

// Three rows leave one preset: slot 3 fails to fetch and slot 9 is empty. Both commands go on with
// slot 2, so one print dialog and one file question are expected.
TEST_F(ArcBox, PrintAndExportOnePerFetchedPreset)
{
    ASSERT_TRUE(online_at("127.0.141.8"));
    put(2, "Two", 0, 42);
    put(3, "Three", 0, 43);
    open();
    int prints = 0;
    on_exec = [&](QDialog* d) {
        if (qobject_cast<QPrintDialog*>(d)) prints++;
        return int(QDialog::Rejected);
    };
    QStringList asked;
    const QString out_dir = QDir(data.path()).absoluteFilePath("csv");
    QDir().mkpath(out_dir);
    // The caption carries the preset's name and becomes the file name here, so a wrong caption
    // would also leave "Two.csv" missing.
    g_save_file_hook = [&](QWidget*, const QString& caption, const QString& dir, const QString&) {
        asked << caption + " @ " + dir;
        return out_dir + "/" + caption + ".csv";
    };
    grabber.fail_slot = 3;
    select({2, 3, 9});
    box->slot_print();
    box->slot_export();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(asked, QStringList("Two @ " + QDir(data.path()).absolutePath()));
    QFile csv(out_dir + "/Two.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    SETTINGS want;
    want.set_int(marker, 42, 0);
    // Name and value must stand on the same line; finding the value elsewhere in the file would
    // not count.
    bool found = false;
    for (const QByteArray& line : csv.readAll().split('\n'))
        if (line.contains(want.get_name(marker).buf)) found = line.contains(want.get_text(marker).buf);
    EXPECT_TRUE(found) << "the fetched value is in the file";
}

// A command has to collect what it needs from the selected rows before its first fetch or message
// box. Anything still held as an item pointer after that is gone, because the refill has deleted
// it.
TEST_F(ArcBox, ARefillWhileAFetchWaitsLeavesTheCommandsSound)
{
    // Fetches and message boxes pump the event loop, where the window refills the box and so
    // deletes its rows.
    ASSERT_TRUE(online_at("127.0.141.9"));
    put(2, "Two", 0, 42);
    put(3, "Three", 0, 43);
    open();
    grabber.while_waiting = [this] { refill(); };
    int views = 0;
    on_exec = [&](QDialog* d) {
        if (qobject_cast<CPresetsViewDlg*>(d)) views++;
        return int(QDialog::Rejected);
    };
    QStringList exported;
    g_save_file_hook = [&](QWidget*, const QString& caption, const QString&, const QString&) {
        exported << caption;
        // An empty path means the file choice was cancelled. The second preset must still be asked
        // about, so cancelling one doesn't end the command.
        return QString();
    };
    select({2, 3});
    box->slot_view();
    EXPECT_EQ(views, 2);
    select({2, 3});
    box->slot_export();
    EXPECT_EQ(exported, QStringList({"Two", "Three"}));
    select({2, 3});
    g_msg_box_hook = [this](const tsMsgBoxCall& c) {
        boxes << c;
        refill();
        return QMessageBox::Ok;
    };
    put(2, "Factory", PSET_FACTORY_LOCKED, 42);
    put(3, "Factory too", PSET_FACTORY_LOCKED, 43);
    refill();
    select({2, 3});
    box->slot_lock();
    // Two warnings, one per factory locked row, although the box was refilled while the first was
    // showing.
    EXPECT_EQ(boxes.size(), 2);
}

// ---------------------------------------------------------------- factory packages

QByteArray fpp_with_slots(std::initializer_list<int> slot_list)
{
    // Builds a package that can be listed but not installed. Five 32-bit words come first, the
    // fourth being the number of records. Each record has 12 bytes ahead of its name and body:
    // tag, name length, body length, slot and a zero word. Slot 10 gives the name "P10" with
    // length 3 and a body of length 12.
    QByteArray b = u32le(FPP_MAGIC) + u32le(0) + u32le(0) + u32le(quint32(slot_list.size())) + u32le(0);
    for (int s : slot_list)
    {
        const QByteArray name = "P" + QByteArray::number(s), body = "not a preset";
        b += u16le(FPP_RECORD_TAG) + u16le(quint16(name.size())) + u32le(quint32(body.size())) + u16le(quint16(s)) +
             u16le(0) + flip(name + body);
    }
    return b;
}

// Empty slots and factory locked presets may be replaced without mention; a preset with another
// lock state counts as the user's. Slots are named from 1 and neighbours are joined: 0, 2, 3 and 4
// become "1,3-5", while 10 is empty and left out.
TEST_F(ArcBox, InstallAsksAboutTheUsersPresetsItWouldOverwrite)
{
    set_slot(0, "Mine", 0);
    set_slot(1, "Factory", PSET_FACTORY_LOCKED);
    set_slot(2, "Mine too", PSET_LOCKED);
    set_slot(3, "Odd", 3);
    set_slot(4, "Four", 0);
    const QString tail = "Are you sure you want to install new factory presets?";
    struct
    {
        std::initializer_list<int> slot_list;
        QString question;
    } cases[] = {
        {{1, 10, 11}, tail},
        {{0, 1, 10}, "The new factory presets will overwrite a non-factory preset in slot 1.\n" + tail},
        {{0, 2, 3, 4, 10}, "The new factory presets will overwrite non-factory presets in slots 1,3-5.\n" + tail},
    };
    open();
    answer = QMessageBox::No;
    // Captured by reference, so the hook returns whatever the current case has put here, and an
    // empty string later plays the cancelled choice.
    QString path;
    g_open_file_hook = [&](QWidget*, const QString& caption, const QString&, const QString& filter) {
        EXPECT_EQ(caption, "Install Factory Preset Package");
        EXPECT_EQ(filter, "Factory Preset Packages (*.fpp)");
        return path;
    };
    int i = 0;
    for (const auto& c : cases)
    {
        path = QDir(data.path()).absoluteFilePath(QString("p%1.fpp").arg(i++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fpp_with_slots(c.slot_list));
        f.close();
        boxes.clear();
        box->slot_install_factory_pkg();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "Install Factory Preset Package");
        EXPECT_EQ(boxes[0].text, c.question);
        EXPECT_EQ(progress.opened, 0) << "No installs nothing";
    }

    // Yes on a package whose presets do not read: the install fails and says so.
    answer = QMessageBox::Yes;
    boxes.clear();
    // path still names the last package of the loop, whose bodies are not presets. The question
    // comes first, so the error is looked for as the last box.
    box->slot_install_factory_pkg();
    EXPECT_EQ(box_titles().last(), "Error: Unable to install factory preset package");
    EXPECT_EQ(progress.opened, 1);
    EXPECT_EQ(progress.closed, 1);

    // An empty path is what a cancelled file dialog returns.
    path.clear();
    boxes.clear();
    box->slot_install_factory_pkg();
    EXPECT_TRUE(boxes.isEmpty()) << "a cancelled file choice ends silently";
}

// The written file is read back through tcFactoryPresetPkg, so order and slots are checked as the
// program itself will see them. Slot 5 alone is fetched; the empty slot 2 still gets a record.
TEST_F(ArcBox, CreatePackageWritesTheSelectedSlotsInSelectionOrder)
{
    ASSERT_TRUE(online_at("127.0.141.10"));
    ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, true);
    put(5, "Five", 0, 5);
    open();
    const QString path = QDir(data.path()).absoluteFilePath("out.fpp");
    QString target = path;
    g_save_file_hook = [&](QWidget*, const QString& caption, const QString&, const QString&) {
        EXPECT_EQ(caption, "Build Factory Preset Package");
        return target;
    };
    select({5, 2}); // slot 2 is empty: a default preset goes in its place
    box->slot_create_factory_pkg();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(tcFactoryPresetPkg().list_slots(QFileInfo(path)), QList<int>({5, 2}));
    EXPECT_EQ(grabber.asked, std::vector<int>({5}));
    EXPECT_EQ(progress.closed, progress.opened);

    // The directory doesn't exist, so the file can't be created. The selection from before still
    // stands, which leaves the target as the one thing that differs from the successful run.
    target = QDir(data.path()).absoluteFilePath("missing/out.fpp");
    box->slot_create_factory_pkg();
    EXPECT_EQ(box_titles(), QStringList("Error: Unable to create factory preset package"));
}

} // namespace
