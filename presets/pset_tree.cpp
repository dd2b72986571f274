/*
 * Fills tree widgets with presets from the processor's slot table or from folders on disk, and
 * keeps the list of package names in the program settings. Items carry their type, and file and
 * folder items their absolute path, in data roles, so later code can work from the item alone.
 * Filling from a folder can recurse into subfolders before listing files in index order; unlisted
 * files are appended to the index, so showing a folder may also write to it. The package list
 * decides which items get the package type and icon.
 */
#include "presets/pset_tree.h"

#include "link/tc_link_env.h"
#include "params/ts_preset_table.h"
#include "presets/pset_index.h"
#include "presets/pset_file.h"
#include "presets/tc_presets_env.h"

#include <QTreeWidget>

const char* const PSET_INI_PACKAGES = "packages";

namespace
{
const Qt::ItemFlags k_item_flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

QIcon env_icon(QIcon tsPresetsEnv::*which)
{
    return g_presets_env ? g_presets_env->*which : QIcon();
}

QTreeWidgetItem* new_item(QTreeWidget* tree, QTreeWidgetItem* parent)
{
    return parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
}

// A path below the favourites folder belongs to a package when its first component is listed.
bool path_in_package(const QString& path)
{
    if (!g_presets_env) return false;
    const QString base = g_presets_env->favorites.absolutePath();
    // With base /fav, /fav/Kit/a.kx48 leaves /Kit/a.kx48, whose first part, Kit, is looked up. A
    // path that does not start with base is split whole.
    const QString rest = path.startsWith(base) ? path.mid(base.size()) : path;
    const QStringList parts = rest.split('/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && pset_packages_contains(parts.first());
}

QStringList packages_list()
{
    if (!g_app_ini) return {};
    return g_app_ini->get_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, "").split(';', Qt::SkipEmptyParts);
}
} // namespace

QString tree_item_path(QTreeWidgetItem* item)
{
    return item->data(0, PSET_ROLE_PATH).toString();
}

void tree_item_set_path(QTreeWidgetItem* item, const QString& path)
{
    item->setData(0, PSET_ROLE_PATH, path);
}

QString tree_item_text(QTreeWidgetItem* item)
{
    return item->text(0);
}

int tree_item_type(QTreeWidgetItem* item)
{
    return item->data(0, PSET_ROLE_TYPE).toInt();
}

bool tree_item_is_package(QTreeWidgetItem* item)
{
    return (tree_item_type(item) & 4) != 0;
}

QTreeWidgetItem* pset_tree_folder_item(QTreeWidget* tree, QTreeWidgetItem* parent, bool package, const QDir& folder)
{
    QTreeWidgetItem* item = new_item(tree, parent);
    item->setText(0, folder.dirName());
    item->setFlags(k_item_flags);
    tree_item_set_path(item, folder.absolutePath());
    item->setData(0, PSET_ROLE_TYPE, package ? PSET_ITEM_PKG_FOLDER : PSET_ITEM_FOLDER);
    item->setIcon(0, env_icon(package ? &tsPresetsEnv::pfolder : &tsPresetsEnv::folder));
    return item;
}

QTreeWidgetItem* pset_tree_file_item(const tsFavTreeRequest& request, QTreeWidgetItem* parent, bool package,
                                     const QFileInfo& file)
{
    QTreeWidgetItem* item = new_item(request.tree, parent);
    // baseName() stops at the first dot, so "Kit.old.kx48" shows as "Kit"; the path role keeps the
    // full name.
    item->setText(0, file.baseName());
    item->setFlags(k_item_flags);
    tree_item_set_path(item, file.absoluteFilePath());
    item->setData(0, PSET_ROLE_TYPE, package ? PSET_ITEM_PKG_FILE : PSET_ITEM_FILE);
    item->setIcon(0, env_icon(package ? &tsPresetsEnv::pdoc : &tsPresetsEnv::doc));
    return item;
}

QTreeWidgetItem* pset_tree_add_processor(const tsPresetTreeRequest& request)
{
    QTreeWidgetItem* root = nullptr;
    if (request.with_root)
    {
        root = new QTreeWidgetItem(request.tree);
        root->setText(0, "KX48");
        root->setFlags(Qt::ItemIsEnabled);
        root->setData(0, PSET_ROLE_TYPE, PSET_ITEM_ROOT);
        root->setIcon(0, env_icon(&tsPresetsEnv::folder));
    }
    for (u16 slot = 0; slot < PSET_TABLE_SLOTS; slot++)
    {
        tsPresetSummary e;
        // A failed read ends the loop and keeps the items already made, while an unused slot is
        // just skipped.
        if (pset_table_get(g_preset_table, slot, &e) != 0) break;
        if (!e.used || (e.lock == 3 && !request.show_locked3)) continue;
        QTreeWidgetItem* item = new_item(request.tree, root);
        item->setText(0, name40_to_string(e.name).to_qstring());
        item->setFlags(k_item_flags);
        // The slot number travels in the type: slot 5 is stored as PSET_ITEM_SLOT + 5. The row
        // cannot replace it, because skipped slots shift the rows.
        item->setData(0, PSET_ROLE_TYPE, PSET_ITEM_SLOT + slot);
        item->setIcon(0, env_icon(&tsPresetsEnv::doc));
    }
    return root;
}

void pset_tree_fill(const QDir& folder_in, QTreeWidget* tree, QTreeWidgetItem* parent, bool folders, bool files)
{
    QDir folder(folder_in);
    if (folders)
    {
        // The recursion passes the new folder item as parent, so only the outermost call can clear
        // the tree.
        if (!parent)
        {
            tree->clear();
            parent = pset_tree_folder_item(tree, nullptr, false, folder);
        }
    }
    else
    {
        // Clearing deletes the tree's items, so a parent passed in must not be used afterwards;
        // the files go to the top level.
        tree->clear();
        parent = nullptr;
    }
    if (folders)
    {
        // Leaving out symbolic links keeps the recursion from looping through a link to a parent
        // folder.
        const QFileInfoList subs = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        for (const QFileInfo& sub : subs)
        {
            QDir d(folder);
            if (!d.cd(sub.fileName())) continue;
            QTreeWidgetItem* item = pset_tree_folder_item(tree, parent, path_in_package(d.absolutePath()), d);
            pset_tree_fill(d, tree, item, folders, files);
        }
    }
    if (files)
    {
        const tsFavTreeRequest request{&folder, tree, parent, folders, files};
        // An index of B, A in a folder that also holds C.kx48 gives B, A, C, and C is then added
        // to the index file. This copy stays unchanged meanwhile.
        const QStringList index = pset_index_read(folder);
        for (const QString& name : index)
        {
            const QFileInfo fi(folder.absoluteFilePath(name));
            // A listed file that no longer exists gets no item, but its name stays in the index.
            if (fi.isFile()) pset_tree_file_item(request, parent, path_in_package(fi.absoluteFilePath()), fi);
        }
        const QFileInfoList found = folder.entryInfoList(QStringList("*.kx48"), QDir::Files, QDir::NoSort);
        for (const QFileInfo& fi : found)
        {
            if (index.contains(fi.fileName())) continue;
            pset_tree_file_item(request, parent, path_in_package(fi.absoluteFilePath()), fi);
            pset_index_add(folder, fi.fileName());
        }
    }
}

bool pset_packages_contains(const QString& name)
{
    return packages_list().contains(name);
}

void pset_packages_add(const QString& name)
{
    if (!g_app_ini || pset_packages_contains(name)) return;
    QString text = g_app_ini->get_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, "");
    if (!text.isEmpty()) text += ';';
    g_app_ini->set_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, text + name);
}

void pset_packages_remove(const QString& name)
{
    if (!g_app_ini) return;
    QStringList names = packages_list();
    names.removeAll(name);
    g_app_ini->set_qstring(PSET_INI_SECTION, PSET_INI_PACKAGES, names.join(';'));
}

bool pset_is_package_folder(QTreeWidgetItem* folder_item)
{
    if (!g_presets_env) return false;
    const QString path = tree_item_path(folder_item);
    for (const QString& name : packages_list())
    {
        // Starts from the favourites folder for each name, because cd() moves the QDir. Folders
        // below a package do not match by virtue of their parent, unlike in path_in_package().
        QDir d(g_presets_env->favorites);
        if (d.cd(name) && d.absolutePath() == path) return true;
    }
    return false;
}
