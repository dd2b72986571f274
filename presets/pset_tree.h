// Tree items of the preset library: favourites folders and preset files from disk, and the
// processor's stored presets. Each item carries a type code in data role 256 and, except the
// processor's, an absolute path in role 257. Also the [PRESETS] packages list: the favourites
// sub-folders that came from installed preset packages.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

enum
{
    PSET_ROLE_TYPE = 256, // Qt::UserRole
    PSET_ROLE_PATH = 257,

    PSET_ITEM_ROOT = 0, // the root item of the processor presets
    PSET_ITEM_FOLDER = 0x2001,
    PSET_ITEM_FILE = 0x2002,
    PSET_ITEM_PKG_FOLDER = 0x2004,
    PSET_ITEM_PKG_FILE = 0x2008,
    PSET_ITEM_SLOT = 0x8000, // + the slot 0..79
};

extern const char* const PSET_INI_PACKAGES;

struct tsFavTreeRequest
{
    const QDir* folder;
    QTreeWidget* tree;
    QTreeWidgetItem* parent; // may be null
    bool folders;
    bool files;
};

struct tsPresetTreeRequest
{
    QTreeWidget* tree;
    bool show_locked3; // list presets in lock state 3 too
    bool with_root;    // put the presets under a root item "KX48"
};

QString tree_item_path(QTreeWidgetItem* item);
void tree_item_set_path(QTreeWidgetItem* item, const QString& path);
QString tree_item_text(QTreeWidgetItem* item);
bool tree_item_is_package(QTreeWidgetItem* item);
int tree_item_type(QTreeWidgetItem* item);

// A new item under parent, or top-level in tree when parent is null.
QTreeWidgetItem* pset_tree_folder_item(QTreeWidget* tree, QTreeWidgetItem* parent, bool package, const QDir& folder);
// Its text is the file's name up to the first full stop.
QTreeWidgetItem* pset_tree_file_item(const tsFavTreeRequest& request, QTreeWidgetItem* parent, bool package,
                                     const QFileInfo& file);
// The used slots of g_preset_table; returns the root item, or null without one.
QTreeWidgetItem* pset_tree_add_processor(const tsPresetTreeRequest& request);
// Fills the tree from folder: with folders, the folder itself (when parent is null) and every
// sub-folder below; with files, each folder's files in the order of its index, then the files
// the index does not list yet (which are added to it).
void pset_tree_fill(const QDir& folder, QTreeWidget* tree, QTreeWidgetItem* parent, bool folders, bool files);

bool pset_packages_contains(const QString& name);
void pset_packages_add(const QString& name);
void pset_packages_remove(const QString& name);
// True when the item's path is the favourites sub-folder of a listed package.
bool pset_is_package_folder(QTreeWidgetItem* folder_item);
