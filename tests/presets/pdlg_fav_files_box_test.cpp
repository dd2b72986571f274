// The favourite files box: its header, menus and enabling, delete, rename and sort in the
// folder's order file, the files read for copy, view, compare, print, export and the SG flags,
// and the take at the simulated processor (one 127.0.142.x address per test).
#include "live_box_fixture.h"
#include "preset_file_util.h"
#include "sim_boxes_fixture.h"

#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_dlg.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/pset_index.h"
#include "presets/pset_tree.h"
#include "presets/sg_flag_text.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_pdlg_fav_files_box.h"
#include "presets/tc_pdlg_fav_folders_box.h"
#include "presets/tc_preset_list.h"
#include "presets/tc_presets_diff_dlg.h"

#include "sim_link.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <cstring>

using namespace psettest;

namespace
{

// A drag that enters the box and drops there (Qt hands a drop only to the widget that accepted
// the drag's entry); whether the drop was accepted.
bool drop_on(QTreeWidget* box, const QString& mime_text)
{
    // Both events hold a pointer to this object, so it has to live until the drop has been
    // delivered.
    QMimeData mime;
    mime.setText(mime_text);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport because that is the child widget which receives drag and drop in a Qt
    // item view. sendEvent() returns once the event is handled, so the drop's acceptance can be
    // read right after.
    QCoreApplication::sendEvent(box->viewport(), &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->viewport(), &drop);
    return drop.isAccepted();
}

// Works on real preset files in the test's favourites folder, where fav() turns a relative name
// into the path. Boxes are mostly built after the files are written, since they fill themselves on
// construction.
class FilesBox : public LiveBoxes
{
protected:
    // To be called before the box is built: the menus are compared as the constructor made them.
    void set_guru(bool on) { ini->set_bool(APP_INI_FACTORY, APP_INI_GURU, on); }
    // A preset file named after the preset; off: every value off its default.
    void write_preset(const QString& rel, const char* name, bool off = false, u16 sg = SG_FLAG_PRO_TWEAKED)
    {
        // Starts from default values, so a file written with off false reads back equal to a fresh
        // SETTINGS. Tests use that contrast to tell which file was read.
        SETTINGS s;
        if (off) set_all_off_default(s);
        tsPresetSummary sum;
        pset_summary_zero(&sum);
        name40_set(sum.name, name);
        sum.sg_flag = sg;
        // An ASSERT in a helper ends the helper and not the test. After a failed write the test
        // goes on and reports follow-up failures as well.
        ASSERT_EQ(0, pset_file_write(sum, s, fav(rel)));
    }
    // Presets A, B, C (and more) in the favourites folder, listed in that order.
    void write_abc(const QStringList& names = {"A", "B", "C"})
    {
        QStringList files;
        for (const QString& n : names)
        {
            write_preset(n + ".kx48", n.toUtf8().constData());
            files << n + ".kx48";
        }
        // Writing the order file last puts the rows back in the given order, so a loop can call
        // this helper again to undo an earlier sort or delete.
        ASSERT_TRUE(pset_index_write(env.favorites, files));
    }
    static QStringList texts(tcPDlgFavFilesBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.topLevelItemCount(); i++)
            out << box.topLevelItem(i)->text(0);
        return out;
    }
    // Walks the rows from top to bottom, so the result is in display order whatever order the rows
    // were selected in.
    static QStringList selected(tcPDlgFavFilesBox& box)
    {
        QStringList out;
        for (int i = 0; i < box.topLevelItemCount(); i++)
            if (box.topLevelItem(i)->isSelected()) out << box.topLevelItem(i)->text(0);
        return out;
    }
    // Selects the rows in the order given.
    static void select(tcPDlgFavFilesBox& box, const std::vector<int>& rows)
    {
        // Clears first, so earlier selections don't add up. The order of rows can matter: delete
        // lists {2, 0} as C, then A. The actions are refreshed by hand at the end, because some
        // tests read their state next.
        box.clearSelection();
        for (int r : rows)
            box.topLevelItem(r)->setSelected(true);
        box.enable_actions();
    }
    static QStringList menu_texts(const QList<QAction*>& actions)
    {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QString("-") : a->text());
        return out;
    }
};

TEST_F(FilesBox, BuiltFromTheFavouritesFolder)
{
    write_abc();
    // A folder with a preset in it, to show that the box lists neither subfolders nor what lies in
    // them.
    ASSERT_TRUE(env.favorites.mkpath("Sub"));
    write_preset("Sub/Deep.kx48", "Deep");
    tcPDlgFavFilesBox box(nullptr, false);
    EXPECT_EQ(QStringList({"A", "B", "C"}), texts(box)) << "files only, in the order file's order";
    // A new box comes up with its first row selected, so a test that wants no selection has to
    // clear it.
    EXPECT_EQ(QStringList("A"), selected(box));
    EXPECT_EQ("favorites", box.headerItem()->text(0));
    EXPECT_EQ(1, box.columnCount());
    EXPECT_FALSE(box.rootIsDecorated());
    EXPECT_TRUE(box.acceptDrops());
    EXPECT_TRUE(box.dragEnabled());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, box.selectionMode());
    EXPECT_EQ(fav("B.kx48"), tree_item_path(box.topLevelItem(1)));
    EXPECT_EQ(PSET_ITEM_FILE, tree_item_type(box.topLevelItem(1)));
}

// Builds one box per mode and compares whole menus. Guru mode adds the live view in second place
// and the SGUI flags at the end, which leaves the position of the other context menu entries
// unchanged.
TEST_F(FilesBox, MenusWithAndWithoutGuru)
{
    for (bool guru : {false, true})
    {
        set_guru(guru);
        tcPDlgFavFilesBox box(nullptr, false);
        QStringList context = {"Save\tCtrl+S",
                               "Take\tCtrl+T",
                               "-",
                               "Copy\tCtrl+C",
                               "Paste\tCtrl+V",
                               "Delete\tDel",
                               "Rename...",
                               "-",
                               "Sort Up\tCtrl+U",
                               "Sort Down\tCtrl+D",
                               "-",
                               "View",
                               "-",
                               "Print...",
                               "CSV Export..."};
        if (guru)
            context << "-"
                    << "SGUI Flags";
        EXPECT_EQ(context, menu_texts(box.context_menu.actions())) << guru;
        QStringList view = {"Settings...", "Diff..."};
        if (guru) view.insert(1, "Live Settings...");
        // Index 11 is the "View" entry, counting separators. The guru additions come after it, so
        // the index holds in both modes.
        EXPECT_EQ(view, menu_texts(box.context_menu.actions()[11]->menu()->actions())) << guru;

        QMenuBar bar;
        box.add_menus(&bar);
        QStringList titles = {"&File", "&Edit", "&View"};
        if (guru) titles << "&SGUI Flags";
        EXPECT_EQ(titles, menu_texts(bar.actions())) << guru;
        EXPECT_EQ(QStringList({"Copy\tCtrl+C", "Paste\tCtrl+V", "-", "Delete\tDel", "Rename...", "-",
                               "Sort Up\tCtrl+U", "Sort Down\tCtrl+D"}),
                  menu_texts(bar.actions()[1]->menu()->actions()));
        QStringList bar_view = {"Settings...", "Diff...", "-", "Print...", "CSV Export..."};
        if (guru) bar_view.insert(1, "Live Settings...");
        EXPECT_EQ(bar_view, menu_texts(bar.actions()[2]->menu()->actions())) << guru;
        // Handing the bar over again shows the same menus once.
        bar.clear();
        box.add_menus(&bar);
        // add_menus() may be called repeatedly for the same bar once that has been cleared.
        // Comparing the full title list catches a menu that was added twice.
        EXPECT_EQ(titles, menu_texts(bar.actions())) << guru;
        EXPECT_EQ(QKeySequence("Ctrl+U"), box.act_sort_up->shortcut());
        EXPECT_EQ(QKeySequence(Qt::Key_Delete), box.act_delete->shortcut());
    }
}

// The header shows the path below the presets folder, up to 25 characters.
// "favorites/abcdefghij12345" has exactly 25 and stays whole; the one with 30 loses its first five
// and gets "..." in front. A path outside the presets folder is shown in full, with forward
// slashes.
TEST_F(FilesBox, HeaderShowsTheFolderFromFavoritesOn)
{
    tcPDlgFavFilesBox box(nullptr, false);
    const QString presets = env.presets.absolutePath();
    const struct
    {
        QString path, shown;
    } cases[] = {
        {presets + "/favorites", "favorites"},
        {presets + "/favorites/Talk", "favorites/Talk"},
        // 30 characters below the presets folder: its last 25.
        {presets + "/favorites/abcdefghij1234567890", "...ites/abcdefghij1234567890"},
        {presets + "/favorites/abcdefghij12345", "favorites/abcdefghij12345"},
        {"C:\\x\\y", "C:/x/y"},
    };
    for (const auto& c : cases)
    {
        box.set_folder_header(c.path);
        EXPECT_EQ(c.shown, box.headerItem()->text(0)) << c.path.toStdString();
    }
}

// Each digit stands for one action, in the order of the comment below. Take needs a single row.
// Sort up is off once the first row is selected, sort down once the last one is: {0, 1} gives 0
// and 1, {2, 1} gives 1 and 0. Paste stays off, as this box has no library window and so no
// clipboard.
TEST_F(FilesBox, EnablingFollowsTheSelection)
{
    write_abc();
    tcPDlgFavFilesBox box(nullptr, false);
    // save take copy paste delete rename up down view diff print csv sgview sgclear
    const struct
    {
        std::vector<int> rows;
        const char* on;
    } cases[] = {
        {{}, "10000000000000"},  {{0}, "11101101111111"},    {{1}, "11101111111111"},
        {{2}, "11101110111111"}, {{0, 1}, "10101101111111"}, {{2, 1}, "10101110111111"},
    };
    for (const auto& c : cases)
    {
        select(box, c.rows);
        QString got;
        for (QAction* a : {box.act_save, box.act_take, box.act_copy, box.act_paste, box.act_delete,
                           box.act_rename, box.act_sort_up, box.act_sort_dn, box.act_view, box.act_diff,
                           box.act_print, box.act_export, box.act_sg_view, box.act_sg_clear})
            got += a->isEnabled() ? '1' : '0';
        EXPECT_EQ(QString(c.on), got) << c.rows.size();
    }
}

// Rows are moved in display order, not in the order they were selected, or neighbours would pass
// each other. Moving {2, 1} up in A B C D takes B first, then C, and gives B C A D. Moving {0, 3}
// down shifts A and leaves D, which is already last.
TEST_F(FilesBox, SortMovesTheSelectionInDisplayOrder)
{
    const struct
    {
        bool up;
        std::vector<int> rows; // in the order they are selected
        QStringList order;
    } cases[] = {
        {true, {1}, {"B", "A", "C", "D"}},     {true, {2, 1}, {"B", "C", "A", "D"}},
        {true, {3, 1}, {"B", "A", "D", "C"}},  {false, {1, 2}, {"A", "D", "B", "C"}},
        {false, {0, 3}, {"B", "A", "C", "D"}},
    };
    for (const auto& c : cases)
    {
        // Each case starts from A B C D again, since the one before has rewritten the order file.
        write_abc({"A", "B", "C", "D"});
        tcPDlgFavFilesBox box(nullptr, false);
        select(box, c.rows);
        // Names, not row numbers, are kept, because the rows are different after the sort. The
        // same presets must be selected afterwards so that sorting can be repeated.
        QStringList kept = selected(box);
        if (c.up)
            box.slot_sort_up();
        else
            box.slot_sort_dn();
        QStringList files;
        for (const QString& n : c.order)
            files << n + ".kx48";
        EXPECT_EQ(files, pset_index_read(env.favorites)) << c.up << c.rows.size();
        EXPECT_EQ(c.order, texts(box));
        EXPECT_EQ(kept.size(), selected(box).size());
        for (const QString& n : kept)
            EXPECT_TRUE(selected(box).contains(n)) << n.toStdString();
    }
}

// Runs the same command with both answers. After No, files, rows and order file are as before and
// nothing is reported; after Yes, the three agree on B alone.
TEST_F(FilesBox, DeleteAsksThenRemovesFilesAndOrderEntries)
{
    for (auto answer : {QMessageBox::No, QMessageBox::Yes})
    {
        write_abc();
        tcPDlgFavFilesBox box(nullptr, false);
        // Attached after construction, so changes reported while the box fills itself don't count.
        QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
        select(box, {2, 0});
        boxes.clear();
        g_msg_box_hook = [&](const tsMsgBoxCall& c)
        {
            boxes << c;
            return answer;
        };
        box.slot_delete();
        ASSERT_EQ(1, boxes.size());
        EXPECT_EQ("Delete presets", boxes[0].title);
        // The names come in selection order, C before A.
        EXPECT_EQ("Are you sure you wish to delete the presets?\n    C\n    A\n", boxes[0].text);
        // Enter keeps the files: unlike the delete in the processor box, this question defaults to
        // No.
        EXPECT_EQ(QMessageBox::No, boxes[0].default_button);
        EXPECT_EQ(nullptr, boxes[0].parent);
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(yes ? QStringList("B") : QStringList({"A", "B", "C"}), texts(box));
        EXPECT_EQ(!yes, QFile::exists(fav("A.kx48")));
        EXPECT_EQ(!yes, QFile::exists(fav("C.kx48")));
        EXPECT_TRUE(QFile::exists(fav("B.kx48")));
        EXPECT_EQ(yes ? QStringList("B.kx48") : QStringList({"A.kx48", "B.kx48", "C.kx48"}),
                  pset_index_read(env.favorites));
        // Two files go in one command, and the listeners get a single report.
        EXPECT_EQ(yes ? 1 : 0, changed.count());
    }
}

// A rename has to change four things together: the file's name, the name stored inside it, the
// order entry and the row with its path. The three rows cover success, a name already taken and a
// cancelled dialog, and neither of the last two stops the command.
TEST_F(FilesBox, RenameFileStoredNameAndOrder)
{
    write_abc();
    tcPDlgFavFilesBox box(nullptr, false);
    QSignalSpy changed(&box, &tcPDlgListBox::sig_ptree_change);
    // A to "Z z", B to C (taken), C cancelled; the dialog is shared and shows each old name.
    QStringList shown;
    QStringList answers = {"Z z", "C", ""};
    // Takes one answer per dialog, so the number of names shown also proves that the taken name
    // was not asked for again. An empty answer plays Cancel.
    on_exec = [&](QDialog* d)
    {
        auto* dlg = qobject_cast<CPresetRenameDlg*>(d);
        if (!dlg) return int(QDialog::Rejected);
        shown << dlg->editName->text() + "|" + dlg->windowTitle();
        const QString a = answers.takeFirst();
        if (a.isEmpty()) return int(QDialog::Rejected);
        dlg->editName->setText(a);
        dlg->accept();
        return dlg->result();
    };
    select(box, {0, 1, 2});
    box.slot_rename();
    EXPECT_EQ(QStringList({"A|Rename Favorite File", "B|Rename Favorite File", "C|Rename Favorite File"}),
              shown);
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("Error", boxes[0].title);
    EXPECT_EQ("A file with that name already exists.", boxes[0].text);
    EXPECT_EQ(QMessageBox::Warning, boxes[0].icon);

    EXPECT_EQ(QStringList({"Z z", "B", "C"}), texts(box));
    EXPECT_EQ(fav("Z z.kx48"), tree_item_path(box.topLevelItem(0)));
    EXPECT_FALSE(QFile::exists(fav("A.kx48")));
    // The new name takes the old one's place in the order instead of going to the end.
    EXPECT_EQ(QStringList({"Z z.kx48", "B.kx48", "C.kx48"}), pset_index_read(env.favorites));
    tsPresetSummary s;
    // Reads the header from disk, because the name inside the file is separate from the file name
    // and could have been left behind.
    ASSERT_EQ(0, pset_file_read_header(&s, fav("Z z.kx48")));
    EXPECT_STREQ("Z z", name40_to_string(s.name).buf);
    ASSERT_EQ(0, pset_file_read_header(&s, fav("C.kx48")));
    EXPECT_STREQ("C", name40_to_string(s.name).buf) << "the taken name's file is untouched";
    // One report for the whole command, although three presets were asked about.
    EXPECT_EQ(1, changed.count());
}

TEST_F(FilesBox, RenameOfAFileGoneMeanwhileSaysSo)
{
    write_abc();
    tcPDlgFavFilesBox box(nullptr, false);
    // Removed after the box has listed it, so the row now points to a file that is gone.
    ASSERT_TRUE(QFile::remove(fav("B.kx48")));
    on_exec = [](QDialog* d)
    {
        auto* dlg = qobject_cast<CPresetRenameDlg*>(d);
        dlg->editName->setText("New");
        dlg->accept();
        return dlg->result();
    };
    select(box, {1});
    box.slot_rename();
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("Unable to rename file.", boxes[0].text);
    EXPECT_EQ(nullptr, boxes[0].parent);
    // A failed rename must leave no half state: the row keeps its name and path, the order file
    // keeps its entry, and no file appears under the new name.
    EXPECT_EQ("B", box.topLevelItem(1)->text(0));
    EXPECT_EQ(fav("B.kx48"), tree_item_path(box.topLevelItem(1)));
    EXPECT_FALSE(QFile::exists(fav("New.kx48")));
    EXPECT_EQ(QStringList({"A.kx48", "B.kx48", "C.kx48"}), pset_index_read(env.favorites));
}

TEST_F(FilesBox, EachFileIsReadIntoItsOwnStore)
{
    write_preset("Off.kx48", "Off", true, SG_FLAG_FACTORY);
    // An older text form that sets one value only and carries no SG flag.
    ASSERT_TRUE(write_all(fav("Text.kx48"), "KX48 PRESET FILE:Text:\n"));
    // The percent sign in the name matters: the message below must contain the path literally, so
    // it can't be passed through as a format string.
    ASSERT_TRUE(write_all(fav("100%s.kx48"), "not a preset\n"));
    tcPDlgFavFilesBox box(nullptr, false);
    tcPresetList out;
    // Puts one record in beforehand. The later count of 2 then shows that read_presets() empties
    // the list before filling it.
    out.append(tsPresetSummary(), SETTINGS());
    box.read_presets({fav("Off.kx48"), fav("100%s.kx48"), fav("Text.kx48")}, &out);
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("Error copying preset:\n" + fav("100%s.kx48") + "\nInvalid File Type", boxes[0].text);
    EXPECT_EQ(&box, boxes[0].parent);
    ASSERT_EQ(2u, out.count) << "the earlier contents are gone, the unreadable file is left out";
    EXPECT_STREQ("Off", name40_to_string(out.at(0)->summary.name).buf);
    EXPECT_EQ(SG_FLAG_FACTORY, out.at(0)->summary.sg_flag);
    SETTINGS off;
    set_all_off_default(off);
    // first_difference() returns PARAM_ID_END when no parameter differs, so this means that the
    // two sets are equal.
    EXPECT_EQ(PARAM_ID_END, first_difference(*out.at(0)->settings, off));
    EXPECT_STREQ("Text", name40_to_string(out.at(1)->summary.name).buf);
    // Text is read after Off, which has its values off their defaults. Plain defaults here prove
    // that nothing carried over from the file read before.
    EXPECT_EQ(PARAM_ID_END, first_difference(*out.at(1)->settings, SETTINGS()));
    EXPECT_EQ(SG_FLAG_LEGACY, out.at(1)->summary.sg_flag);
}

// Marking a preset as factory resets its tweak values, sets the flag and writes the file anew,
// leaving the other values alone. The test follows one parameter of each kind, in a file of the
// older form and in one of the current form.
TEST_F(FilesBox, SgClearRewritesEachFileAsAFactoryPreset)
{
    const u16 tweak = g_tweak_ids[0];
    SETTINGS reset;
    reset.reset_tweaks(CHANGE_SRC_EDIT);
    SETTINGS off;
    set_all_off_default(off);
    // The check on the tweak would prove nothing if the reset value and the stored one were the
    // same.
    ASSERT_NE(reset.get_raw(tweak), off.get_raw(tweak));
    // The older signature form without an SG flag, its tweak and one more value off their defaults.
    auto is_tweak = [](u16 id)
    {
        // The list of ids has no length; 0xFFFF marks its end.
        for (const u16* t = g_tweak_ids; *t != 0xFFFF; t++)
            if (*t == id) return true;
        return false;
    };
    u16 other = PARAM_ID_END;
    // Walks the ids held by off until one isn't a tweak. The loop's work is in its header, so the
    // body is empty. The id found serves as the value that must survive.
    for (off.get_first_id(&other); is_tweak(other); off.get_next_id(&other))
    {
    }
    QByteArray body = body_head(0, "", "", -1);
    add_item(body, tweak, off.get_raw(tweak));
    add_item(body, other, off.get_raw(other));
    ASSERT_TRUE(write_all(fav("Old.kx48"), QByteArray("KESTRELTON KX48 PRESET:Old: \n") + rc4(body)));
    write_preset("Tweaked.kx48", "Tweaked", true, SG_FLAG_PRO_TWEAKED);
    ASSERT_TRUE(write_all(fav("Junk.kx48"), "junk\n"));
    // The unreadable file stands between the two good ones, so Tweaked is converted only if the
    // command goes on after the error.
    ASSERT_TRUE(pset_index_write(env.favorites, {"Old.kx48", "Junk.kx48", "Tweaked.kx48"}));

    // No comes first because Yes rewrites the files: the unchanged bytes can be checked only while
    // the old form is still there.
    for (auto answer : {QMessageBox::No, QMessageBox::Yes})
    {
        tcPDlgFavFilesBox box(nullptr, false);
        select(box, {0, 1, 2});
        boxes.clear();
        g_msg_box_hook = [&](const tsMsgBoxCall& c)
        {
            boxes << c;
            // The answer goes to the confirmation alone. The error box about Junk arrives through
            // the same hook and gets Ok.
            return c.title == "Preset SG Flag Clear" ? answer : QMessageBox::Ok;
        };
        const QByteArray before = read_all(fav("Old.kx48"));
        box.slot_sg_clear();
        ASSERT_GE(boxes.size(), 1);
        EXPECT_EQ("Are you sure you want to tag the selected presets as factory presets?", boxes[0].text);
        EXPECT_EQ(QMessageBox::Yes, boxes[0].default_button);
        EXPECT_EQ(&box, boxes[0].parent);
        if (answer == QMessageBox::No)
        {
            EXPECT_EQ(1, boxes.size());
            EXPECT_EQ(before, read_all(fav("Old.kx48")));
            continue;
        }
        // One question for the whole selection and one error for the file that could not be read.
        ASSERT_EQ(2, boxes.size());
        EXPECT_EQ("Error reading preset:\nJunk\nInvalid File Type", boxes[1].text);
        // The old file comes out with the newer signature, the form that can carry the flag.
        EXPECT_TRUE(read_all(fav("Old.kx48")).startsWith("KESTRELTON KX48 SG PRESET:Old:"));
        for (const char* f : {"Old.kx48", "Tweaked.kx48"})
        {
            tsPresetSummary s;
            SETTINGS v;
            ASSERT_EQ(0, pset_file_read(&s, &v, fav(f))) << f;
            EXPECT_EQ(SG_FLAG_FACTORY, s.sg_flag) << f;
            // The tweak now has its reset value, while the other parameter still has the one
            // written above.
            EXPECT_EQ(reset.get_raw(tweak), v.get_raw(tweak)) << f;
            EXPECT_EQ(off.get_raw(other), v.get_raw(other)) << f << ": the other values stay";
        }
        EXPECT_EQ(QByteArray("junk\n"), read_all(fav("Junk.kx48")));
    }
}

// View, compare, print and export read every selected file; one that does not read is reported
// and the others are still handled.
TEST_F(FilesBox, CommandsOnTheSelectedFiles)
{
    write_preset("Off.kx48", "Off", true);
    ASSERT_TRUE(write_all(fav("Junk.kx48"), "junk\n"));
    // The unreadable file comes first, so handling Off afterwards shows that an error doesn't end
    // the command.
    ASSERT_TRUE(pset_index_write(env.favorites, {"Junk.kx48", "Off.kx48"}));
    const QString pdf = QDir(data.path()).absoluteFilePath("out.pdf");
    const QString csv = QDir(data.path()).absoluteFilePath("out.csv");
    QStringList save_asks;
    g_save_file_hook = [&](QWidget* parent, const QString& caption, const QString& dir, const QString&)
    {
        save_asks << caption + "|" + dir + "|" + (parent ? parent->metaObject()->className() : "none");
        return csv;
    };
    SETTINGS off;
    set_all_off_default(off);

    QWidget window;
    // Belongs to the window, which deletes it. A real parent is needed here because the checks
    // tell apart dialogs whose parent is the box from those whose parent is the window.
    auto* box = new tcPDlgFavFilesBox(&window, false);
    QStringList seen;
    // Notes who owns each dialog and what it holds, then closes it. Just the print dialog is
    // accepted, so that the report really gets written; the others are dismissed.
    on_exec = [&](QDialog* d)
    {
        if (auto* v = qobject_cast<CPresetsViewDlg*>(d))
            seen << QString("view %1 %2").arg(v->parent() == box).arg(v->treeWidget->topLevelItemCount() > 0);
        if (auto* f = qobject_cast<tcPresetsDiffDlg*>(d))
        {
            // The live side of the comparison has no stored summary, so the command has to make
            // one. It must be marked used and carry the checksum of the live values, which is
            // worked out here for comparison.
            u32 crc;
            u16 count;
            live->checksum(&crc, &count);
            seen << QString("diff %1 %2 %3 %4 %5 %6")
                        .arg(f->parent() == &window)
                        .arg(f->left->label, f->right->label)
                        .arg(f->left->settings == live && f->left->summary->used == 1 &&
                             f->left->summary->crc == crc)
                        .arg(first_difference(*f->right->settings, off) == PARAM_ID_END)
                        .arg(name40_to_string(f->right->summary->name).buf);
        }
        if (auto* p = qobject_cast<QPrintDialog*>(d))
        {
            seen << QString("print %1").arg(p->parent() == &window);
            // Sends the report into a PDF file, so the test needs no printer and can search the
            // result.
            p->printer()->setOutputFormat(QPrinter::PdfFormat);
            p->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    // Each command runs on the same selection. Export has an empty entry because it goes through
    // the file hook and runs no dialog.
    const struct
    {
        void (tcPDlgFavFilesBox::*slot)();
        QString seen;
    } cases[] = {
        {&tcPDlgFavFilesBox::slot_view, "view 1 1"},
        {&tcPDlgFavFilesBox::slot_diff, "diff 1 Current Favorite 1 1 Off"},
        {&tcPDlgFavFilesBox::slot_print, "print 1"},
        {&tcPDlgFavFilesBox::slot_export, ""},
    };
    for (const auto& c : cases)
    {
        select(*box, {0, 1});
        seen.clear();
        boxes.clear();
        (box->*c.slot)();
        EXPECT_EQ(c.seen.isEmpty() ? QStringList() : QStringList(c.seen), seen);
        // One error per command, for Junk, whichever command it is.
        ASSERT_EQ(1, boxes.size()) << c.seen.toStdString();
        EXPECT_EQ("Error taking preset:\nInvalid File Type", boxes[0].text);
        EXPECT_EQ(box, boxes[0].parent);
    }
    // The report's title names the file below the presets folder (PDF strings are UTF-16).
    const QString title = "Kestrelton KX48 Pro - /favorites/Off.kx48";
    QByteArray utf16;
    // High byte first: "K" becomes 0x00 0x4B.
    for (QChar ch : title)
        utf16.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
    EXPECT_TRUE(read_all(pdf).contains(utf16));
    // A single entry after four commands: export alone asks for a file, once, for the one preset
    // that could be read. The preset's name is the caption.
    EXPECT_EQ(QStringList("Off|" + QDir(data.path()).absolutePath() + "|tcPDlgFavFilesBox"), save_asks);
    EXPECT_TRUE(read_all(csv).startsWith("Sequence, Name, Value"));
}

// Needs neither files nor a selection, since the values come from the live slot.
TEST_F(FilesBox, ViewLiveShowsTheActiveLiveSlot)
{
    tcPDlgFavFilesBox box(nullptr, false);
    box.slot_view_live();
    EXPECT_EQ(QStringList("CPresetsViewDlg"), execs);
}

// The box inside the library window, with the folders "Sub" and the package folder "Pkg".
class FilesInWindow : public FilesBox
{
protected:
    // Owns the box below. The window brings what a box on its own lacks: the clipboard, the
    // recorded drag and the folders box.
    std::unique_ptr<CPresetsDlg> dlg;
    tcPDlgFavFilesBox* box = nullptr;

    void SetUp() override
    {
        FilesBox::SetUp();
        ASSERT_TRUE(env.favorites.mkpath("Sub"));
        ASSERT_TRUE(env.favorites.mkpath("Pkg"));
        // Has to come before the window is built, so that the folder and its files are listed as a
        // package from the start.
        pset_packages_add("Pkg");
        write_preset("Off.kx48", "Off", true);
        write_preset("Sub/S1.kx48", "S1");
        write_preset("Sub/S2.kx48", "S2");
        write_preset("Pkg/P1.kx48", "P1");
        write_preset("Pkg/P2.kx48", "P2");
        dlg.reset(new CPresetsDlg(false, nullptr));
        box = dlg->fav_files_box;
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it was built on.
        dlg.reset();
        FilesBox::TearDown();
    }
    // The folder becomes the folders box's selection and the files box shows it.
    void show_folder(const QString& name)
    {
        // The recursive search finds nested folders as well. The name must occur once in the tree,
        // otherwise it would be unclear which folder is meant.
        const auto items = dlg->fav_folders_box->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(1, items.size()) << name.toStdString();
        dlg->fav_folders_box->setCurrentItem(items.first());
        // Gives the files box the chance to refill before anything is read from it.
        QCoreApplication::processEvents();
        // Confirms the change by looking at the first file's path, so the folder shown must hold
        // at least one file.
        ASSERT_EQ(tree_item_path(items.first()),
                  QFileInfo(tree_item_path(box->topLevelItem(0))).absolutePath());
    }
    bool send_drop(const QString& mime_text) { return drop_on(box, mime_text); }
};

TEST_F(FilesInWindow, PackageFolderAllowsOnlyReading)
{
    // Fills the clipboard, so that paste depends on the folder alone.
    dlg->clipboard.append(tsPresetSummary(), SETTINGS());
    // save take copy paste delete rename up down view diff print csv sgview sgclear
    const struct
    {
        const char* folder;
        std::vector<int> rows;
        const char* on;
    } cases[] = {
        {"Pkg", {1}, "01100000111110"},
        {"Pkg", {}, "00000000000000"},
        {"Sub", {}, "10010000000000"},
        {"Sub", {1}, "11111110111111"},
    };
    // In the package folder a selected file may be taken, copied, viewed, compared, printed and
    // exported, and its flag looked at. Whatever would write stays off, including save and paste.
    // In "Sub" with nothing selected, those two are on.
    for (const auto& c : cases)
    {
        show_folder(c.folder);
        select(*box, c.rows);
        QString got;
        for (QAction* a : {box->act_save, box->act_take, box->act_copy, box->act_paste, box->act_delete,
                           box->act_rename, box->act_sort_up, box->act_sort_dn, box->act_view, box->act_diff,
                           box->act_print, box->act_export, box->act_sg_view, box->act_sg_clear})
            got += a->isEnabled() ? '1' : '0';
        EXPECT_EQ(QString(c.on), got) << c.folder << " " << c.rows.size();
    }
    show_folder("Pkg");
    EXPECT_EQ(PSET_ITEM_PKG_FILE, tree_item_type(box->topLevelItem(0)));
    // The package's files stay protected when the folders box loses its selection.
    dlg->fav_folders_box->clearSelection();
    // The folders box can no longer say which folder this is, so the protection has to come from
    // the files' own item type.
    select(*box, {0});
    EXPECT_FALSE(box->act_delete->isEnabled());
    EXPECT_FALSE(box->act_rename->isEnabled());
    EXPECT_FALSE(box->act_sg_clear->isEnabled());
    EXPECT_TRUE(box->act_copy->isEnabled());
}

TEST_F(FilesInWindow, CopyPasteAndDropStoreIntoTheFolderShown)
{
    ASSERT_EQ(QStringList({"Off"}), texts(*box));
    select(*box, {0});
    box->slot_copy();
    ASSERT_EQ(1u, dlg->clipboard.count);
    show_folder("Sub");
    // Refreshes the actions after the copy and the change of folder, both of which bear on paste.
    box->enable_actions();
    EXPECT_TRUE(box->act_paste->isEnabled());
    box->slot_paste();
    SETTINGS off;
    set_all_off_default(off);
    {
        tsPresetSummary s;
        SETTINGS v;
        // The pasted file is named after the preset, and its values come from the record in the
        // clipboard.
        ASSERT_EQ(0, pset_file_read(&s, &v, fav("Sub/Off.kx48")));
        EXPECT_EQ(PARAM_ID_END, first_difference(v, off));
    }
    EXPECT_EQ(1u, dlg->clipboard.count) << "the clipboard keeps its records";

    // A drag recorded from the files box, dropped here: wherever it lands, into the folder shown.
    const QVector<QString> ids = {fav("Sub/S1.kx48")};
    show_folder("Pkg");
    boxes.clear();
    // The window keeps the source box and the ids; the mime text merely marks the drag as the
    // program's own. That is why a foreign text must leave the record in place for the real drop.
    dlg->set_drag(box, ids);
    EXPECT_FALSE(send_drop("text from elsewhere")) << "a foreign drop is refused";
    EXPECT_EQ(box, dlg->drag_source) << "and takes nothing";
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(send_drop(PSET_DRAG_MIME_TEXT));
    // A drop uses up the recorded drag even if the store is then refused, so the next part has to
    // record it again.
    EXPECT_EQ(nullptr, dlg->drag_source);
    ASSERT_EQ(1, boxes.size());
    // The drop as such is accepted; the refusal comes from the store, as a message and without a
    // file.
    EXPECT_EQ("You can not copy presets to a protected folder.", boxes[0].text);
    EXPECT_FALSE(QFile::exists(fav("Pkg/S1.kx48")));

    show_folder("favorites");
    dlg->set_drag(box, ids);
    EXPECT_TRUE(send_drop(PSET_DRAG_MIME_TEXT));
    EXPECT_TRUE(QFile::exists(fav("S1.kx48")));
    EXPECT_TRUE(pset_index_read(env.favorites).contains("S1.kx48"));
    EXPECT_TRUE(send_drop(PSET_DRAG_MIME_TEXT))
        << "a drop with no drag recorded is accepted and stores nothing";
}

// Over an item the drag only moves on: the drop goes to the folder, not to a file.
TEST_F(FilesInWindow, DragOverAnItemSelectsNothing)
{
    show_folder("Sub");
    // Shown so that the rows are laid out and have real positions for the events below.
    dlg->show();
    const QPoint over = box->visualItemRect(box->topLevelItem(1)).center();
    for (const char* text : {"foreign", PSET_DRAG_MIME_TEXT})
    {
        // Puts focus and selection back to a known state, so that each of the two drags has to
        // change them by itself.
        dlg->fav_folders_box->setFocus();
        select(*box, {0});
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box->viewport(), &enter);
        QDragMoveEvent move(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box->viewport(), &move);
        const bool own = strcmp(text, PSET_DRAG_MIME_TEXT) == 0;
        // The program's own drag is accepted, moves the focus to the files box and clears the
        // selection. A foreign one changes none of the three.
        EXPECT_EQ(own, move.isAccepted()) << text;
        EXPECT_EQ(own, dlg->focusWidget() == box) << text;
        EXPECT_EQ(own ? QStringList() : QStringList("S1"), selected(*box)) << text;
    }
}

// Both commands need the window: save opens its dialog from here, and sorting has to refill the
// files box with the folder it is showing, whatever the folders box has selected.
TEST_F(FilesInWindow, SaveAndSortGoThroughTheFoldersBox)
{
    show_folder("Sub");
    box->slot_save();
    EXPECT_EQ(QStringList("tcPresetSaveDlg"), execs);
    // Even when the folders box has lost its selection, the folder shown is the one refilled.
    dlg->fav_folders_box->clearSelection();
    select(*box, {1});
    // S2 moves from row 1 to row 0, and it must still be the selected one after the refill.
    box->slot_sort_up();
    EXPECT_EQ(QStringList({"S2", "S1"}), texts(*box));
    EXPECT_EQ(QStringList("S2"), selected(*box));
    EXPECT_EQ(QStringList({"S2.kx48", "S1.kx48"}), pset_index_read(QDir(fav("Sub"))));
}

// Each readable file gives a row with its name and the text of its flag. The two files carry
// different flags, so a text taken from the wrong file would be noticed.
TEST_F(FilesInWindow, SgViewListsTheFilesThatRead)
{
    // Writes over the file from SetUp, which had the other flag.
    write_preset("Sub/S2.kx48", "S2", false, SG_FLAG_FACTORY);
    ASSERT_TRUE(write_all(fav("Sub/Junk.kx48"), "junk\n"));
    show_folder("Sub");
    QStringList rows;
    on_exec = [&](QDialog* d)
    {
        for (QTreeWidget* t : d->findChildren<QTreeWidget*>())
            for (int i = 0; i < t->topLevelItemCount(); i++)
                rows << t->topLevelItem(i)->text(0) + "|" + t->topLevelItem(i)->text(1);
        return int(QDialog::Rejected);
    };
    select(*box, {0, 1, 2});
    box->slot_sg_view();
    // One dialog for the whole selection, not one per file.
    EXPECT_EQ(1, execs.size());
    EXPECT_EQ(QStringList({"S1|" + sg_flag_text(SG_FLAG_PRO_TWEAKED).to_qstring(),
                           "S2|" + sg_flag_text(SG_FLAG_FACTORY).to_qstring()}),
              rows);
    EXPECT_TRUE(boxes.empty()) << "a file that does not read is left out without a message";
}

using FilesFromProcessor = SimBoxes;

// Presets dragged from the processor box are fetched and written into the folder shown.
TEST_F(FilesFromProcessor, DroppedOnTheFilesBox)
{
    ASSERT_TRUE(online_at("127.0.142.2"));
    put(4, "Loud", 0, 77);
    put(6, "Soft", 0, 66);
    ASSERT_TRUE(env.favorites.mkpath("Sub"));
    dlg.reset(new CPresetsDlg(true, nullptr));
    const auto sub = dlg->fav_folders_box->findItems("Sub", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(1, sub.size());
    dlg->fav_folders_box->setCurrentItem(sub.first());
    QCoreApplication::processEvents();
    // Taken after the window is up, so requests made while it opened are not counted as part of
    // the drop.
    const size_t from = sim->frame_count();
    // The ids are slot numbers in text form, as the processor box supplies them. The drop handler
    // must therefore look at the source box to know whether ids are slots or paths.
    dlg->set_drag(dlg->arc_box, {"4", "6"});
    EXPECT_TRUE(drop_on(dlg->fav_files_box, PSET_DRAG_MIME_TEXT));
    std::vector<int> asked;
    // The slot is the byte at offset 6. Each preset is requested once, in the order of the ids.
    for (const auto& f : sim->frames(kxsim::kMsgPsetReq, from))
        asked.push_back(f.u8(6));
    EXPECT_EQ(std::vector<int>({4, 6}), asked);
    // The values 77 and 66 tie each file to its slot, so swapped contents would fail even though
    // both files exist.
    for (const auto& want : {std::make_pair("Loud", 77u), std::make_pair("Soft", 66u)})
    {
        tsPresetSummary s;
        SETTINGS v;
        ASSERT_EQ(0, pset_file_read(&s, &v, fav(QString("Sub/") + want.first + ".kx48"))) << want.first;
        EXPECT_EQ(want.second, v.get_int(marker)) << want.first;
    }
    EXPECT_EQ(QStringList({"Loud.kx48", "Soft.kx48"}), pset_index_read(QDir(fav("Sub"))));
    EXPECT_TRUE(boxes.empty());
}

using FilesBoxOnline = WithSimLink<FilesBox>;

// Take replaces the live values with those of the file, sends them to the processor once and tells
// the shell the new name. It needs exactly one selected file, which is why the first call must
// change nothing.
TEST_F(FilesBoxOnline, TakeMakesTheFileTheLivePreset)
{
    ASSERT_TRUE(connect_to("127.0.142.1"));
    write_preset("Off.kx48", "Off", true);
    write_preset("Plain.kx48", "Plain");
    ASSERT_TRUE(pset_index_write(env.favorites, {"Off.kx48", "Plain.kx48"}));
    globals.set_bool(GLOBAL_ID_SYS_FOLLOW, true, CHANGE_SRC_EDIT);
    tcPDlgFavFilesBox box(nullptr, false);
    // Counted before the first take as well, so a frame wrongly sent for two rows would spoil the
    // count of one below.
    const size_t from = sim->frame_count();
    select(box, {0, 1});
    box.slot_take();
    // The live values still equal the defaults. Plain holds defaults too, but Off doesn't, so the
    // second take has something to show.
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, SETTINGS())) << "two selected take nothing";
    select(box, {0});
    box.slot_take();
    SETTINGS off;
    set_all_off_default(off);
    EXPECT_EQ(PARAM_ID_END, first_difference(*live, off));
    const auto info = sim->wait_for_frame(kxsim::kMsgSettingsInfo, 3000, from);
    ASSERT_TRUE(info.has_value());
    const std::vector<u8> b = info->bytes;
    // Makes sure that the three name bytes exist before they are read; "Off" stands at offsets 9
    // to 11.
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ("Off", std::string(b.begin() + 9, b.begin() + 12));
    EXPECT_EQ(1u, sim->frames(kxsim::kMsgSettingsInfo, from).size());
    ASSERT_EQ(1u, shell.summaries.size());
    // The shell is told live slot 0 and the name from the file.
    EXPECT_EQ(std::make_pair(0, std::string("Off")), shell.summaries[0]);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
