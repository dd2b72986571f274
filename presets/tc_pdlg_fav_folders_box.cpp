/*
 * Shows the favourites folder and its sub-folders as a tree and carries out folder work, preset
 * saving and package work on the one selected folder. The path stored in the item decides where an
 * action takes place; the helpers turn it into a checked directory or report why they cannot. A
 * package folder takes no new presets from receive_presets and can be deleted only from its top.
 * Renaming, deleting and installing fill the tree again from the disk, which puts the selection
 * back on the root. Signals at the end of the slots tell the listeners that folders or their files
 * may have changed.
 */
#include "presets/tc_pdlg_fav_folders_box.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_shell.h"
#include "params/tc_live_settings.h"
#include "params/ts_preset_summary.h"
#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_dlg.h"
#include "presets/presets_new_folder_dlg.h"
#include "presets/pset_file.h"
#include "presets/pset_index.h"
#include "presets/pset_tree.h"
#include "presets/tc_preset_list.h"
#include "presets/tc_preset_pkg.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_presets_env.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>

namespace
{
const char k_pkg_filter[] = "Preset Packages (*.pkg)";

QDir favorites_dir()
{
    return g_presets_env ? g_presets_env->favorites : QDir();
}

void info_box(QWidget* parent, const char* title, const char* text)
{
    dlg_message(parent, QMessageBox::Information, title, text);
}

// Links are left out so that the recursive walks stay inside the tree. A link to a folder further
// up could make them run in circles, and deleting through one could empty a folder elsewhere.
const QDir::Filters k_sub_folders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
} // namespace

tcPDlgFavFoldersBox::tcPDlgFavFoldersBox(QWidget* parent, bool on_line) : tcPDlgListBox(parent, on_line)
{
    setMinimumSize(0, 50);
    setAcceptDrops(true);
    setProperty("showDropIndicator", true);
    setDragEnabled(true);
    setColumnCount(1);
    setHeaderLabels(QStringList("favorite preset folders"));

    // An empty key leaves the action without a shortcut; the text after the tab in a label is
    // display only.
    auto add = [this](const char* text, void (tcPDlgFavFoldersBox::*slot)(), const QKeySequence& key) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    act_save = add("Save\tCtrl+S", &tcPDlgFavFoldersBox::slot_save, QKeySequence(Qt::CTRL + Qt::Key_S));
    act_new_folder = add("New Folder...", &tcPDlgFavFoldersBox::slot_new_folder, QKeySequence());
    act_paste = add("Paste\tCtrl+V", &tcPDlgFavFoldersBox::slot_paste, QKeySequence(Qt::CTRL + Qt::Key_V));
    act_delete = add("Delete\tDel", &tcPDlgFavFoldersBox::slot_delete, QKeySequence(Qt::Key_Delete));
    act_rename = add("Rename...", &tcPDlgFavFoldersBox::slot_rename, QKeySequence());
    act_install_pkg = add("Install Preset Package...", &tcPDlgFavFoldersBox::slot_install_pkg, QKeySequence());
    act_build_pkg = add("Build Preset Package...", &tcPDlgFavFoldersBox::slot_build_pkg, QKeySequence());

    context_menu.addAction(act_save);
    context_menu.addAction(act_new_folder);
    context_menu.addSeparator();
    context_menu.addAction(act_paste);
    context_menu.addAction(act_delete);
    context_menu.addAction(act_rename);
    context_menu.addSeparator();
    context_menu.addAction(act_install_pkg);
    context_menu.addAction(act_build_pkg);

    file_menu.addAction(act_save);
    file_menu.addAction(act_new_folder);
    file_menu.addSeparator();
    file_menu.addAction(act_install_pkg);
    file_menu.addAction(act_build_pkg);
    edit_menu.addAction(act_paste);
    edit_menu.addSeparator();
    edit_menu.addAction(act_delete);
    edit_menu.addAction(act_rename);

    // Selects the root, so the states set next already count a folder as selected. With no
    // environment the tree is empty and only installing a package stays enabled.
    refill();
    enable_actions();
}

// Null for no selection and for several selected items alike, so the callers need no separate case
// for a multiple selection.
QTreeWidgetItem* tcPDlgFavFoldersBox::selected_folder()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

// True for the folders inside a package as well as for its top folder. slot_delete tells the two
// apart with pset_is_package_folder.
bool tcPDlgFavFoldersBox::is_protected_selection()
{
    QTreeWidgetItem* item = selected_folder();
    return item && tree_item_is_package(item);
}

// Falls back to the favourites folder when no single folder is selected. Code that writes uses
// selected_dir instead, which gives null in that case.
QDir tcPDlgFavFoldersBox::current_dir()
{
    QTreeWidgetItem* item = selected_folder();
    return item ? QDir(tree_item_path(item)) : favorites_dir();
}

bool tcPDlgFavFoldersBox::folder_dir(QDir* dir, QTreeWidgetItem* item)
{
    // The stored path, not the item texts: a walk up the texts stops at the first folder named
    // like the favourites folder and would act on the whole tree.
    const QString path = item ? tree_item_path(item) : QString();
    // Works on a copy, so the caller's directory is untouched on failure. cd fails for a folder
    // that no longer exists, which catches an item whose folder was removed behind the tree's
    // back.
    QDir d(*dir);
    if (path.isEmpty() || !d.cd(path))
    {
        info_box(this, "New Folder", "Error in tree structure.");
        return false;
    }
    *dir = d;
    return true;
}

// Gives null in two cases: quietly when no single folder is selected, and after a message when the
// stored path cannot be entered. dir is set only when an item is returned.
QTreeWidgetItem* tcPDlgFavFoldersBox::selected_dir(QDir* dir)
{
    QTreeWidgetItem* item = selected_folder();
    if (!item) return nullptr;
    QDir d = favorites_dir();
    if (!folder_dir(&d, item)) return nullptr;
    *dir = d;
    return item;
}

// The root is the one item without a parent and must keep its name and place, as the whole box is
// filled from it. The caller supplies both texts, so one test serves renaming and deleting.
QTreeWidgetItem* tcPDlgFavFoldersBox::changeable_folder(const char* title, const char* none_text,
                                                        const char* root_text)
{
    QTreeWidgetItem* item = selected_folder();
    if (!item || !item->parent())
    {
        info_box(this, title, item ? root_text : none_text);
        return nullptr;
    }
    return item;
}

// For an item stored as "/fav/rock", folder becomes "/fav/rock" and parent "/fav". When false is
// returned, folder may already hold the favourites folder, so the caller must not act on it.
bool tcPDlgFavFoldersBox::folder_in_parent(QTreeWidgetItem* item, QDir* folder, QDir* parent)
{
    *folder = favorites_dir();
    if (!folder_dir(folder, item)) return false;
    *parent = *folder;
    return parent->cdUp();
}

// Qt keeps the current item and the selection apart: the actions here go by the selection, while
// listeners to currentItemChanged go by the current item. Both are set so that they agree.
void tcPDlgFavFoldersBox::select_root()
{
    QTreeWidgetItem* top = topLevelItem(0);
    if (!top) return;
    setCurrentItem(top);
    top->setSelected(true);
    top->setExpanded(true);
}

// Item pointers taken before this call must not be used after it, so the slots fetch names and
// flags from their item first.
void tcPDlgFavFoldersBox::refill()
{
    if (g_presets_env)
        pset_tree_fill(g_presets_env->favorites, this, nullptr, true, false);
    else
        clear();
    select_root();
}

// Emits the tree's own signal by hand, because Qt sends it only when the current item really
// changes. After a save the folder is the same but its files are not, so the same item is passed
// twice.
void tcPDlgFavFoldersBox::emit_folder_changed(QTreeWidgetItem* item, QTreeWidgetItem* previous)
{
    emit currentItemChanged(item, previous);
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::add_menus(QMenuBar* menu_bar)
{
    menu_bar->addMenu(&file_menu);
    menu_bar->addMenu(&edit_menu);
}

void tcPDlgFavFoldersBox::enable_actions()
{
    QTreeWidgetItem* item = selected_folder();
    const bool clip = dialog && dialog->clipboard.count > 0;
    const bool root = item && !item->parent();
    const bool package = item && tree_item_is_package(item);
    const bool other = item && !root;
    // A sub-folder inside a package has other and package true, so writable is false; it can be
    // neither renamed, filled nor deleted, but a package can be built from it. The top folder of a
    // package differs only in that Delete is enabled.
    const bool writable = root || (other && !package);
    act_new_folder->setEnabled(writable);
    act_save->setEnabled(writable);
    act_rename->setEnabled(other && !package);
    act_paste->setEnabled(clip && writable);
    act_delete->setEnabled(other && (!package || pset_is_package_folder(item)));
    act_install_pkg->setEnabled(true);
    act_build_pkg->setEnabled(other);
}

// Folders have no preset ids. Together with the empty read_presets and slot_copy this makes the
// box a place that takes presets but gives none.
void tcPDlgFavFoldersBox::get_selection_ids(QVector<QString>* ids)
{
    ids->clear();
}

void tcPDlgFavFoldersBox::read_presets(const QVector<QString>&, tcPresetList* out)
{
    out->clear();
}

void tcPDlgFavFoldersBox::slot_copy() {}

void tcPDlgFavFoldersBox::receive_presets(const tcPresetList& records)
{
    if (records.count == 0 || !selected_folder()) return;
    QDir dir;
    QTreeWidgetItem* item = selected_dir(&dir);
    if (!item) return;
    // Tested here as well as in enable_actions, because presets also arrive by way of the files
    // box, without the Paste action of this box.
    if (tree_item_is_package(item) || pset_is_package_folder(item))
    {
        info_box(this, "Copy Files", "You can not copy presets to a protected folder.");
        return;
    }
    for (const tsPresetListItem* p = records.first; p; p = p->next)
    {
        if (!p->settings) continue;
        // Names from the processor or from files are not file names until made safe.
        const QString file = pset_file_name_for(p->summary.name);
        // The records are const and may be stored again elsewhere, so the used mark is set on a
        // copy.
        tsPresetSummary summary = p->summary;
        summary.used = 1;
        // The index entry follows only a successful write, which returns 0, so the index does not
        // name a file that was never made.
        if (pset_file_write(summary, *p->settings, dir.absoluteFilePath(file)) == 0) pset_index_add(dir, file);
    }
    emit_folder_changed(item, item);
}

void tcPDlgFavFoldersBox::slot_new_folder()
{
    QTreeWidgetItem* item = selected_folder();
    if (!item)
    {
        info_box(this, "New Folder", "Please select a location in the tree to create the new folder.");
        return;
    }
    PresetsNewFolderDlg dlg(this);
    if (dlg_exec(&dlg) == QDialog::Accepted)
    {
        QDir dir = favorites_dir();
        if (!folder_dir(&dir, item)) return;
        // Entering the new folder proves that it exists and gives the new item its directory. dir
        // itself stays at the parent.
        QDir made(dir);
        if (!dir.mkdir(dlg.folder_name) || !made.cd(dlg.folder_name))
        {
            info_box(this, "New Folder", "Unable to create new folder");
            return;
        }
        // The item is added in place instead of refilling, so the rest of the tree keeps its open
        // branches.
        QTreeWidgetItem* added = pset_tree_folder_item(this, item, false, made);
        item->setExpanded(true);
        // The old item has to be deselected: with two selected items selected_folder would give
        // null and the actions would go off.
        item->setSelected(false);
        setCurrentItem(added);
        added->setSelected(true);
        scrollToItem(added);
        item = added;
    }
    emit_folder_changed(item, nullptr);
}

void tcPDlgFavFoldersBox::slot_save()
{
    QDir dir;
    QTreeWidgetItem* item = selected_dir(&dir);
    if (!item) return;
    tcPresetSaveDlg dlg(PSET_SAVE_TO_FAVORITES, 1, this);
    if (dlg_exec(&dlg) == QDialog::Accepted && g_live_settings)
    {
        // Read after the dialog has closed, so the preset stored is the one active at that moment.
        const u16 slot = g_live_settings->get_active_slot();
        tsPresetSummary summary;
        // Cleared first, so that no field holds a random value if get_summary leaves it alone.
        pset_summary_zero(&summary);
        g_live_settings->get_summary(slot, &summary);
        name40_set(summary.name, dlg.name);
        summary.used = 1;
        SETTINGS* live = g_live_settings->get_settings(slot);
        const QString path = dir.absoluteFilePath(pset_file_name_for(dlg.name));
        // Only a preset that is on disk gives the live preset its name.
        if (!live || pset_file_write(summary, *live, path) != 0)
            dlg_message(this, QMessageBox::Warning, "Save Preset", "Unable to save the preset file\n" + path);
        else
        {
            // The shell and the processor get the same summary, so both show the new name. Either
            // may be absent, and the file is stored all the same.
            if (g_link_shell) g_link_shell->set_live_summary(slot, &summary);
            if (g_kp_iface) g_kp_iface->send_settings_info_msg(0, u8(slot), &summary);
        }
    }
    emit_folder_changed(item, item);
}

void tcPDlgFavFoldersBox::slot_rename()
{
    QTreeWidgetItem* item = changeable_folder("Rename Folder", "Please select a folder to rename.",
                                              "Cannot rename the root folder.");
    QDir dir, parent;
    if (!item || !folder_in_parent(item, &dir, &parent)) return;
    // Taken from the directory, not from the item text, because parent.rename needs the name as it
    // is on disk.
    const QString name = dir.dirName();

    CPresetRenameDlg dlg(2, this);
    dlg.set_name(name);
    if (dlg_exec(&dlg) != QDialog::Accepted || dlg.new_name.isEmpty()) return;
    if (!parent.rename(name, dlg.new_name))
    {
        info_box(this, "Rename Folder", "Access error renaming the folder.");
        emit sig_ptree_change();
        return;
    }
    // The whole tree is filled again because the stored path of every folder below contains the
    // old name.
    refill();
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_delete()
{
    QTreeWidgetItem* item = changeable_folder("Delete Folder", "Please select a folder to delete.",
                                              "Cannot delete the root folder.");
    if (!item) return;
    // For a package's top folder both flags are true; for a folder inside it only the first is,
    // and deleting is refused, since it would leave half a package.
    const bool package = tree_item_is_package(item);
    const bool package_top = pset_is_package_folder(item);
    if (package && !package_top)
    {
        info_box(this, "Delete Folder", "You must delete the entire package at once.");
        return;
    }
    QString text = "Are you sure you want to delete the selected folder?";
    if (package) text += "\n\nThis is a preset package folder!!!";
    // The default button is No for a package and Yes for a plain folder. Any answer but Yes ends
    // the slot.
    if (dlg_message(nullptr, QMessageBox::Question, "Delete Folder", text, QMessageBox::Yes | QMessageBox::No,
                    package ? QMessageBox::No : QMessageBox::Yes) != QMessageBox::Yes)
        return;

    QDir dir, parent;
    if (!folder_in_parent(item, &dir, &parent)) return;
    const QString name = dir.dirName();
    // Checked before the first file goes, so the message can truthfully say that nothing was
    // deleted.
    if (!folder_tree_readable(dir))
    {
        info_box(this, "Delete Folder", "Cannot delete the folder, it cannot be read. Nothing was deleted.");
        return;
    }
    if (!remove_folder_tree(parent, name))
    {
        info_box(this, "Delete Folder", "Cannot delete the folder, it is not empty.");
        // Part of the tree may be gone: show what is left.
        refill();
        emit sig_ptree_change();
        return;
    }
    // The package is struck from the list only once its folder is gone. The name was noted
    // earlier, as the directory can no longer be asked.
    if (package_top) pset_packages_remove(name);
    refill();
    emit sig_ptree_change();
}

// Listing a folder needs the right to read it and entering it the right to execute, so both are
// tested, down to the first folder that fails. Write access is not tested, so a removal can still
// fail later.
bool tcPDlgFavFoldersBox::folder_tree_readable(const QDir& folder)
{
    const QFileInfo info(folder.absolutePath());
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    for (const QString& sub : folder.entryList(k_sub_folders, QDir::NoSort))
    {
        QDir d(folder);
        if (!d.cd(sub) || !folder_tree_readable(d)) return false;
    }
    return true;
}

bool tcPDlgFavFoldersBox::remove_folder_tree(const QDir& parent, const QString& name)
{
    // A folder that cannot be entered would leave the walk in the parent, deleting its files.
    // Only a name of a folder right below the parent: ".", ".." or a path would lead elsewhere.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')) return false;
    QDir d(parent);
    if (!d.cd(name) || !folder_tree_readable(d)) return false;
    for (const QString& file : d.entryList(QDir::Files, QDir::NoSort))
        d.remove(file);
    // The result may be ignored: a sub-folder that stays makes the rmdir of its parent fail, and
    // so on up to the first call, which then returns false.
    for (const QString& sub : d.entryList(k_sub_folders, QDir::NoSort))
        remove_folder_tree(d, sub);
    // rmdir takes only an empty folder. A file that could not be removed, or an entry the lists
    // left out such as a hidden file or a linked folder, therefore keeps the folder and gives
    // false.
    return parent.rmdir(name);
}

void tcPDlgFavFoldersBox::slot_install_pkg()
{
    const QString file = dlg_open_file(window(), "Install Preset Package", QString(), k_pkg_filter);
    if (file.isEmpty()) return;
    tcPresetPkg pkg;
    // install returns 0 for success. An empty file name above means the user cancelled, and then
    // nothing is refilled or signalled.
    if (pkg.install(QFileInfo(file)) != 0) info_box(this, "Error", "Unable to install preset package");
    // Also after a failure: a partly installed package shows.
    refill();
    emit sig_ptree_change();
}

void tcPDlgFavFoldersBox::slot_build_pkg()
{
    QTreeWidgetItem* item = selected_folder();
    if (!item) return;
    // The item text only proposes the file name; what goes into the package is decided by the
    // stored path. No refill follows, as building does not change the tree.
    const QString file =
        dlg_save_file(window(), "Build Preset Package", item->text(0) + ".pkg", k_pkg_filter);
    if (file.isEmpty()) return;
    tcPresetPkg pkg;
    if (pkg.build(file, tree_item_path(item)) != 0) info_box(this, "Error", "Unable to build preset package");
}
