// The preset library's tree of favourites folders, the favourites folder its single top item. The
// selected folder is the one the favourite files box shows and the one presets are saved and
// copied into. Folders of installed preset packages are protected: nothing is written into them,
// they keep their names and a package goes only as a whole, through its top folder.
//
// Every folder is found by the absolute path its item carries, never by its text, so a
// sub-folder that happens to be called "favorites" is just another folder.
#pragma once

#include "presets/tc_pdlg_list_box.h"

#include <QDir>
#include <QMenu>
#include <QString>
#include <QVector>

class QAction;
class QMenuBar;
class QTreeWidgetItem;
class tcPresetList;

class tcPDlgFavFoldersBox : public tcPDlgListBox
{
    Q_OBJECT
public:
    // online is not used: the box is always enabled.
    tcPDlgFavFoldersBox(QWidget* parent, bool online);

    // The selected folder's item, null unless exactly one is selected.
    QTreeWidgetItem* selected_folder();
    // Exactly one folder is selected and it belongs to a package.
    bool is_protected_selection();
    // The selected folder, else the favourites folder.
    QDir current_dir();
    // dir becomes the item's folder. When that folder cannot be entered the user is told ("Error
    // in tree structure."), dir is left as it was and the answer is false: the caller stops.
    bool folder_dir(QDir* dir, QTreeWidgetItem* item);
    // Selects the top item and expands it.
    void select_root();
    // The tree filled again from the favourites folder, the top item selected.
    void refill();

    // Deletes the folder name below parent with its files and sub-folders. A tree of which any
    // folder cannot be entered or listed is left whole. True when the folder itself is gone; a
    // hidden file keeps it (and its hidden files) in place.
    static bool remove_folder_tree(const QDir& parent, const QString& name);
    // Whether every folder of the tree can be entered and listed.
    static bool folder_tree_readable(const QDir& folder);

    void add_menus(QMenuBar* menu_bar) override;
    void enable_actions() override;
    // A drag from this box carries nothing.
    void get_selection_ids(QVector<QString>* ids) override;
    void read_presets(const QVector<QString>& ids, tcPresetList* out) override;
    // Each record written as a preset file named after the preset (safe-name rule) into the
    // selected folder and entered in its order file; refused for a package folder.
    void receive_presets(const tcPresetList& records) override;

    QAction* act_save = nullptr;
    QAction* act_new_folder = nullptr;
    QAction* act_paste = nullptr;
    QAction* act_delete = nullptr;
    QAction* act_rename = nullptr;
    QAction* act_install_pkg = nullptr;
    QAction* act_build_pkg = nullptr;

public slots:
    void slot_new_folder();
    // The live preset as a preset file in the selected folder; also the files box's Save. A file
    // that cannot be written is reported, and the live preset keeps its name.
    void slot_save();
    void slot_copy() override;
    void slot_delete();
    void slot_rename();
    void slot_install_pkg();
    void slot_build_pkg();

private:
    // The menu bar's menus; owned here so that handing the bar over never piles them up.
    QMenu file_menu{"&File"};
    QMenu edit_menu{"&Edit"};

    // The selected folder's directory, null item when none is selected or it cannot be entered.
    QTreeWidgetItem* selected_dir(QDir* dir);
    // The selected folder when it is one that may be renamed or deleted; else the user is told.
    QTreeWidgetItem* changeable_folder(const char* title, const char* none_text, const char* root_text);
    // The item's folder and the folder it lies in.
    bool folder_in_parent(QTreeWidgetItem* item, QDir* folder, QDir* parent);
    void emit_folder_changed(QTreeWidgetItem* item, QTreeWidgetItem* previous);
};
