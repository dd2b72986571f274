/*
 * Builds the preset library window and routes what happens in its three boxes. A newly current
 * folder queues a refill of the files box, a change of the processor's table rebuilds the slot
 * rows, and a box that asks for it gets its menus into the one menu bar. A drag is a single record
 * that set_drag writes and take_drag hands out and clears. The destructor takes the boxes down by
 * hand before the window's own members go.
 */
#include "presets/c_presets_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/ts_preset_table.h"
#include "presets/pset_tree.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_pdlg_fav_files_box.h"
#include "presets/tc_pdlg_fav_folders_box.h"
#include "presets/tc_presets_env.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeWidgetItemIterator>

QObject* g_presets_summary_source = nullptr;

namespace
{
// The icon is a pointer to member, so a look can be chosen without an environment; fill_arc_list
// resolves it only when g_presets_env is set.
struct tsLockLook
{
    QIcon tsPresetsEnv::*icon;
    QColor colour;
};

// Turns a slot's lock state into an icon and a text colour. A state not listed here looks the same
// as an unlocked slot.
tsLockLook lock_look(u8 lock)
{
    switch (lock)
    {
    case PSET_LOCKED: return {&tsPresetsEnv::updoc, QColor(0, 0, 192)};
    case PSET_FACTORY_LOCKED: return {&tsPresetsEnv::pdoc, QColor(192, 0, 0)};
    case 3: return {&tsPresetsEnv::mpdoc, QColor(128, 128, 0)};
    default: return {&tsPresetsEnv::doc, QColor(Qt::black)};
    }
}

// Whether item is still one of tree's items. Compares addresses only: a queued pointer may name
// an item the tree has deleted since.
bool tree_holds(QTreeWidget* tree, const QTreeWidgetItem* item)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (*it == item) return true;
    return false;
}
} // namespace

CPresetsDlg::CPresetsDlg(bool on_line, QWidget* parent) : QDialog(parent), online(on_line)
{
    setObjectName("CPresetsDlg");
    resize(450, 400);
    setSizeGripEnabled(true);
    setWindowTitle("Preset Library");

    layout = new QHBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    arc_box = new tcPDlgArcBox(splitter, online);
    arc_box->dialog = this;
    arc_box->setToolTip("Presets in the processor.");
    splitter->addWidget(arc_box);

    fav_splitter = new QSplitter(Qt::Vertical, splitter);
    fav_splitter->setFrameShape(QFrame::NoFrame);
    fav_splitter->setFrameShadow(QFrame::Plain);
    fav_splitter->setLineWidth(1);
    fav_splitter->setMidLineWidth(0);
    fav_splitter->setOpaqueResize(true);
    fav_splitter->setChildrenCollapsible(false);
    splitter->addWidget(fav_splitter);

    fav_folders_box = new tcPDlgFavFoldersBox(fav_splitter, online);
    fav_folders_box->dialog = this;
    fav_folders_box->setToolTip("Favorite preset folders.");
    fav_splitter->addWidget(fav_folders_box);

    fav_files_box = new tcPDlgFavFilesBox(fav_splitter, online);
    fav_files_box->dialog = this;
    fav_files_box->setToolTip("Favorite preset files contained in the folder selected above.");
    fav_splitter->addWidget(fav_files_box);

    dlg_prepare(this);

    menu_owner = nullptr;
    drag_source = nullptr;
    // Made without a parent: setMenuBar hands it to the dialog, on which the layout is already
    // installed.
    menu_bar = new QMenuBar;
    layout->setMenuBar(menu_bar);

    connect(fav_folders_box, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    connect(fav_files_box, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    connect(arc_box, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    // Queued, so the files box is refilled after the folders box has finished its own handling;
    // the lambda carries the item pointers, which the slot checks before it uses them.
    connect(fav_folders_box, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                // The call is posted to this window, so Qt drops it if the window is destroyed
                // first.
                QMetaObject::invokeMethod(
                    this, [this, current, previous] { slot_fav_folder_item_changed(current, previous); },
                    Qt::QueuedConnection);
            });
    connect(fav_files_box, &QTreeWidget::itemSelectionChanged, this, &CPresetsDlg::slot_fav_file_selection_changed);
    connect(fav_folders_box, &tcPDlgListBox::sig_ptree_change, this, &CPresetsDlg::slot_ptree_change);
    connect(fav_files_box, &tcPDlgListBox::sig_ptree_change, this, &CPresetsDlg::slot_ptree_change);
    connect(arc_box, &QTreeWidget::itemSelectionChanged, this, &CPresetsDlg::slot_archive_selection_changed);
    connect(arc_box, &tcPDlgArcBox::sig_summary_changed, this, &CPresetsDlg::slot_populate_arc_list);
    // The source is known here only as a QObject, so the connection goes by name and is resolved
    // at run time; renaming the signal or the slot breaks it without a compile error.
    if (g_presets_summary_source)
        connect(g_presets_summary_source, SIGNAL(sig_summary_changed()), this, SLOT(slot_populate_arc_list()));

    // Only the ratio counts: the splitter scales the sizes to the height it has, which gives the
    // files box three times the height of the folders box.
    fav_splitter->setSizes(QList<int>() << 1000 << 3000);

    hold_arc_refresh = false;
    fill_arc_list();
    // The columns are fitted once, after the first fill; later refills leave the widths as they
    // are.
    for (int c = 0; c < arc_box->columnCount(); ++c) arc_box->resizeColumnToContents(c);

    fav_files_box->setFocus();
}

CPresetsDlg::~CPresetsDlg()
{
    drag_ids.clear();
    drag_source = nullptr;
    clipboard.clear();
    // The boxes go first, each cut off from the window: deleting a focused box moves the focus to
    // another, whose handlers must not reach boxes already gone.
    tcPDlgListBox* boxes[] = {arc_box, fav_folders_box, fav_files_box};
    for (tcPDlgListBox* b : boxes)
    {
        disconnect(b, nullptr, this, nullptr);
        b->dialog = nullptr;
    }
    menu_owner = nullptr;
    // From here on the slots that test these pointers return early, as does fill_arc_list.
    arc_box = nullptr;
    fav_folders_box = nullptr;
    fav_files_box = nullptr;
    // A deleted widget leaves its splitter's child list, so the splitters do not delete it a
    // second time when the window's children go.
    for (tcPDlgListBox* b : boxes) delete b;
}

int CPresetsDlg::set_drag(tcPDlgListBox* source, const QVector<QString>& ids)
{
    // A new drag replaces a record that nobody took.
    drag_source = source;
    drag_ids = ids;
    return 0;
}

tcPDlgListBox* CPresetsDlg::take_drag(QVector<QString>* ids)
{
    // The source is saved before the record is cleared, so a second call returns null and an empty
    // list. ids may be null; the record is cleared all the same.
    tcPDlgListBox* source = drag_source;
    if (ids) *ids = drag_ids;
    drag_source = nullptr;
    drag_ids.clear();
    return source;
}

void CPresetsDlg::fill_arc_list()
{
    // A refill that comes while the hold is set is dropped, not remembered, so whoever sets the
    // hold has to call fill_arc_list after lifting it.
    if (hold_arc_refresh || !arc_box) return;
    // The rows are made anew whenever the processor reports a change; the user's selection and
    // current slot stay, or the next command would act on nothing.
    QList<int> selected;
    // Rows are kept as numbers because clear() deletes the items. The numbers stay valid, since
    // each fill makes one row per slot in slot order.
    for (QTreeWidgetItem* i : arc_box->selectedItems()) selected << arc_box->indexOfTopLevelItem(i);
    const int current = arc_box->currentItem() ? arc_box->indexOfTopLevelItem(arc_box->currentItem()) : -1;
    arc_box->clear();
    for (u16 slot = 0; slot < PSET_TABLE_SLOTS; ++slot)
    {
        tsPresetSummary e;
        // Without a table the rows still appear, as empty slots. The zeroing is needed because a
        // freshly constructed summary has used set to 1.
        if (pset_table_get(g_preset_table, slot, &e) != 0) pset_summary_zero(&e);
        auto* item = new QTreeWidgetItem(arc_box);
        item->setText(0, QString::asprintf("%03d", slot + 1));
        item->setText(1, e.used ? name40_to_string(e.name).to_qstring() : QString());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Column 0 shows the number from 1, so slot 0 reads 001 and slot 79 reads 080; the role
        // data keeps the slot number from 0.
        item->setData(0, Qt::UserRole, int(slot));
        const tsLockLook look = lock_look(e.lock);
        item->setIcon(0, g_presets_env ? g_presets_env->*look.icon : QIcon());
        for (int c = 0; c < arc_box->columnCount(); ++c) item->setForeground(c, look.colour);
    }
    // NoUpdate moves only the current row. Without it the call would also change the selection,
    // and a current row the user had deselected would come back selected.
    if (current >= 0) arc_box->setCurrentItem(arc_box->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
    for (int row : selected) arc_box->topLevelItem(row)->setSelected(true);
}

void CPresetsDlg::slot_fav_folder_item_changed(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // The call arrives late, so the folder item may be gone by now; the address is looked up in
    // the tree before the item is read.
    if (!current || !fav_folders_box || !tree_holds(fav_folders_box, current)) return;
    const QDir folder(tree_item_path(current));
    fav_files_box->clear();
    pset_tree_fill(folder, fav_files_box, nullptr, false, true);
    fav_folders_box->enable_actions();
    fav_files_box->set_folder_header(folder.absolutePath());
}

void CPresetsDlg::slot_fav_file_selection_changed()
{
    if (fav_files_box) fav_files_box->enable_actions();
}

void CPresetsDlg::slot_archive_selection_changed()
{
    if (arc_box) arc_box->enable_actions();
}

void CPresetsDlg::slot_take_my_menu(tcPDlgListBox* box)
{
    // A repeated request by the owner changes nothing, and a disabled box cannot take the bar from
    // the box that has it.
    if (!box || !box->isEnabled() || box == menu_owner) return;
    menu_owner = box;
    menu_bar->clear();
    box->add_menus(menu_bar);
}

void CPresetsDlg::slot_ptree_change()
{
    // Passes on the signal of either favourites box, so a listener needs to connect to the window
    // only.
    emit sig_ptree_change();
}

void CPresetsDlg::slot_populate_arc_list()
{
    // Reached from the processor box's own signal and, when one was set at construction, from
    // g_presets_summary_source.
    fill_arc_list();
}
