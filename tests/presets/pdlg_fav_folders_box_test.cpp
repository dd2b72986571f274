// The favourite folders box: its tree, menus and enabling; new, rename and delete of folders found
// by their stored paths; presets received as files; the live preset saved; packages built and
// installed; the processor told at its own loopback address (one 127.0.53.x per test).
#include "live_box_fixture.h"
#include "preset_file_util.h"

#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_dlg.h"
#include "presets/presets_new_folder_dlg.h"
#include "presets/pset_index.h"
#include "presets/pset_tree.h"
#include "presets/tc_pdlg_fav_files_box.h"
#include "presets/tc_pdlg_fav_folders_box.h"
#include "presets/tc_preset_list.h"
#include "presets/tc_preset_save_dlg.h"

#include "sim_link.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// QSignalSpy keeps each signal argument as a QVariant. This declaration, with the
// qRegisterMetaType call in SetUp, lets the tests read the items of currentItemChanged back with
// value<QTreeWidgetItem*>().
Q_DECLARE_METATYPE(QTreeWidgetItem*)

using namespace psettest;

namespace
{

// Runs the folders box against a real favourites folder on disk. A test lays out folders, presets
// and the package list first and only then builds the box, because the tree is filled from what is
// there at that moment. Commands are called as slots. Message boxes end up in boxes, dialogs are
// answered through on_exec, and the outcome is checked in three places: the disk, the tree and the
// change signal.
class FoldersBox : public LiveBoxes
{
protected:
    // The message box hook reads this at the moment of each question, so a test can change it
    // between two commands.
    QMessageBox::StandardButton question_answer = QMessageBox::Yes;

    void SetUp() override
    {
        // The base runs first, so the hook assigned below is the one in force during the test.
        LiveBoxes::SetUp();
        qRegisterMetaType<QTreeWidgetItem*>();
        // Each call is recorded before it is answered, so boxes holds questions and notices alike,
        // in the order they came up. Only questions get question_answer; every other icon gets Ok.
        g_msg_box_hook = [this](const tsMsgBoxCall& c) {
            boxes << c;
            return c.icon == QMessageBox::Question ? question_answer : QMessageBox::Ok;
        };
    }
    // Missing parents are made too, so "Sub/Deep" also gives "Sub". A failing ASSERT here leaves
    // only this helper; the calling test records the failure and runs on.
    void mk(const QString& rel) { ASSERT_TRUE(env.favorites.mkpath(rel)); }
    // The name goes into the summary inside the file and is independent of the file name in rel.
    // With off set the values are the all-off ones instead of those of a fresh SETTINGS, which
    // lets a test tell which preset's values a file holds.
    void write_preset(const QString& rel, const char* name, bool off = false)
    {
        SETTINGS s;
        if (off) set_all_off_default(s);
        tsPresetSummary sum;
        pset_summary_zero(&sum);
        name40_set(sum.name, name);
        ASSERT_EQ(0, pset_file_write(sum, s, fav(rel)));
    }
    // Takes the names of top-level folders separated by semicolons, as in "Other;Pkg". Call it
    // before building the box, so that the fill already knows which folders are packages.
    void set_packages(const char* names) { ini->set_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, names); }
    QString packages() { return ini->get_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, ""); }

    // The item whose stored path is the favourites folder's rel ("" for the root).
    static QTreeWidgetItem* find_path(QTreeWidgetItem* item, const QString& path)
    {
        // Compares whole stored paths, depth first. Matching on the shown text would confuse
        // "Sub/favorites" with the root, which carries the same text.
        if (tree_item_path(item) == path) return item;
        for (int i = 0; i < item->childCount(); i++)
            if (QTreeWidgetItem* found = find_path(item->child(i), path)) return found;
        return nullptr;
    }
    // Look an item up again after a command that refills the tree, such as a rename, because
    // pointers from before the refill are no longer good.
    QTreeWidgetItem* item(tcPDlgFavFoldersBox& box, const QString& rel)
    {
        if (!box.topLevelItem(0)) return nullptr;
        return find_path(box.topLevelItem(0), rel.isEmpty() ? env.favorites.absolutePath() : fav(rel));
    }
    // Selects the folder rel; false when the tree has no such item.
    bool select(tcPDlgFavFoldersBox& box, const QString& rel)
    {
        QTreeWidgetItem* it = item(box, rel);
        if (it) box.setCurrentItem(it);
        // Without the test for null, a missing item would compare equal to an empty selection and
        // the helper would report success.
        return it && box.selected_folder() == it;
    }
    // Every entry below the favourites folder (hidden ones too), folders marked with a "/".
    QStringList disk()
    {
        // Hidden entries are listed so that an index file or a leftover cannot go unnoticed.
        QStringList all;
        QDirIterator it(env.favorites.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString p = it.next();
            all << env.favorites.relativeFilePath(p) + (it.fileInfo().isDir() ? "/" : "");
        }
        // QDirIterator promises no order, so the list is sorted to compare with a literal one. The
        // sort goes by character code: "Sub/" comes before "Sub/Deep/", and capitals come before
        // small letters.
        all.sort();
        return all;
    }
    // Joins title and text, so one comparison covers both and also the number of boxes: a notice
    // reads "New Folder: Unable to create new folder".
    QStringList box_texts()
    {
        QStringList t;
        for (const tsMsgBoxCall& c : boxes)
            t << c.title + ": " + c.text;
        return t;
    }
    // The dialogs answered: the new-folder, rename and save dialogs get name and OK.
    void answer_name(const QString& name)
    {
        // The name is captured by value because the function stays in on_exec long after this call
        // has returned. Each cast gives null for the other dialog classes, so one answer serves
        // all three commands.
        on_exec = [name](QDialog* d) {
            if (auto* n = qobject_cast<PresetsNewFolderDlg*>(d))
                n->edit->setText(name), n->accept();
            else if (auto* r = qobject_cast<CPresetRenameDlg*>(d))
                r->editName->setText(name), r->accept();
            else if (auto* s = qobject_cast<tcPresetSaveDlg*>(d))
                s->name_edit()->setText(name), s->OkClicked();
            // Hands back the dialog's own result, so a dialog that was not accepted by the steps
            // above is not reported as accepted.
            return d->result();
        };
    }
};

TEST_F(FoldersBox, TreeMenusAndEnabling)
{
    mk("Sub/Deep");
    mk("Pkg/Inner");
    set_packages("Pkg");
    tcPDlgFavFoldersBox box(nullptr, false);
    EXPECT_EQ("favorite preset folders", box.headerItem()->text(0));
    ASSERT_EQ(1, box.topLevelItemCount());
    QTreeWidgetItem* root = box.topLevelItem(0);
    EXPECT_EQ("favorites", root->text(0));
    EXPECT_EQ(root, box.selected_folder());
    EXPECT_TRUE(root->isExpanded());
    // Only "Pkg" is in the package list, yet the folder inside it has the package type too:
    // protection covers everything below a package.
    EXPECT_EQ(PSET_ITEM_PKG_FOLDER, tree_item_type(item(box, "Pkg/Inner")));
    EXPECT_TRUE(box.isEnabled());

    // Separators become "-" so that the grouping is compared along with the order of the actions.
    QStringList menu;
    for (QAction* a : box.context_menu.actions())
        menu << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(QStringList({"Save\tCtrl+S", "New Folder...", "-", "Paste\tCtrl+V", "Delete\tDel", "Rename...", "-",
                           "Install Preset Package...", "Build Preset Package..."}),
              menu);
    QMenuBar bar;
    box.add_menus(&bar);
    QStringList bar_menus;
    for (QAction* a : bar.actions())
    {
        QStringList texts;
        // The shortcut follows a tab in the action's text. section() keeps the part before it, so
        // "Save\tCtrl+S" is compared as "Save".
        for (QAction* b : a->menu()->actions())
            texts << (b->isSeparator() ? "-" : b->text().section('\t', 0, 0));
        bar_menus << a->text() + ": " + texts.join(",");
    }
    EXPECT_EQ(QStringList({"&File: Save,New Folder...,-,Install Preset Package...,Build Preset Package...",
                           "&Edit: Paste,-,Delete,Rename..."}),
              bar_menus);

    // Without a window there is no clipboard, so Paste stays off throughout.
    struct Row
    {
        const char* rel; // null: nothing selected
        // The root takes new folders and presets but cannot be renamed, deleted or built. A
        // package can be deleted as a whole or built again, while a folder inside it can only be
        // built.
        bool new_folder, save, rename, del, build;
    } rows[] = {
        {nullptr, false, false, false, false, false}, {"", true, true, false, false, false},
        {"Sub/Deep", true, true, true, true, true},   {"Pkg", false, false, false, true, true},
        {"Pkg/Inner", false, false, false, false, true},
    };
    for (const Row& r : rows)
    {
        if (r.rel)
            ASSERT_TRUE(select(box, r.rel)) << r.rel;
        else
            box.clearSelection();
        // clearSelection() leaves Qt's current item where it was, so the row with a null rel shows
        // that the actions go by the selection and not by the current item.
        box.enable_actions();
        const QString at = r.rel ? r.rel : "<none>";
        EXPECT_EQ(r.new_folder, box.act_new_folder->isEnabled()) << at.toStdString();
        EXPECT_EQ(r.save, box.act_save->isEnabled()) << at.toStdString();
        EXPECT_EQ(r.rename, box.act_rename->isEnabled()) << at.toStdString();
        EXPECT_EQ(r.del, box.act_delete->isEnabled()) << at.toStdString();
        EXPECT_EQ(r.build, box.act_build_pkg->isEnabled()) << at.toStdString();
        EXPECT_FALSE(box.act_paste->isEnabled()) << at.toStdString();
        EXPECT_TRUE(box.act_install_pkg->isEnabled()) << at.toStdString();
        // A QString made from a null pointer is empty, so the row without a selection expects an
        // unprotected state here.
        EXPECT_EQ(QString(r.rel).startsWith("Pkg"), box.is_protected_selection()) << at.toStdString();
        // With nothing selected, current_dir() falls back to the favourites folder itself.
        EXPECT_EQ(r.rel ? fav(r.rel) : env.favorites.absolutePath(), box.current_dir().absolutePath())
            << at.toStdString();
    }
    // Starts with an entry in it, so the check shows that the call empties the vector and does not
    // merely add nothing.
    QVector<QString> ids{"stale"};
    box.get_selection_ids(&ids);
    EXPECT_TRUE(ids.isEmpty()) << "a drag from the folders box carries nothing";
}

TEST_F(FoldersBox, NewFolderGoesIntoTheSelectedFolder)
{
    // A folder with the root's own name below the root. Finding the parent by name would stop at
    // the wrong one; the stored path tells the two apart.
    mk("Sub/favorites");
    mk("Sub/Taken");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    QSignalSpy current(&box, &QTreeWidget::currentItemChanged);
    answer_name("New 1");
    for (const char* at : {"", "Sub", "Sub/favorites"})
    {
        ASSERT_TRUE(select(box, at)) << at;
        QTreeWidgetItem* parent = box.selected_folder();
        // Both spies are emptied after the selection, which itself moves the current item, so what
        // follows counts only the command's own signals.
        changed.clear();
        current.clear();
        box.slot_new_folder();
        const QString rel = QString(at).isEmpty() ? "New 1" : QString(at) + "/New 1";
        EXPECT_TRUE(QFileInfo(fav(rel)).isDir()) << at;
        QTreeWidgetItem* added = box.selected_folder();
        ASSERT_TRUE(added) << at;
        EXPECT_EQ(fav(rel), tree_item_path(added)) << at;
        EXPECT_EQ(parent, added->parent()) << at;
        EXPECT_TRUE(parent->isExpanded()) << at;
        ASSERT_FALSE(current.isEmpty());
        // More than one change may be recorded, so the last one is examined. It has to name the
        // new folder as current and null as previous, though the parent was selected before.
        EXPECT_EQ(added, current.last().at(0).value<QTreeWidgetItem*>()) << at;
        EXPECT_EQ(nullptr, current.last().at(1).value<QTreeWidgetItem*>()) << at;
        EXPECT_EQ(1, changed.count()) << at;
    }
    EXPECT_FALSE(QFileInfo::exists(fav("favorites"))) << "nothing nested inside a folder named like the root";
    EXPECT_TRUE(boxes.isEmpty()) << box_texts().join("|").toStdString();

    // A name that is taken fails without the change signals; a cancel changes nothing on disk.
    ASSERT_TRUE(select(box, "Sub"));
    // Taken after the loop, so it includes the three folders made there. Both the refused name and
    // the cancel must leave exactly this.
    const QStringList before = disk();
    answer_name("Taken");
    changed.clear();
    box.slot_new_folder();
    EXPECT_EQ(QStringList("New Folder: Unable to create new folder"), box_texts());
    EXPECT_EQ(0, changed.count());
    // With no answer set the dialog is not accepted. The change signal is still sent once, unlike
    // after the name that was taken, so the count below is 1.
    on_exec = nullptr;
    box.slot_new_folder();
    EXPECT_EQ(before, disk());
    EXPECT_EQ(1, changed.count());
    // The first three entries come from the loop. The two after them show that the dialog opened
    // for the taken name and again for the cancel.
    EXPECT_EQ(QStringList({"PresetsNewFolderDlg", "PresetsNewFolderDlg"}), execs.mid(3));
}

TEST_F(FoldersBox, FolderNamedFavoritesIsRenamedAndDeletedAlone)
{
    mk("Sub/favorites");
    write_preset("Sub/favorites/x.kx48", "x");
    write_preset("Sub/y.kx48", "y");
    write_preset("Top.kx48", "Top");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);

    ASSERT_TRUE(select(box, "Sub/favorites"));
    answer_name("Renamed");
    box.slot_rename();
    // The preset inside moves along with its folder, while the neighbours "Sub/y.kx48" and
    // "Top.kx48" stay as they were.
    EXPECT_EQ(QStringList({"Sub/", "Sub/Renamed/", "Sub/Renamed/x.kx48", "Sub/y.kx48", "Top.kx48"}), disk());
    EXPECT_EQ(1, changed.count());
    EXPECT_EQ(box.topLevelItem(0), box.selected_folder()) << "refilled, root selected";
    ASSERT_TRUE(item(box, "Sub/Renamed"));

    // The rename refilled the tree and selected the root, so the folder has to be selected again
    // under its new name.
    ASSERT_TRUE(select(box, "Sub/Renamed"));
    box.slot_delete();
    EXPECT_EQ(QStringList({"Sub/", "Sub/y.kx48", "Top.kx48"}), disk());
    EXPECT_EQ(2, changed.count());
    EXPECT_EQ(nullptr, item(box, "Sub/Renamed"));
    // The one box is the question before the delete; the rename went through without any.
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ(QMessageBox::Question, boxes[0].icon);
}

// A folder that went away after the tree was filled: the walk must not go on in its parent.
TEST_F(FoldersBox, FolderThatCannotBeEnteredStopsEveryCommand)
{
    mk("Sub/Gone");
    write_preset("Sub/a.kx48", "a");
    write_preset("Top.kx48", "Top");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    ASSERT_TRUE(select(box, "Sub/Gone"));
    // Removed behind the box's back: the item stays in the tree and stays selected, but its path
    // leads nowhere. The rmdir must come after the selection, or there would be no item to select.
    ASSERT_TRUE(QDir(fav("Sub")).rmdir("Gone"));
    const QStringList before = disk();

    tcPresetList one;
    tsPresetSummary sum;
    pset_summary_zero(&sum);
    name40_set(sum.name, "Copied");
    one.append(sum, SETTINGS());
    // The calls capture by reference and run in the loop below on the same box. Nothing is
    // selected again between them, so each relies on the one before leaving the missing folder
    // selected.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"new folder", [&] { box.slot_new_folder(); }}, {"rename", [&] { box.slot_rename(); }},
        {"delete", [&] { box.slot_delete(); }},         {"save", [&] { box.slot_save(); }},
        {"receive", [&] { box.receive_presets(one); }},
    };
    // A command that got past the missing folder would find its dialog answered and would leave a
    // trace on disk, which the comparison would catch.
    answer_name("Made");
    for (const auto& c : commands)
    {
        boxes.clear();
        c.second();
        EXPECT_EQ(before, disk()) << c.first;
        // Uses contains() because a command may show another box as well, such as the delete
        // question. The title is "New Folder" whichever command ran.
        EXPECT_TRUE(box_texts().contains("New Folder: Error in tree structure.")) << c.first;
        EXPECT_EQ(0, changed.count()) << c.first;
    }
    // Save must give up before it renames the live preset, so no summary has reached the shell.
    EXPECT_TRUE(shell.summaries.empty());
}

TEST_F(FoldersBox, DeleteAsksThenRemovesTheTree)
{
    mk("Sub/Deep");
    write_preset("Sub/a.kx48", "a");
    write_preset("Sub/Deep/b.kx48", "b");
    mk("Pkg/Inner");
    write_preset("Pkg/Inner/p.kx48", "p");
    mk("Other");
    set_packages("Other;Pkg");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);

    struct Case
    {
        const char* rel;
        QMessageBox::StandardButton answer;
        const char* text; // of the question
        QMessageBox::StandardButton default_button;
        // The cases share one box and one disk and so depend on their order. "No" leaves all eight
        // entries, "Yes" on Sub takes its four away, and deleting Pkg then leaves only "Other/".
        QStringList left; // entries below the favourites folder afterwards
    } cases[] = {
        {"Sub", QMessageBox::No, "Are you sure you want to delete the selected folder?", QMessageBox::Yes,
         {"Other/", "Pkg/", "Pkg/Inner/", "Pkg/Inner/p.kx48", "Sub/", "Sub/Deep/", "Sub/Deep/b.kx48", "Sub/a.kx48"}},
        {"Sub", QMessageBox::Yes, "Are you sure you want to delete the selected folder?", QMessageBox::Yes,
         {"Other/", "Pkg/", "Pkg/Inner/", "Pkg/Inner/p.kx48"}},
        {"Pkg", QMessageBox::Yes,
         "Are you sure you want to delete the selected folder?\n\nThis is a preset package folder!!!",
         QMessageBox::No, {"Other/"}},
    };
    int signals_seen = 0;
    for (const Case& c : cases)
    {
        boxes.clear();
        question_answer = c.answer;
        ASSERT_TRUE(select(box, c.rel)) << c.rel;
        box.slot_delete();
        ASSERT_EQ(1, boxes.size()) << c.rel;
        EXPECT_EQ(nullptr, boxes[0].parent);
        EXPECT_EQ("Delete Folder", boxes[0].title);
        EXPECT_EQ(c.text, boxes[0].text) << c.rel;
        EXPECT_EQ(QMessageBox::Yes | QMessageBox::No, boxes[0].buttons);
        EXPECT_EQ(c.default_button, boxes[0].default_button) << c.rel;
        EXPECT_EQ(c.left, disk()) << c.rel;
        // Only a confirmed delete may send the change signal. The spy is never cleared here, so
        // the expected count runs 0, 1, 2.
        if (c.answer == QMessageBox::Yes) signals_seen++;
        EXPECT_EQ(signals_seen, changed.count()) << c.rel;
        // The item must be gone exactly when the answer was Yes; after No it has to be still
        // there.
        EXPECT_EQ(c.answer == QMessageBox::Yes, item(box, c.rel) == nullptr) << c.rel;
    }
    EXPECT_EQ("Other", packages()) << "the package's name leaves the list with it";
}

TEST_F(FoldersBox, RenameAndDeleteRefusals)
{
    mk("Pkg/Inner");
    set_packages("Pkg");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    const QStringList before = disk();
    // These slots are called directly, past the disabled menu actions, so each must refuse by
    // itself and give its own reason.
    struct Case
    {
        const char* rel; // null: nothing selected
        bool rename;
        const char* expected;
    } cases[] = {
        {nullptr, true, "Rename Folder: Please select a folder to rename."},
        {"", true, "Rename Folder: Cannot rename the root folder."},
        {nullptr, false, "Delete Folder: Please select a folder to delete."},
        {"", false, "Delete Folder: Cannot delete the root folder."},
        {"Pkg/Inner", false, "Delete Folder: You must delete the entire package at once."},
    };
    // A name is ready in case a rename dialog should open after all. The empty execs at the end
    // shows that none did.
    answer_name("Other");
    for (const Case& c : cases)
    {
        boxes.clear();
        if (c.rel)
            ASSERT_TRUE(select(box, c.rel));
        else
            box.clearSelection();
        c.rename ? box.slot_rename() : box.slot_delete();
        EXPECT_EQ(QStringList(c.expected), box_texts());
        EXPECT_EQ(before, disk()) << c.expected;
    }
    EXPECT_TRUE(execs.isEmpty());
    EXPECT_EQ(0, changed.count());
}

TEST_F(FoldersBox, HiddenFileKeepsTheFolderAfterTheRestIsGone)
{
    mk("Sub/Deep");
    write_preset("Sub/a.kx48", "a");
    write_preset("Sub/Deep/b.kx48", "b");
    // Neither a preset nor a visible file: the delete leaves it alone, and so the folder around it
    // cannot be removed.
    ASSERT_TRUE(write_all(fav("Sub/.keep"), "x"));
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    ASSERT_TRUE(select(box, "Sub"));
    box.slot_delete();
    EXPECT_EQ(QStringList({"Sub/", "Sub/.keep"}), disk());
    // Box 0 is the question, box 1 the report. value() gives an empty string when there is no
    // second box, so the check fails instead of reading past the end.
    EXPECT_EQ("Delete Folder: Cannot delete the folder, it is not empty.", box_texts().value(1));
    EXPECT_EQ(nullptr, item(box, "Sub/Deep")) << "the tree shows what is left";
    // The command failed, but files are gone, so listeners must still be told once.
    EXPECT_EQ(1, changed.count());
}

// A name that does not lead into a folder below the parent must not leave the walk in the parent
// (or above it), deleting its files.
TEST_F(FoldersBox, RemovalThatCannotEnterDeletesNothing)
{
    mk("Sub");
    write_preset("Sub/a.kx48", "a");
    write_preset("Top.kx48", "Top");
    // disk() covers only the favourites folder, so this file in the presets folder is checked
    // separately to notice a walk that climbed too far.
    ASSERT_TRUE(write_all(env.presets.absoluteFilePath("qsave_a.kx48"), "x"));
    const QStringList before = disk();
    // The names fail in different ways: "Missing" does not exist, "" and "." stay in the parent,
    // ".." climbs out, and "Sub/.." goes down and straight back up. Each is tried from a subfolder
    // and from the favourites folder.
    for (const char* name : {"Missing", "", ".", "..", "Sub/..", "../favorites"})
    {
        EXPECT_FALSE(tcPDlgFavFoldersBox::remove_folder_tree(QDir(fav("Sub")), name)) << name;
        EXPECT_FALSE(tcPDlgFavFoldersBox::remove_folder_tree(env.favorites, name)) << name;
        EXPECT_EQ(before, disk()) << name;
        EXPECT_TRUE(QFileInfo::exists(env.presets.absoluteFilePath("qsave_a.kx48"))) << name;
    }
}

// Permissions do not stop the superuser, so this one runs only without those rights.
TEST_F(FoldersBox, TreeThatCannotBeReadDeletesNothing)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    mk("Sub/Deep/Locked");
    write_preset("Sub/a.kx48", "a");
    write_preset("Sub/Deep/Locked/b.kx48", "b");
    tcPDlgFavFoldersBox box(nullptr, false);
    ASSERT_TRUE(select(box, "Sub"));
    // Taken while everything can still be read. The locked folder lies two levels down, so the
    // whole tree has to be read before the first file is removed; otherwise "Sub/a.kx48" would
    // already be gone when the lock is met.
    const QStringList before = disk();
    ASSERT_EQ(0, ::chmod(QFile::encodeName(fav("Sub/Deep/Locked")).constData(), 0));
    box.slot_delete();
    ::chmod(QFile::encodeName(fav("Sub/Deep/Locked")).constData(), 0755);
    // The mode was put back first, because disk() could not list the locked folder's preset
    // otherwise.
    EXPECT_EQ(before, disk());
    EXPECT_EQ("Delete Folder: Cannot delete the folder, it cannot be read. Nothing was deleted.",
              box_texts().value(1));
}

TEST_F(FoldersBox, RenameFailureAndCancel)
{
    mk("Sub");
    mk("Other");
    // The rename target must not be empty: a POSIX rename may replace an empty folder, and then
    // the failure expected below would not happen.
    write_preset("Other/o.kx48", "o");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    const QStringList before = disk();
    ASSERT_TRUE(select(box, "Sub"));
    QString shown;
    // Reads the name the dialog opens with, which has to be the folder's present one, and then
    // cancels.
    on_exec = [&shown](QDialog* d) {
        auto* r = qobject_cast<CPresetRenameDlg*>(d);
        shown = r->editName->text();
        return int(QDialog::Rejected);
    };
    box.slot_rename();
    EXPECT_EQ("Sub", shown);
    EXPECT_EQ(0, changed.count());

    answer_name("Other");
    box.slot_rename();
    EXPECT_EQ(QStringList("Rename Folder: Access error renaming the folder."), box_texts());
    EXPECT_EQ(before, disk());
    // The cancel sent no signal but the failed rename does, so this single count belongs to the
    // second attempt.
    EXPECT_EQ(1, changed.count());
}

TEST_F(FoldersBox, ReceivedPresetsBecomeFilesNamedSafely)
{
    mk("Sub");
    mk("Pkg/Inner");
    set_packages("Pkg");
    write_preset("Sub/Morning Show.kx48", "old values");
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    QSignalSpy current(&box, &QTreeWidget::currentItemChanged);

    // The preset already in "Sub" was written with the values of a fresh SETTINGS. All-off records
    // differ from it, so the read further down proves that the file was really replaced.
    SETTINGS off;
    set_all_off_default(off);
    tcPresetList records;
    tsPresetSummary sum;
    // The first name meets an existing file; the second contains path separators and would lead
    // two folders up if it were used as it stands.
    for (const char* name : {"Morning Show", "../../Escape"})
    {
        pset_summary_zero(&sum);
        name40_set(sum.name, name);
        records.append(sum, off);
    }
    for (const char* rel : {"Pkg", "Pkg/Inner"})
    {
        boxes.clear();
        ASSERT_TRUE(select(box, rel));
        const QStringList before = disk();
        box.receive_presets(records);
        EXPECT_EQ(QStringList("Copy Files: You can not copy presets to a protected folder."), box_texts()) << rel;
        EXPECT_EQ(before, disk()) << rel;
    }
    EXPECT_EQ(0, changed.count());

    ASSERT_TRUE(select(box, "Sub"));
    QTreeWidgetItem* sub = box.selected_folder();
    current.clear();
    boxes.clear();
    box.receive_presets(tcPresetList());
    EXPECT_EQ(0, changed.count()) << "no records, nothing to tell";
    box.receive_presets(records);
    // The expected name comes from the same function that names preset files, so the test fixes
    // where the file lands and not how the name is spelled. The list is sorted afterwards because
    // that spelling decides its place.
    const QString escape = pset_file_name_for("../../Escape");
    QStringList expected{"Pkg/", "Pkg/Inner/", "Sub/", "Sub/" + QString(PSET_INDEX_FILE), "Sub/" + escape,
                         "Sub/Morning Show.kx48"};
    expected.sort();
    EXPECT_EQ(expected, disk()) << "nothing lands outside the folder";
    // The index lists the files in the order the records came in.
    EXPECT_EQ(QStringList({"Morning Show.kx48", escape}), pset_index_read(QDir(fav("Sub"))));
    SETTINGS back;
    tsPresetSummary read;
    ASSERT_EQ(PSET_READ_OK, pset_file_read(&read, &back, fav("Sub/Morning Show.kx48")));
    EXPECT_EQ("Morning Show", std::string(name40_to_string(read.name).buf)) << "replaced without a question";
    // PARAM_ID_END means the comparison ran through all parameters without finding a difference.
    EXPECT_EQ(PARAM_ID_END, first_difference(off, back));
    EXPECT_EQ(1, changed.count());
    // The selection did not move, yet the signal comes once with the same folder as current and
    // previous. Qt sends none by itself when the current item stays the same, so the box has to
    // raise it to have the folder shown afresh.
    ASSERT_EQ(1, current.count());
    EXPECT_EQ(sub, current[0].at(0).value<QTreeWidgetItem*>());
    EXPECT_EQ(sub, current[0].at(1).value<QTreeWidgetItem*>());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FoldersBox, PackagesAreBuiltAndInstalled)
{
    mk("Sub/Deep");
    write_preset("Sub/a.kx48", "a");
    write_preset("Sub/Deep/b.kx48", "b");
    QTemporaryDir out;
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    ASSERT_TRUE(select(box, "Sub"));

    QStringList asked;
    QString answer = out.filePath("Sub.pkg");
    // Stands in for both the save and the open dialog. It reads answer by reference, so assigning
    // a new path, or clearing it for a cancel, changes what the next dialog returns.
    const auto file_dialog = [&](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        EXPECT_EQ(box.window(), parent);
        asked << caption + "|" + dir + "|" + filter;
        return answer;
    };
    g_save_file_hook = file_dialog;
    box.slot_build_pkg();
    EXPECT_EQ(QStringList("Build Preset Package|Sub.pkg|Preset Packages (*.pkg)"), asked);
    EXPECT_TRUE(QFileInfo(out.filePath("Sub.pkg")).size() > 16);
    // The folders in this path do not exist, so the package file cannot be created.
    answer = out.filePath("no/such/folder/x.pkg");
    box.slot_build_pkg();
    EXPECT_EQ(QStringList("Error: Unable to build preset package"), box_texts());
    EXPECT_EQ(0, changed.count());

    // Installed beside the folder it came from, as a protected package.
    boxes.clear();
    asked.clear();
    answer = out.filePath("Sub.pkg");
    g_open_file_hook = file_dialog;
    box.slot_install_pkg();
    EXPECT_EQ(QStringList("Install Preset Package||Preset Packages (*.pkg)"), asked);
    EXPECT_TRUE(boxes.isEmpty()) << box_texts().join("|").toStdString();
    // "Sub" is still there, so the package gets the next free name, "Sub (2)", and is listed under
    // that name as a package.
    EXPECT_EQ("Sub (2)", packages());
    QTreeWidgetItem* installed = item(box, "Sub (2)/Deep");
    ASSERT_TRUE(installed);
    EXPECT_EQ(PSET_ITEM_PKG_FOLDER, tree_item_type(installed));
    EXPECT_TRUE(QFileInfo(fav("Sub (2)/Deep/b.kx48")).isFile());
    EXPECT_EQ(box.topLevelItem(0), box.selected_folder());
    EXPECT_EQ(1, changed.count());

    // A file that is no package is reported, and the tree is refreshed all the same.
    ASSERT_TRUE(write_all(out.filePath("junk.pkg"), "not a package"));
    answer = out.filePath("junk.pkg");
    box.slot_install_pkg();
    EXPECT_EQ(QStringList("Error: Unable to install preset package"), box_texts());
    EXPECT_EQ(2, changed.count());
    answer.clear();
    box.slot_install_pkg();
    box.slot_build_pkg();
    EXPECT_EQ(2, changed.count()) << "a cancelled file dialog does nothing";
}

// The box inside the library window: paste from the window's clipboard and drops from the files box.
class FoldersInWindow : public FoldersBox
{
protected:
    // Owns the window. The box below is only a pointer into it and must not be used once dlg is
    // reset.
    std::unique_ptr<CPresetsDlg> dlg;
    tcPDlgFavFoldersBox* box = nullptr;

    void SetUp() override
    {
        FoldersBox::SetUp();
        mk("Src");
        mk("Dest");
        mk("Pkg");
        set_packages("Pkg");
        // File names and preset names differ on purpose, so a copy shows which of the two it was
        // named after. Only Alpha has the all-off values.
        write_preset("Src/first file.kx48", "Alpha", true);
        write_preset("Src/second file.kx48", "Beta");
        dlg.reset(new CPresetsDlg(false, nullptr));
        box = dlg->fav_folders_box;
        dlg->resize(600, 600);
        // The window is shown and its events are handled so that the tree is laid out; drop_on
        // needs real item rectangles to aim at.
        dlg->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base takes down what it works on.
        dlg.reset();
        FoldersBox::TearDown();
    }
    // A drag that enters the box and is dropped on the folder rel.
    void drop_on(const QString& rel)
    {
        // Aims at the middle of the item's row, so the target follows from the pointer's position
        // and not from the selection. The events handled afterwards let the files box catch up
        // before a test reads it.
        QTreeWidgetItem* target = item(*box, rel);
        ASSERT_TRUE(target) << rel.toStdString();
        EXPECT_TRUE(drag_drop_at(box, box->visualItemRect(target).center(), PSET_DRAG_MIME_TEXT));
        QCoreApplication::processEvents();
    }
    QStringList shown_files()
    {
        QStringList t;
        for (int i = 0; i < dlg->fav_files_box->topLevelItemCount(); i++)
            t << dlg->fav_files_box->topLevelItem(i)->text(0);
        return t;
    }
};

TEST_F(FoldersInWindow, PasteFollowsTheClipboardAndTheFolder)
{
    struct Case
    {
        const char* rel;
        bool with_clipboard, paste;
    } cases[] = {{"", false, false}, {"", true, true}, {"Dest", true, true}, {"Pkg", true, false}};
    for (const Case& c : cases)
    {
        dlg->clipboard.clear();
        if (c.with_clipboard)
        {
            tsPresetSummary sum;
            pset_summary_zero(&sum);
            name40_set(sum.name, "Pasted");
            dlg->clipboard.append(sum, SETTINGS());
        }
        ASSERT_TRUE(select(*box, c.rel));
        box->enable_actions();
        EXPECT_EQ(c.paste, box->act_paste->isEnabled()) << c.rel;
    }
    ASSERT_TRUE(select(*box, "Dest"));
    box->slot_paste();
    // The second paste meets its own file. The index keeps a single "Pasted.kx48", so the preset
    // is replaced and not added again.
    box->slot_paste();
    EXPECT_TRUE(QFileInfo(fav("Dest/Pasted.kx48")).isFile());
    EXPECT_EQ(QStringList("Pasted.kx48"), pset_index_read(QDir(fav("Dest"))));
    QCoreApplication::processEvents();
    EXPECT_EQ(QStringList("Pasted"), shown_files()) << "the files box shows the folder pasted into";
}

TEST_F(FoldersInWindow, DropFromTheFilesBoxWritesIntoTheFolderUnderThePointer)
{
    const QVector<QString> ids{fav("Src/first file.kx48"), fav("Src/second file.kx48")};
    // Sets the window's drag state as the files box would. It is set anew before the second drop,
    // since a finished drop clears drag_source.
    dlg->set_drag(dlg->fav_files_box, ids);
    drop_on("Pkg");
    EXPECT_EQ(QStringList("Copy Files: You can not copy presets to a protected folder."), box_texts());
    EXPECT_TRUE(QDir(fav("Pkg")).entryList(QDir::Files).isEmpty());

    boxes.clear();
    dlg->set_drag(dlg->fav_files_box, ids);
    drop_on("Dest");
    EXPECT_EQ(nullptr, dlg->drag_source);
    // The drop also selects its target, which is why the files box lists the new presets below.
    EXPECT_EQ(item(*box, "Dest"), box->selected_folder());
    EXPECT_EQ(QStringList({"Alpha.kx48", "Beta.kx48"}), pset_index_read(QDir(fav("Dest"))))
        << "named after the presets, in drag order";
    SETTINGS back, off;
    set_all_off_default(off);
    tsPresetSummary read;
    ASSERT_EQ(PSET_READ_OK, pset_file_read(&read, &back, fav("Dest/Alpha.kx48")));
    EXPECT_EQ(PARAM_ID_END, first_difference(off, back));
    EXPECT_EQ(QStringList({"Alpha", "Beta"}), shown_files());
    EXPECT_TRUE(boxes.isEmpty()) << box_texts().join("|").toStdString();
}

using FoldersBoxOnline = WithSimLink<FoldersBox>;

TEST_F(FoldersBoxOnline, SaveWritesTheLivePresetAndTellsTheProcessor)
{
    ASSERT_TRUE(connect_to("127.0.53.1"));
    mk("Sub/Blocked.kx48"); // a folder where the file would go: the write fails
    write_preset("Sub/Drive.kx48", "old values");
    // The live preset gets values that differ from those in "Sub/Drive.kx48", so the later
    // comparison shows that the old file was overwritten.
    set_all_off_default(*live);
    tcPDlgFavFoldersBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    ASSERT_TRUE(select(box, "Sub"));
    // Marks the frames already received. Later searches start here, so traffic from connecting is
    // not taken for the result of a save.
    const size_t from = sim->frame_count();

    answer_name("Blocked");
    box.slot_save();
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("Save Preset", boxes[0].title);
    EXPECT_TRUE(boxes[0].text.startsWith("Unable to save the preset file")) << boxes[0].text.toStdString();
    EXPECT_TRUE(shell.summaries.empty()) << "the live preset keeps its name";
    // A failed save sends the change signal too, which makes the total 2 after the good one.
    EXPECT_EQ(1, changed.count());

    answer_name("Drive");
    box.slot_save();
    // Still the box from the failed save: writing over the existing "Drive.kx48" brings up no
    // message box.
    EXPECT_EQ(1, boxes.size());
    SETTINGS back;
    tsPresetSummary read;
    ASSERT_EQ(PSET_READ_OK, pset_file_read(&read, &back, fav("Sub/Drive.kx48")));
    EXPECT_EQ("Drive", std::string(name40_to_string(read.name).buf));
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, back));
    ASSERT_EQ(1u, shell.summaries.size());
    EXPECT_EQ(0, shell.summaries[0].first);
    EXPECT_EQ("Drive", shell.summaries[0].second);
    const auto info = sim->wait_for_frame(kxsim::kMsgSettingsInfo, 3000, from);
    ASSERT_TRUE(info.has_value());
    const std::vector<u8> b = info->bytes;
    // Ensures the frame is long enough before bytes 9 to 13, the five letters of "Drive", are
    // read.
    ASSERT_GE(b.size(), 8u + 164u);
    EXPECT_EQ("Drive", std::string(b.begin() + 9, b.begin() + 14));
    // Counted after the good save's frame has arrived. One from the failed save would have been
    // sent earlier and would make this 2.
    EXPECT_EQ(1u, sim->frames(kxsim::kMsgSettingsInfo, from).size()) << "the failed save sent nothing";
    EXPECT_EQ(2, changed.count());
    EXPECT_EQ(QStringList({"tcPresetSaveDlg", "tcPresetSaveDlg"}), execs);
}

} // namespace
