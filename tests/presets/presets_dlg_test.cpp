// The preset library window: the processor box filled from the preset table and refilled on
// summary changes (also from another thread), the drag record, the menu bar following the focused
// box and the files box following the folder selection.

#include "preset_box_fixture.h"
#include "preset_file_util.h"

#include "params/ts_preset_table.h"
#include "presets/c_presets_dlg.h"
#include "presets/pset_tree.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_pdlg_fav_files_box.h"
#include "presets/tc_pdlg_fav_folders_box.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <thread>

using namespace psettest;

// Stands for the main window: announces that the preset table changed.
class SummaryNotifier : public QObject
{
    Q_OBJECT
signals:
    void sig_summary_changed();
};

namespace
{

QRgb icon_colour(const QIcon& icon)
{
    return icon.isNull() ? 0 : icon.pixmap(4, 4).toImage().pixel(1, 1);
}

QStringList menu_titles(QMenuBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

QStringList item_texts(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
    return out;
}

QTreeWidgetItem* find_item(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

class PresetsDlg : public PresetEnvBoxes
{
protected:
    std::unique_ptr<CPresetsDlg> dlg;

    void SetUp() override
    {
        PresetEnvBoxes::SetUp();
        env.updoc = colour_icon(Qt::cyan);
        env.mpdoc = colour_icon(Qt::magenta);
    }
    void TearDown() override
    {
        dlg.reset();
        g_presets_summary_source = nullptr;
        PresetEnvBoxes::TearDown();
    }
    void open(bool online = true) { dlg.reset(new CPresetsDlg(online, nullptr)); }
    void write_preset(const QString& rel, const char* name)
    {
        tsPresetSummary s;
        name40_set(s.name, name);
        SETTINGS values;
        ASSERT_EQ(pset_file_write(s, values, fav(rel)), 0) << rel.toStdString();
    }
    void show_active()
    {
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        QCoreApplication::processEvents();
    }
};

TEST_F(PresetsDlg, WindowHoldsTheThreeBoxes)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), "Preset Library");
    EXPECT_EQ(dlg->size(), QSize(450, 400));
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dlg->arc_box->dialog, dlg.get());
    EXPECT_EQ(dlg->fav_folders_box->dialog, dlg.get());
    EXPECT_EQ(dlg->fav_files_box->dialog, dlg.get());
    EXPECT_EQ(dlg->splitter->widget(0), dlg->arc_box);
    EXPECT_EQ(dlg->fav_splitter->widget(0), dlg->fav_folders_box);
    EXPECT_EQ(dlg->fav_splitter->widget(1), dlg->fav_files_box);
    EXPECT_FALSE(dlg->fav_splitter->childrenCollapsible());
    EXPECT_EQ(dlg->arc_box->toolTip(), "Presets in the processor.");
    EXPECT_EQ(dlg->fav_folders_box->toolTip(), "Favorite preset folders.");
    EXPECT_EQ(dlg->fav_files_box->toolTip(), "Favorite preset files contained in the folder selected above.");
    EXPECT_EQ(dlg->menu_bar->parentWidget(), dlg.get());
    EXPECT_TRUE(dlg->clipboard.count == 0 && !dlg->drag_source && !dlg->hold_arc_refresh);
}

TEST_F(PresetsDlg, ProcessorBoxShowsEverySlotByItsTableEntry)
{
    const char full[] = "0123456789012345678901234567890123456789"; // all 40 bytes, no NUL
    set_slot(0, "Plain", PSET_UNLOCKED);
    set_slot(1, "Locked", PSET_LOCKED);
    set_slot(2, "Factory", PSET_FACTORY_LOCKED);
    set_slot(3, "Three", 3);
    set_slot(4, "Odd", 7);
    set_slot(5, full, PSET_UNLOCKED);
    table.entries[79].lock = PSET_LOCKED; // unused, but its lock still shows
    open();

    QTreeWidget* box = dlg->arc_box;
    ASSERT_EQ(box->topLevelItemCount(), 80);
    struct Row
    {
        int slot;
        const char* number;
        QString name;
        QRgb icon;
        QColor colour;
    } rows[] = {
        {0, "001", "Plain", icon_colour(env.doc), Qt::black},
        {1, "002", "Locked", icon_colour(env.updoc), QColor(0, 0, 192)},
        {2, "003", "Factory", icon_colour(env.pdoc), QColor(192, 0, 0)},
        {3, "004", "Three", icon_colour(env.mpdoc), QColor(128, 128, 0)},
        {4, "005", "Odd", icon_colour(env.doc), Qt::black},
        {5, "006", full, icon_colour(env.doc), Qt::black},
        {6, "007", "", icon_colour(env.doc), Qt::black},
        {79, "080", "", icon_colour(env.updoc), QColor(0, 0, 192)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.number);
        QTreeWidgetItem* item = box->topLevelItem(r.slot);
        EXPECT_EQ(item->text(0), r.number);
        EXPECT_EQ(item->text(1), r.name);
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), r.slot);
        EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        EXPECT_EQ(icon_colour(item->icon(0)), r.icon);
        EXPECT_EQ(item->foreground(0).color(), r.colour);
        EXPECT_EQ(item->foreground(1).color(), r.colour);
    }
}

TEST_F(PresetsDlg, SummaryChangesRefillTheProcessorBoxUnlessHeld)
{
    SummaryNotifier main_window;
    g_presets_summary_source = &main_window;
    open();
    // From the link's receive thread, as the main window's signal comes; and from the box itself.
    const std::function<void()> announce[] = {
        [&] {
            std::thread t([&] { emit main_window.sig_summary_changed(); });
            t.join();
        },
        [&] { emit dlg->arc_box->sig_summary_changed(); },
    };
    // The user's selection and current row outlive every refill.
    dlg->arc_box->setCurrentItem(dlg->arc_box->topLevelItem(4));
    dlg->arc_box->topLevelItem(2)->setSelected(true);
    auto selected_rows = [&] {
        QList<int> rows;
        for (QTreeWidgetItem* i : dlg->arc_box->selectedItems()) rows << dlg->arc_box->indexOfTopLevelItem(i);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    int n = 0;
    for (const auto& emit_change : announce)
    {
        SCOPED_TRACE(n);
        const QByteArray name = QByteArray("Name ") + QByteArray::number(n++);
        dlg->hold_arc_refresh = true;
        set_slot(9, name.constData(), 0);
        emit_change();
        QCoreApplication::processEvents();
        EXPECT_NE(dlg->arc_box->topLevelItem(9)->text(1), QString(name));
        dlg->hold_arc_refresh = false;
        emit_change();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->arc_box->topLevelItem(9)->text(1), QString(name));
        EXPECT_EQ(selected_rows(), (QList<int>{2, 4}));
        EXPECT_EQ(dlg->arc_box->currentItem(), dlg->arc_box->topLevelItem(4));
    }
}

TEST_F(PresetsDlg, TakeDragHandsTheRecordOutOnce)
{
    open();
    QVector<QString> ids{"stale"};
    EXPECT_EQ(dlg->take_drag(&ids), nullptr);
    EXPECT_TRUE(ids.isEmpty());

    EXPECT_EQ(dlg->set_drag(dlg->arc_box, {"3", "7"}), 0);
    EXPECT_EQ(dlg->take_drag(&ids), dlg->arc_box);
    EXPECT_EQ(ids, (QVector<QString>{"3", "7"}));
    EXPECT_EQ(dlg->take_drag(&ids), nullptr);
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(PresetsDlg, MenuBarBelongsToTheEnabledBoxThatTookTheFocusLast)
{
    for (bool online : {true, false})
    {
        SCOPED_TRACE(online ? "online" : "offline");
        open(online);
        show_active();
        // The files box has the focus first, and with it the menu bar.
        EXPECT_EQ(dlg->menu_owner, dlg->fav_files_box);
        EXPECT_EQ(menu_titles(dlg->menu_bar), (QStringList{"&File", "&Edit", "&View"}));

        dlg->fav_folders_box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->menu_owner, dlg->fav_folders_box);
        EXPECT_EQ(menu_titles(dlg->menu_bar), (QStringList{"&File", "&Edit"}));

        // An off-line window's processor box is disabled and never takes the bar.
        dlg->slot_take_my_menu(dlg->arc_box);
        EXPECT_EQ(dlg->menu_owner, online ? static_cast<tcPDlgListBox*>(dlg->arc_box) : dlg->fav_folders_box);
        EXPECT_EQ(menu_titles(dlg->menu_bar).size(), online ? 3 : 2);
        dlg.reset();
    }
}

TEST_F(PresetsDlg, FolderSelectionRefillsTheFilesBox)
{
    ASSERT_TRUE(env.favorites.mkpath("A"));
    write_preset("top.kx48", "Top");
    write_preset("A/x.kx48", "X");
    write_preset("A/y.kx48", "Y");
    open();
    QCoreApplication::processEvents();
    QTreeWidget* files = dlg->fav_files_box;
    QTreeWidget* folders = dlg->fav_folders_box;
    EXPECT_EQ(item_texts(files), QStringList{"top"});

    QTreeWidgetItem* a = find_item(folders, "A");
    ASSERT_NE(a, nullptr);
    folders->setCurrentItem(a);
    // Queued: nothing before the event loop runs.
    EXPECT_EQ(item_texts(files), QStringList{"top"});
    QCoreApplication::processEvents();
    EXPECT_EQ(item_texts(files), (QStringList{"x", "y"}));
    EXPECT_EQ(tree_item_path(files->topLevelItem(0)), fav("A/x.kx48"));

    // No current folder: the files stay.
    emit folders->currentItemChanged(nullptr, a);
    QCoreApplication::processEvents();
    EXPECT_EQ(item_texts(files), (QStringList{"x", "y"}));

    // A change whose item is gone before the queued refill runs changes nothing.
    QTreeWidgetItem* root = folders->topLevelItem(0);
    emit folders->currentItemChanged(root, nullptr);
    delete root;
    QCoreApplication::processEvents();
    EXPECT_EQ(item_texts(files), (QStringList{"x", "y"}));
}

TEST_F(PresetsDlg, FavouritesTreeChangesArePassedOn)
{
    open();
    int passed = 0;
    QObject::connect(dlg.get(), &CPresetsDlg::sig_ptree_change, [&] { ++passed; });
    emit dlg->fav_folders_box->sig_ptree_change();
    emit dlg->fav_files_box->sig_ptree_change();
    EXPECT_EQ(passed, 2);
}

} // namespace

#include "presets_dlg_test.moc"
