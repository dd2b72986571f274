// Favourites trees, processor preset items and the packages list.
#include "preset_env_fixture.h"
#include "preset_file_util.h"

#include "presets/pset_index.h"
#include "presets/pset_tree.h"

#include <QTreeWidget>

using namespace psettest;

namespace
{

// Fills a QTreeWidget from favourites folders and from the processor's slot table, then checks the
// order, texts, types, icons and flags of the items. Each test puts its files, index, settings or
// slots in place before the fill, which takes its content from them. The packages string in the
// ini decides which folders become package items, and the add, remove and contains calls are
// checked on that same string.
class PresetTree : public PresetEnv
{
protected:
    QTreeWidget tree;
    // A failed ASSERT returns from this helper only; the calling test runs on.
    void touch(const QString& rel) { ASSERT_TRUE(write_all(fav(rel), "x")); }
};

QStringList child_texts(QTreeWidgetItem* item)
{
    QStringList t;
    for (int i = 0; i < item->childCount(); i++)
        t << item->child(i)->text(0);
    return t;
}

QTreeWidgetItem* child_named(QTreeWidgetItem* item, const QString& text)
{
    for (int i = 0; i < item->childCount(); i++)
        if (item->child(i)->text(0) == text) return item->child(i);
    return nullptr;
}

TEST_F(PresetTree, FilesInIndexOrderThenNewOnes)
{
    touch("A.kx48");
    touch("B.kx48");
    touch("C.v2.kx48");
    touch("notes.txt");
    // gone.kx48 is indexed but has no file, while C.v2.kx48 is a file the index lacks.
    ASSERT_TRUE(pset_index_write(env.favorites, {"B.kx48", "gone.kx48", "A.kx48"}));

    pset_tree_fill(env.favorites, &tree, nullptr, true, true);
    ASSERT_EQ(1, tree.topLevelItemCount());
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ("favorites", top->text(0));
    EXPECT_EQ(PSET_ITEM_FOLDER, tree_item_type(top));
    EXPECT_EQ(env.favorites.absolutePath(), tree_item_path(top));
    // The text ends at the first dot, so C.v2.kx48 shows as C. The missing file and notes.txt get
    // no item.
    EXPECT_EQ((QStringList{"B", "A", "C"}), child_texts(top));
    QTreeWidgetItem* b = top->child(0);
    EXPECT_EQ(PSET_ITEM_FILE, tree_item_type(b));
    EXPECT_EQ(fav("B.kx48"), tree_item_path(b));
    EXPECT_EQ(env.doc.cacheKey(), b->icon(0).cacheKey());
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEnabled, b->flags());
    // Filling also updates the index: the new file goes to the end, and the entry without a file
    // keeps its place.
    EXPECT_EQ((QStringList{"B.kx48", "gone.kx48", "A.kx48", "C.v2.kx48"}), pset_index_read(env.favorites));

    // Files only: the tree is cleared and the files are top-level.
    pset_tree_fill(env.favorites, &tree, nullptr, false, true);
    ASSERT_EQ(3, tree.topLevelItemCount());
    EXPECT_EQ("B", tree.topLevelItem(0)->text(0));
}

TEST_F(PresetTree, SubFoldersAndPackages)
{
    ASSERT_TRUE(env.favorites.mkpath("Pkg/inner"));
    ASSERT_TRUE(env.favorites.mkpath("Mine"));
    touch("Pkg/inner/P.kx48");
    touch("Mine/M.kx48");
    // Empty entries name no package, and Other has no folder here.
    ini->set_string("PRESETS", "packages", ";Pkg;;Other");

    pset_tree_fill(env.favorites, &tree, nullptr, true, true);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    QTreeWidgetItem* pkg = child_named(top, "Pkg");
    QTreeWidgetItem* mine = child_named(top, "Mine");
    ASSERT_TRUE(pkg && mine);
    QTreeWidgetItem* inner = child_named(pkg, "inner");
    ASSERT_TRUE(inner);
    const struct
    {
        QTreeWidgetItem* item;
        int type;
        qint64 icon;
    } cases[] = {
        {pkg, PSET_ITEM_PKG_FOLDER, env.pfolder.cacheKey()},
        {inner, PSET_ITEM_PKG_FOLDER, env.pfolder.cacheKey()},
        {inner->child(0), PSET_ITEM_PKG_FILE, env.pdoc.cacheKey()},
        {mine, PSET_ITEM_FOLDER, env.folder.cacheKey()},
        {mine->child(0), PSET_ITEM_FILE, env.doc.cacheKey()},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.item);
        EXPECT_EQ(c.type, tree_item_type(c.item)) << c.item->text(0).toStdString();
        EXPECT_EQ(c.icon, c.item->icon(0).cacheKey()) << c.item->text(0).toStdString();
        EXPECT_EQ((c.type & 4) != 0, tree_item_is_package(c.item));
    }
    // Folders and files below a package take package types too, but the package itself is the
    // folder named in the list.
    EXPECT_TRUE(pset_is_package_folder(pkg));
    EXPECT_FALSE(pset_is_package_folder(inner));
    EXPECT_FALSE(pset_is_package_folder(mine));
}

TEST_F(PresetTree, PackagesList)
{
    // Adding appends to the string as it stands, or leaves it alone if the name is present.
    // Removing rebuilds it: "A;;B;A" loses both A entries and the empty one, and ";B;" becomes "B"
    // even though X was not in it.
    const struct
    {
        const char* stored;
        void (*op)(const QString&);
        const char* name;
        const char* after;
    } cases[] = {
        {"", pset_packages_add, "A", "A"},
        {"A;;B", pset_packages_add, "C", "A;;B;C"},
        {";A;", pset_packages_add, "A", ";A;"},
        {"A;;B;A", pset_packages_remove, "A", "B"},
        {";B;", pset_packages_remove, "X", "B"},
    };
    for (const auto& c : cases)
    {
        ini->set_string("PRESETS", "packages", c.stored);
        c.op(c.name);
        EXPECT_EQ(c.after, ini->get_qstring("PRESETS", "packages", "?")) << c.stored << " " << c.name;
    }
    // Whole entries are matched, so B is not found inside Bb, and the empty name is not found
    // despite the empty entries.
    ini->set_string("PRESETS", "packages", ";A;;Bb;");
    EXPECT_TRUE(pset_packages_contains("Bb"));
    EXPECT_FALSE(pset_packages_contains("B"));
    EXPECT_FALSE(pset_packages_contains(""));
}

TEST_F(PresetTree, ProcessorPresets)
{
    set_slot(0, "Zero", PSET_UNLOCKED);
    set_slot(3, "Three", PSET_FACTORY_LOCKED);
    set_slot(5, "Hidden", 3);
    table.entries[7].lock = 1; // an empty slot: never listed
    QTreeWidgetItem* root = pset_tree_add_processor(tsPresetTreeRequest{&tree, false, true});
    ASSERT_TRUE(root);
    EXPECT_EQ("KX48", root->text(0));
    EXPECT_EQ(Qt::ItemIsEnabled, root->flags());
    EXPECT_EQ(PSET_ITEM_ROOT, tree_item_type(root));
    EXPECT_EQ((QStringList{"Zero", "Three"}), child_texts(root));
    // The type carries the slot number, not the row: slot 3 is the second child.
    EXPECT_EQ(PSET_ITEM_SLOT + 3, tree_item_type(root->child(1)));

    tree.clear();
    // With these flags no root is made, so the result is null, the slots go to the top level and
    // slot 5 is listed too.
    EXPECT_EQ(nullptr, pset_tree_add_processor(tsPresetTreeRequest{&tree, true, false}));
    ASSERT_EQ(3, tree.topLevelItemCount());
    EXPECT_EQ("Hidden", tree.topLevelItem(2)->text(0));
    EXPECT_EQ(PSET_ITEM_SLOT + 5, tree_item_type(tree.topLevelItem(2)));
}

} // namespace
