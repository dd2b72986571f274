// The preset library window: the processor box filled from the preset table and refilled on
// summary changes (also from another thread), the drag record, the menu bar following the focused
// box, the files box following the folder selection, and presets dropped and pasted between the
// real boxes, with the simulated processor where a slot is the source or the destination.

#include "preset_file_util.h"
#include "sim_boxes_fixture.h"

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

// The folder whose item text is text becomes current; the files box follows once the queued
// refill ran.
void show_folder(CPresetsDlg* dlg, const QString& text)
{
    dlg->fav_folders_box->setCurrentItem(find_item(dlg->fav_folders_box, text));
    QCoreApplication::processEvents();
}

// What a drag from box records: the ids of its selection.
void record_drag(CPresetsDlg* dlg, tcPDlgListBox* box)
{
    QVector<QString> ids;
    box->get_selection_ids(&ids);
    dlg->set_drag(box, ids);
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

// ---------------------------------------------------------------- between the real boxes

TEST_F(PresetsDlg, FilesDroppedOrPastedOnAFolderAreWrittenThere)
{
    for (const char* rel : {"A", "B", "C"}) ASSERT_TRUE(env.favorites.mkpath(rel));
    write_preset("A/one.kx48", "One");
    write_preset("A/two.kx48", "Two");
    open();
    tcPDlgFavFoldersBox* folders = dlg->fav_folders_box;
    tcPDlgFavFilesBox* files = dlg->fav_files_box;
    show_folder(dlg.get(), "A");
    ASSERT_EQ(item_texts(files), (QStringList{"one", "two"}));

    // A drag of both files onto folder B, as the files box's own drag records it.
    files->selectAll();
    record_drag(dlg.get(), files);
    QTreeWidgetItem* b = find_item(folders, "B");
    ASSERT_TRUE(drag_drop_at(folders, folders->visualItemRect(b).center(), PSET_DRAG_MIME_TEXT));
    EXPECT_EQ(dlg->drag_source, nullptr);
    tsPresetSummary s;
    SETTINGS values;
    EXPECT_EQ(pset_file_read(&s, &values, fav("B/One.kx48")), 0);
    EXPECT_EQ(name40_to_string(s.name).to_qstring(), "One");
    EXPECT_EQ(pset_file_read(&s, &values, fav("B/Two.kx48")), 0);
    // The drop target became the current folder and the files box follows it.
    EXPECT_EQ(folders->currentItem(), b);
    QCoreApplication::processEvents();
    EXPECT_EQ(item_texts(files), (QStringList{"One", "Two"}));

    // Copied there, pasted into folder C: the clipboard's records, once per paste.
    files->topLevelItem(1)->setSelected(false);
    files->topLevelItem(0)->setSelected(true);
    files->slot_copy();
    EXPECT_EQ(dlg->clipboard.count, 1u);
    show_folder(dlg.get(), "C");
    folders->slot_paste();
    EXPECT_EQ(pset_file_read(&s, &values, fav("C/One.kx48")), 0);
    EXPECT_EQ(dlg->clipboard.count, 1u);

    // A drag from the folders box carries nothing: dropped on the files box, nothing is written.
    const QStringList before = QDir(fav("C")).entryList(QDir::Files);
    record_drag(dlg.get(), folders);
    EXPECT_TRUE(drag_drop_at(files, QPoint(5, 5), PSET_DRAG_MIME_TEXT));
    EXPECT_EQ(QDir(fav("C")).entryList(QDir::Files), before);
    EXPECT_TRUE(boxes.isEmpty());
}

// The window on line with the simulated processor (one 127.0.144.x address per test), presets
// fetched and stored through the link's own handlers.
class LibraryOnLine : public SimBoxes
{
protected:
    void start(const char* address) { ASSERT_TRUE(online_at(address)); }
    void open(bool online = true) { dlg.reset(new CPresetsDlg(online, nullptr)); }
    void write_file(const QString& rel, const char* name, u32 value)
    {
        tsPresetSummary sum;
        name40_set(sum.name, name);
        SETTINGS values;
        values.set_int(marker, int(value), CHANGE_SRC_INTERNAL);
        ASSERT_EQ(pset_file_write(sum, values, fav(rel)), 0);
    }
    u32 file_marker(const QString& rel, QString* name)
    {
        tsPresetSummary sum;
        SETTINGS values;
        if (pset_file_read(&sum, &values, fav(rel)) != 0) return 0xFFFFFFFFu;
        *name = name40_to_string(sum.name).to_qstring();
        return u32(values.get_int(marker));
    }
    QPoint row_point(QTreeWidget* tree, QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); }
};

TEST_F(LibraryOnLine, ProcessorSlotsDroppedOnAFolderBecomeFiles)
{
    start("127.0.144.1");
    ASSERT_TRUE(env.favorites.mkpath("B"));
    put(2, "Alpha", 0, 11);
    put(5, "Beta/Gamma", 0, 22); // not a file name as it stands
    open();
    tcPDlgArcBox* arc = dlg->arc_box;
    tcPDlgFavFoldersBox* folders = dlg->fav_folders_box;
    for (int r : {2, 3, 5}) arc->topLevelItem(r)->setSelected(true); // 3 is unused
    const size_t from = sim->frame_count();
    record_drag(dlg.get(), arc);

    QTreeWidgetItem* b = find_item(folders, "B");
    ASSERT_TRUE(drag_drop_at(folders, row_point(folders, b), PSET_DRAG_MIME_TEXT));

    std::vector<int> asked;
    for (const kxsim::Frame& f : sim->frames(kxsim::kMsgPsetReq, from)) asked.push_back(f.u8(6));
    EXPECT_EQ(asked, (std::vector<int>{2, 5}));
    const QStringList written = QDir(fav("B")).entryList({"*.kx48"}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(",").toStdString();
    QString name;
    EXPECT_EQ(file_marker("B/Alpha.kx48", &name), 11u);
    EXPECT_EQ(name, "Alpha");
    const QString other = written.at(0) == "Alpha.kx48" ? written.at(1) : written.at(0);
    EXPECT_FALSE(QFileInfo::exists(fav("B/Beta")));
    EXPECT_EQ(file_marker("B/" + other, &name), 22u);
    EXPECT_EQ(name, "Beta/Gamma");
    EXPECT_TRUE(pusher.pushed.empty());
}

TEST_F(LibraryOnLine, FilesDroppedOnASlotAreStoredFromThatSlotOn)
{
    start("127.0.144.2");
    ASSERT_TRUE(env.favorites.mkpath("A"));
    write_file("A/one.kx48", "One", 33);
    write_file("A/two.kx48", "Two", 44);
    open();
    tcPDlgArcBox* arc = dlg->arc_box;
    tcPDlgFavFilesBox* files = dlg->fav_files_box;
    show_folder(dlg.get(), "A");
    ASSERT_EQ(item_texts(files), (QStringList{"one", "two"}));
    files->selectAll();
    record_drag(dlg.get(), files);

    ASSERT_TRUE(drag_drop_at(arc, row_point(arc, arc->topLevelItem(10)), PSET_DRAG_MIME_TEXT));

    EXPECT_EQ(pusher.pushed, (std::vector<int>{10, 11}));
    EXPECT_EQ(sim->preset_values(10)[marker], 33u);
    EXPECT_EQ(sim->preset_summary(10).name, "One");
    EXPECT_EQ(sim->preset_values(11)[marker], 44u);
    EXPECT_EQ(sim->preset_summary(11).name, "Two");
    // The processor's answers refilled the box: the stored names show.
    QCoreApplication::processEvents();
    EXPECT_EQ(arc->topLevelItem(10)->text(1), "One");
    EXPECT_EQ(arc->topLevelItem(11)->text(1), "Two");
    EXPECT_EQ(dlg->drag_source, nullptr);
}

TEST_F(LibraryOnLine, SlotsCopiedAndPastedIntoTheFilesBoxFolderAndBackIntoSlots)
{
    start("127.0.144.3");
    ASSERT_TRUE(env.favorites.mkpath("C"));
    put(7, "Seven", 0, 77);
    open();
    tcPDlgArcBox* arc = dlg->arc_box;
    tcPDlgFavFilesBox* files = dlg->fav_files_box;
    show_folder(dlg.get(), "C");

    arc->topLevelItem(7)->setSelected(true);
    arc->slot_copy();
    ASSERT_EQ(dlg->clipboard.count, 1u);
    files->slot_paste();
    QString name;
    EXPECT_EQ(file_marker("C/Seven.kx48", &name), 77u);

    // The same records into two processor slots, one paste each.
    for (int slot : {20, 30})
    {
        arc->clearSelection();
        arc->topLevelItem(slot)->setSelected(true);
        arc->slot_paste();
    }
    EXPECT_EQ(pusher.pushed, (std::vector<int>{20, 30}));
    EXPECT_EQ(sim->preset_values(20)[marker], 77u);
    EXPECT_EQ(sim->preset_values(30)[marker], 77u);
}

TEST_F(LibraryOnLine, NothingReachesTheProcessorFromTheFoldersBoxOrIntoAnOffLineWindow)
{
    start("127.0.144.4");
    ASSERT_TRUE(env.favorites.mkpath("A"));
    write_file("A/one.kx48", "One", 1);
    open(false);
    tcPDlgArcBox* arc = dlg->arc_box;
    dlg->fav_files_box->clear();
    pset_tree_fill(QDir(fav("A")), dlg->fav_files_box, nullptr, false, true);
    dlg->fav_files_box->selectAll();
    record_drag(dlg.get(), dlg->fav_files_box);
    // Opened off line, the processor box refuses the drop itself.
    EXPECT_FALSE(drag_drop_at(arc, row_point(arc, arc->topLevelItem(3)), PSET_DRAG_MIME_TEXT));
    EXPECT_TRUE(pusher.pushed.empty());

    // On line, a drag from the folders box brings an empty list: nothing is stored.
    dlg.reset(new CPresetsDlg(true, nullptr));
    arc = dlg->arc_box;
    int changed = 0;
    QObject::connect(arc, &tcPDlgArcBox::sig_summary_changed, [&] { ++changed; });
    record_drag(dlg.get(), dlg->fav_folders_box);
    const size_t from = sim->frame_count();
    EXPECT_TRUE(drag_drop_at(arc, row_point(arc, arc->topLevelItem(3)), PSET_DRAG_MIME_TEXT));
    EXPECT_TRUE(pusher.pushed.empty());
    EXPECT_TRUE(sim->frames(kxsim::kMsgPset, from).empty());
    EXPECT_EQ(changed, 1);
}

} // namespace

#include "presets_dlg_test.moc"
