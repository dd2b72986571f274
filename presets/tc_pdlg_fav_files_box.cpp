/*
 * Shows the preset files of one folder as rows and turns each menu action into work on the files
 * behind the selected rows. A row keeps its file's path, and the slots open, rename, reorder or
 * delete by that path, not by the row text. Actions that need a preset's values read the file
 * afresh into a tsFileRead. Saving and receiving are handed to the folders box, which knows the
 * target folder. Renaming, deleting and sorting must keep the disk, the folder's index and the
 * rows in step, so the order of steps in those slots matters.
 */
#include "presets/tc_pdlg_fav_files_box.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "params/tc_live_settings.h"
#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_dlg.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/pset_file.h"
#include "presets/pset_index.h"
#include "presets/pset_report.h"
#include "presets/pset_tree.h"
#include "presets/tc_pdlg_fav_folders_box.h"
#include "presets/tc_preset_list.h"
#include "presets/tc_preset_take_dlg.h"
#include "presets/tc_presets_diff_dlg.h"
#include "presets/tc_presets_env.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <algorithm>
#include <memory>

// One preset file read into a store of its own, so nothing of an earlier file stays behind.
struct tcPDlgFavFilesBox::tsFileRead
{
    // Must stay declared above result, as must values: members are initialised in declaration
    // order, and the initialiser of result already passes both to the reader.
    tsPresetSummary summary;
    std::unique_ptr<SETTINGS> values{new SETTINGS()};
    int result;
    explicit tsFileRead(const QString& path) : result(pset_file_read(&summary, values.get(), path)) {}
    bool ok() const { return result == PSET_READ_OK; }
};

namespace
{

QString presets_root()
{
    return g_presets_env ? g_presets_env->presets.absolutePath() : QString();
}

// The reader's error box with texts that are shown as they stand (a path may hold "%s").
void read_error_box(QWidget* parent, const QString& lead, int code)
{
    dlg_message(parent, QMessageBox::Warning, "Error", lead + pset_file_result_text(code));
}

} // namespace

tcPDlgFavFilesBox::tcPDlgFavFilesBox(QWidget* parent, bool on_line) : tcPDlgListBox(parent, on_line)
{
    // Read once, so a change of the mode shows only in a box built afterwards.
    guru = g_app_ini && g_app_ini->guru_mode();
    setMinimumSize(100, 50);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(1);

    // The text after the tab is only what the menu displays; setShortcut makes the key work, so a
    // changed key has to be changed in both arguments. The box is the parent of the actions and
    // deletes them.
    auto make = [this](const char* text, const QKeySequence& keys, void (tcPDlgFavFilesBox::*slot)())
    {
        auto* a = new QAction(text, this);
        if (!keys.isEmpty()) a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    act_save = make("Save\tCtrl+S", QKeySequence("Ctrl+S"), &tcPDlgFavFilesBox::slot_save);
    act_take = make("Take\tCtrl+T", QKeySequence("Ctrl+T"), &tcPDlgFavFilesBox::slot_take);
    act_copy = make("Copy\tCtrl+C", QKeySequence("Ctrl+C"), &tcPDlgFavFilesBox::slot_copy);
    act_paste = make("Paste\tCtrl+V", QKeySequence("Ctrl+V"), &tcPDlgFavFilesBox::slot_paste);
    act_delete = make("Delete\tDel", QKeySequence(Qt::Key_Delete), &tcPDlgFavFilesBox::slot_delete);
    act_rename = make("Rename...", QKeySequence(), &tcPDlgFavFilesBox::slot_rename);
    act_sort_up = make("Sort Up\tCtrl+U", QKeySequence("Ctrl+U"), &tcPDlgFavFilesBox::slot_sort_up);
    act_sort_dn = make("Sort Down\tCtrl+D", QKeySequence("Ctrl+D"), &tcPDlgFavFilesBox::slot_sort_dn);
    act_view = make("Settings...", QKeySequence(), &tcPDlgFavFilesBox::slot_view);
    // Stays null without GURU, so both menus below test the pointer before they add it.
    if (guru) act_view_live = make("Live Settings...", QKeySequence(), &tcPDlgFavFilesBox::slot_view_live);
    act_diff = make("Diff...", QKeySequence(), &tcPDlgFavFilesBox::slot_diff);
    act_print = make("Print...", QKeySequence(), &tcPDlgFavFilesBox::slot_print);
    act_export = make("CSV Export...", QKeySequence(), &tcPDlgFavFilesBox::slot_export);
    act_sg_view = make("View...", QKeySequence(), &tcPDlgFavFilesBox::slot_sg_view);
    act_sg_clear = make("Clear...", QKeySequence(), &tcPDlgFavFilesBox::slot_sg_clear);

    QMenu& m = context_menu;
    m.addAction(act_save);
    m.addAction(act_take);
    m.addSeparator();
    m.addAction(act_copy);
    m.addAction(act_paste);
    m.addAction(act_delete);
    m.addAction(act_rename);
    m.addSeparator();
    m.addAction(act_sort_up);
    m.addAction(act_sort_dn);
    m.addSeparator();
    QMenu* view = m.addMenu("View");
    view->addAction(act_view);
    if (act_view_live) view->addAction(act_view_live);
    view->addAction(act_diff);
    m.addSeparator();
    m.addAction(act_print);
    m.addAction(act_export);
    // The two SG actions exist in either mode because enable_actions sets them without a null
    // test; only the menu depends on guru.
    if (guru)
    {
        m.addSeparator();
        QMenu* sg = m.addMenu("SGUI Flags");
        sg->addAction(act_sg_view);
        sg->addAction(act_sg_clear);
    }

    // These are the same QAction objects as in the context menu, so one setEnabled call in
    // enable_actions shows in both places.
    file_menu.addAction(act_save);
    file_menu.addAction(act_take);
    edit_menu.addAction(act_copy);
    edit_menu.addAction(act_paste);
    edit_menu.addSeparator();
    edit_menu.addAction(act_delete);
    edit_menu.addAction(act_rename);
    edit_menu.addSeparator();
    edit_menu.addAction(act_sort_up);
    edit_menu.addAction(act_sort_dn);
    view_menu.addAction(act_view);
    if (act_view_live) view_menu.addAction(act_view_live);
    view_menu.addAction(act_diff);
    view_menu.addSeparator();
    view_menu.addAction(act_print);
    view_menu.addAction(act_export);
    sg_menu.addAction(act_sg_view);
    sg_menu.addAction(act_sg_clear);

    if (g_presets_env)
    {
        pset_tree_fill(g_presets_env->favorites, this, nullptr, false, true);
        set_folder_header(g_presets_env->favorites.absolutePath());
    }
    else
        set_folder_header(QString());
    // Has to come before enable_actions, which derives the first enabled states from the
    // selection. An empty folder leaves nothing selected.
    if (topLevelItemCount() > 0) topLevelItem(0)->setSelected(true);
    setRootIsDecorated(false);
    enable_actions();
}

// With the root "/data/presets", the folder "/data/presets/favorites/rock" gives "favorites/rock",
// 14 characters, shown whole. If 30 characters remain after the root is removed, the first 5 are
// cut and three dots put in front, so the header can be 28 characters long.
void tcPDlgFavFilesBox::set_folder_header(const QString& folder_path)
{
    QString text = folder_path;
    const QString root = presets_root();
    // With an empty root the text to remove would be a lone "/", and every slash of the path would
    // vanish.
    if (!root.isEmpty()) text.remove(root + "/", Qt::CaseSensitive);
    if (text.length() > 25) text = "..." + text.right(25);
    text.replace('\\', '/');
    setHeaderLabels(QStringList(text));
}

// The count is tested first because topLevelItem gives null in an empty box. The same holds for
// is_last_selected, where the index would be -1.
bool tcPDlgFavFilesBox::is_first_selected()
{
    return topLevelItemCount() > 0 && topLevelItem(0)->isSelected();
}

bool tcPDlgFavFilesBox::is_last_selected()
{
    return topLevelItemCount() > 0 && topLevelItem(topLevelItemCount() - 1)->isSelected();
}

QStringList tcPDlgFavFilesBox::selected_names()
{
    QStringList names;
    for (QTreeWidgetItem* item : selectedItems())
        names << item->text(0);
    return names;
}

// Replaces the selection rather than adding to it, since an item not in names is deselected. sort
// uses it to find the moved presets again after a refill, when the old item pointers are gone.
void tcPDlgFavFilesBox::select_names(const QStringList& names)
{
    for (int i = 0; i < topLevelItemCount(); i++)
        topLevelItem(i)->setSelected(names.contains(topLevelItem(i)->text(0), Qt::CaseSensitive));
}

void tcPDlgFavFilesBox::add_menus(QMenuBar* menu_bar)
{
    menu_bar->addMenu(&file_menu);
    menu_bar->addMenu(&edit_menu);
    menu_bar->addMenu(&view_menu);
    if (guru) menu_bar->addMenu(&sg_menu);
}

// Without a dialog the clipboard counts as empty and the folder protection rests on the item type
// alone. Save needs no selected row, as it stores the live preset into the folder; Take needs
// exactly one.
void tcPDlgFavFilesBox::enable_actions()
{
    const int n = selectedItems().size();
    const bool any = n > 0;
    // The files of a package stay protected also when the folders box has lost its selection
    // meanwhile: the box still shows them.
    const bool prot =
        (dialog && dialog->fav_folders_box && dialog->fav_folders_box->is_protected_selection()) ||
        (topLevelItemCount() > 0 && tree_item_type(topLevelItem(0)) == PSET_ITEM_PKG_FILE);
    const bool clip = dialog && dialog->clipboard.count > 0;
    act_save->setEnabled(!prot);
    act_take->setEnabled(n == 1);
    act_copy->setEnabled(any);
    act_paste->setEnabled(clip && !prot);
    act_delete->setEnabled(any && !prot);
    act_rename->setEnabled(any && !prot);
    act_sg_clear->setEnabled(any && !prot);
    // One selected row at the edge blocks the whole move: with the first and fourth rows selected,
    // Sort Up is off although the fourth could still go up.
    act_sort_up->setEnabled(any && !prot && !is_first_selected());
    act_sort_dn->setEnabled(any && !prot && !is_last_selected());
    for (QAction* a : {act_view, act_diff, act_print, act_export, act_sg_view})
        a->setEnabled(any);
}

void tcPDlgFavFilesBox::get_selection_ids(QVector<QString>* ids)
{
    ids->clear();
    for (QTreeWidgetItem* item : selectedItems())
        ids->append(tree_item_path(item));
}

// The list can come out shorter than ids, because a file that was removed or damaged after its
// path was taken is reported with that path and the loop goes on with the next one.
void tcPDlgFavFilesBox::read_presets(const QVector<QString>& ids, tcPresetList* out)
{
    out->clear();
    for (const QString& path : ids)
    {
        tsFileRead f(path);
        if (f.ok())
            out->append(f.summary, *f.values);
        else
            read_error_box(this, "Error copying preset:\n" + path + "\n", f.result);
    }
}

void tcPDlgFavFilesBox::receive_presets(const tcPresetList& records)
{
    if (dialog && dialog->fav_folders_box) dialog->fav_folders_box->receive_presets(records);
}

// The base handler is not called, so the row under the mouse plays no part in whether the drop is
// accepted.
void tcPDlgFavFilesBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (refuse_drop(event)) return;
    setFocus(Qt::OtherFocusReason);
}

void tcPDlgFavFilesBox::dropEvent(QDropEvent* event)
{
    if (refuse_drop(event)) return;
    // The row is -1 because the place of the drop has no meaning here: the presets go into the
    // folder, not in front of a row.
    drop_transfer(-1);
}

void tcPDlgFavFilesBox::slot_save()
{
    if (dialog && dialog->fav_folders_box) dialog->fav_folders_box->slot_save();
}

void tcPDlgFavFilesBox::slot_take()
{
    // The count is tested again because a slot can be called without its action, past the states
    // set by enable_actions.
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.size() == 1) pset_take_file(this, tree_item_path(items.first()));
}

void tcPDlgFavFilesBox::slot_copy()
{
    copy_selection();
}

void tcPDlgFavFilesBox::slot_delete()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty()) return;
    QString text = "Are you sure you wish to delete the presets?\n";
    for (QTreeWidgetItem* item : items)
        text += "    " + item->text(0) + "\n";
    if (dlg_message(nullptr, QMessageBox::Question, "Delete presets", text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No)
        return;
    for (QTreeWidgetItem* item : items)
    {
        // Taken before the item is deleted, since the path comes from the item and the index still
        // needs folder and file name afterwards. The index entry goes last, so a file that is
        // still on disk keeps its place in the order.
        const QFileInfo file(tree_item_path(item));
        // A file that cannot be removed keeps its item, so the box still shows it.
        if (!QFile::remove(file.absoluteFilePath())) continue;
        delete item;
        pset_index_remove(file.dir(), file.fileName());
    }
    emit sig_ptree_change();
}

void tcPDlgFavFilesBox::slot_rename()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // One dialog serves the whole selection, given each old name in turn. Cancel skips just the
    // current file, and an error does the same; the remaining files are still offered.
    CPresetRenameDlg dlg(1, this);
    for (QTreeWidgetItem* item : items)
    {
        dlg.set_name(item->text(0));
        if (dlg_exec(&dlg) != QDialog::Accepted) continue;
        const QFileInfo old_file(tree_item_path(item));
        // Held in a variable because two calls below take a pointer into its bytes, which must
        // outlive them.
        const QByteArray name = dlg.new_name.toUtf8();
        const QString new_name = pset_file_name_for(name.constData());
        const QString new_path = old_file.dir().absoluteFilePath(new_name);
        // QFile::rename would refuse an existing target too, but testing first lets the message
        // say why.
        if (QFileInfo::exists(new_path))
        {
            dlg_message(nullptr, QMessageBox::Warning, "Error", "A file with that name already exists.");
            continue;
        }
        if (!QFile::rename(old_file.absoluteFilePath(), new_path))
        {
            dlg_message(nullptr, QMessageBox::Warning, "Error", "Unable to rename file.");
            continue;
        }
        // Works on the new path, so it must follow the move. It gets the name as typed, while the
        // path holds the form made fit for a file name; the row text and the index below follow
        // the same split.
        pset_file_rename(new_path, name.constData());
        item->setText(0, dlg.new_name);
        tree_item_set_path(item, new_path);
        pset_index_rename(old_file.dir(), old_file.fileName(), new_name);
    }
    emit sig_ptree_change();
}

// Moves the selected files in the index first and then rebuilds the rows from it, so the rows are
// never shifted by hand. The names are noted at the start to restore the selection at the end.
void tcPDlgFavFilesBox::sort(bool up)
{
    const QStringList names = selected_names();
    // Walked in display order, towards the move, so that neighbours keep their order whatever
    // order they were selected in.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < topLevelItemCount(); i++)
        if (topLevelItem(i)->isSelected()) items << topLevelItem(i);
    // Moving B and C down in A B C D takes C first, giving A B D C, then B, giving A D B C. With B
    // first, C would jump back over it and the list would end as it began.
    if (!up) std::reverse(items.begin(), items.end());
    for (QTreeWidgetItem* item : items)
    {
        const QFileInfo file(tree_item_path(item));
        if (up)
            pset_index_move_up(file.dir(), file.fileName());
        else
            pset_index_move_down(file.dir(), file.fileName());
    }
    if (items.isEmpty()) return;
    // Refilled from the files' own folder: the folders box may have lost its selection meanwhile
    // (its current folder then reads as the favourites folder) while this box still shows them.
    const QDir folder = QFileInfo(tree_item_path(items.first())).dir();
    // Deletes the items, so the names and the folder had to be taken from them before this.
    clear();
    pset_tree_fill(folder, this, nullptr, false, true);
    select_names(names);
}

void tcPDlgFavFilesBox::slot_sort_up()
{
    sort(true);
}

void tcPDlgFavFilesBox::slot_sort_dn()
{
    sort(false);
}

// Each file object lives for just one call of use. A callback may lend pointers into it to a modal
// dialog or a report, but must not keep them. A file that fails does not stop the ones after it.
void tcPDlgFavFilesBox::for_each_read(const std::function<void(const QString& path, tsFileRead& file)>& use)
{
    for (QTreeWidgetItem* item : selectedItems())
    {
        const QString path = tree_item_path(item);
        tsFileRead f(path);
        if (f.ok())
            use(path, f);
        else
            pset_file_error_box(this, "Error taking preset:\n%s", f.result);
    }
}

void tcPDlgFavFilesBox::slot_print()
{
    for_each_read(
        [this](const QString& path, tsFileRead& f)
        {
            // The root goes without its slash: "/data/presets/favorites/lead" under
            // "/data/presets" prints as "/favorites/lead".
            QString subtitle = path;
            subtitle.remove(presets_root());
            pset_print_report(parentWidget(), f.values.get(), subtitle.toUtf8().constData());
        });
}

void tcPDlgFavFilesBox::slot_export()
{
    // The folder that contains the presets root, so "/data/presets" gives "/data". The lambda may
    // hold it by reference because for_each_read has finished with the lambda when it returns.
    const QByteArray data_dir = QFileInfo(presets_root()).absolutePath().toUtf8();
    for_each_read(
        [this, &data_dir](const QString& path, tsFileRead& f)
        {
            // completeBaseName drops only the last suffix, so dots within a preset's file name
            // survive.
            pset_export_csv(this, f.values.get(), QFileInfo(path).completeBaseName().toUtf8().constData(),
                            data_dir.constData());
        });
}

void tcPDlgFavFilesBox::slot_view()
{
    for_each_read(
        [this](const QString&, tsFileRead& f)
        {
            CPresetsViewDlg dlg(f.values.get(), &f.summary, this);
            dlg_exec(&dlg);
        });
}

void tcPDlgFavFilesBox::slot_view_live()
{
    view_live();
}

void tcPDlgFavFilesBox::slot_diff()
{
    for_each_read(
        [this](const QString&, tsFileRead& f)
        {
            // Looked up again for each file, so a change of the active slot between two dialogs is
            // followed.
            SETTINGS* live =
                g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
            // Leaves only the lambda: the next selected file is still read and tried.
            if (!live) return;
            tsPresetSummary live_summary;
            pdlg_live_summary(&live_summary, live);
            // Both sides hold pointers to the summaries and values around them, so these must stay
            // alive until the dialog is done.
            const tsPresetDiffSide left{live, &live_summary, "Current"};
            const tsPresetDiffSide right{f.values.get(), &f.summary, "Favorite"};
            tcPresetsDiffDlg dlg(&left, &right, parentWidget());
            dlg_exec(&dlg);
        });
}

void tcPDlgFavFilesBox::slot_sg_view()
{
    QList<tsSgFlagEntry> entries;
    for (QTreeWidgetItem* item : selectedItems())
    {
        tsPresetSummary summary;
        // The header is enough for the flag, so the values are not read. A file whose header fails
        // is left out of the list without a message.
        if (pset_file_read_header(&summary, tree_item_path(item)) == PSET_READ_OK)
            entries.append(tsSgFlagEntry{item->text(0), summary.sg_flag});
    }
    show_sg_flags(entries);
}

void tcPDlgFavFilesBox::slot_sg_clear()
{
    if (dlg_message(this, QMessageBox::Question, "Preset SG Flag Clear",
                    "Are you sure you want to tag the selected presets as factory presets?",
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    for (QTreeWidgetItem* item : selectedItems())
    {
        const QString path = tree_item_path(item);
        // The whole preset is read because the whole file is written back. It goes to the same
        // path, so the row and the index entry need no change.
        tsFileRead f(path);
        if (!f.ok())
        {
            read_error_box(this, "Error reading preset:\n" + item->text(0) + "\n", f.result);
            continue;
        }
        f.values->reset_tweaks(CHANGE_SRC_EDIT);
        f.summary.sg_flag = SG_FLAG_FACTORY;
        pset_file_write(f.summary, *f.values, path);
    }
}
