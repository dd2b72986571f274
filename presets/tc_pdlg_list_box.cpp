/*
 * Shows how presets move between list boxes by mouse or through the window's clipboard. A left
 * press followed by enough movement turns the selection into ids, records them in the window and
 * runs a drag whose text only marks it as the boxes' own. The box under the drop takes that record
 * back, has the source box read the ids into preset records and stores them through its own
 * receive method. Copy and paste use the same read and receive steps, with the clipboard in
 * between. Without a window set, copy, paste, drag and drop do nothing.
 */
#include "presets/tc_pdlg_list_box.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/tc_live_settings.h"
#include "params/ts_preset_summary.h"
#include "presets/c_presets_dlg.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/tc_preset_list.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

const char* const PSET_DRAG_MIME_TEXT = "Kestrelton_KP4750_Presets";

tcPDlgListBox::tcPDlgListBox(QWidget* parent, bool on_line) : QTreeWidget(parent), online(on_line)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

tcPDlgListBox::~tcPDlgListBox() = default;

void tcPDlgListBox::add_menus(QMenuBar*) {}

void tcPDlgListBox::enable_actions() {}

void tcPDlgListBox::receive_presets_at(const tcPresetList& presets, int)
{
    receive_presets(presets);
}

void tcPDlgListBox::popup_menu(int x, int y)
{
    context_menu.popup(QPoint(x, y));
}

void tcPDlgListBox::restore_drag_item()
{
    // Invalid when no drag is pending, when there was no current item, or when a refill deleted
    // the remembered one; the selection then stays as it is.
    if (!drag_item.isValid()) return;
    QTreeWidgetItem* item = itemFromIndex(drag_item);
    drag_item = QPersistentModelIndex();
    if (!item) return;
    clearSelection();
    setCurrentItem(item);
}

bool tcPDlgListBox::is_own_drag(const QMimeData* data)
{
    return data && data->hasText() && data->text() == QLatin1String(PSET_DRAG_MIME_TEXT);
}

void tcPDlgListBox::slot_copy()
{
    copy_selection();
}

void tcPDlgListBox::slot_paste()
{
    if (dialog) receive_presets(dialog->clipboard);
}

void tcPDlgListBox::copy_selection()
{
    if (!dialog) return;
    QVector<QString> ids;
    get_selection_ids(&ids);
    // The clipboard itself is the output list, so copying with nothing selected empties it.
    read_presets(ids, &dialog->clipboard);
}

bool tcPDlgListBox::drop_transfer(int row)
{
    if (!dialog) return false;
    QVector<QString> ids;
    tcPDlgListBox* source = dialog->take_drag(&ids);
    if (!source) return false;
    tcPresetList records;
    source->read_presets(ids, &records);
    // Row 0 is a real destination, the first row; only a negative row means the current place.
    if (row >= 0)
        receive_presets_at(records, row);
    else
        receive_presets(records);
    records.clear();
    return true;
}

void tcPDlgListBox::view_live()
{
    SETTINGS* live = g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
    std::unique_ptr<CPresetsViewDlg> view(new CPresetsViewDlg(live, nullptr, this));
    dlg_exec(view.get());
}

void tcPDlgListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        left_press = true;
        press_point = event->pos();
        QTreeView::mousePressEvent(event);
    }
    else if (event->button() == Qt::RightButton)
    {
        // A right press does not reach the tree view, so the selection the menu acts on stays
        // unchanged.
        const QPoint at = viewport()->mapToGlobal(event->pos());
        popup_menu(at.x(), at.y());
        event->accept();
    }
}

void tcPDlgListBox::mouseReleaseEvent(QMouseEvent* event)
{
    left_press = false;
    if (event->button() == Qt::LeftButton)
        QTreeView::mouseReleaseEvent(event);
    else if (event->button() == Qt::RightButton)
        event->accept();
}

void tcPDlgListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Horizontal and vertical travel are added: with a start distance of 10, moving by 4 and 5
    // gives 9 and is still a click, 6 and 5 gives 11 and starts the drag.
    if ((event->pos() - press_point).manhattanLength() < QApplication::startDragDistance()) return;
    if (selectedItems().isEmpty() || !left_press || !dialog) return;

    QVector<QString> ids;
    get_selection_ids(&ids);
    if (dialog->set_drag(this, ids) != 0) return;

    // The drag pumps the event loop until it ends; the window is checked before it is used again.
    QPointer<CPresetsDlg> window(dialog);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(PSET_DRAG_MIME_TEXT);
    drag->setMimeData(mime);
    // Blocks until the drag ends, and the drop runs inside it. Afterwards only the guarded window
    // pointer is used, no member of this box.
    drag->exec(Qt::CopyAction);
    // The drag is over, dropped or not: a record left behind (a drop on empty space, a cancel)
    // must not be taken by a later, unrelated drop.
    if (window)
    {
        QVector<QString> left;
        window->take_drag(&left);
    }
}

void tcPDlgListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    // The actions are brought up to date before the signal offers this box's menu.
    enable_actions();
    emit sig_take_my_menu(this);
}

bool tcPDlgListBox::refuse_drop(QDropEvent* event)
{
    if (!isEnabled() || !is_own_drag(event->mimeData()))
    {
        event->ignore();
        return true;
    }
    event->acceptProposedAction();
    return false;
}

void tcPDlgListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (refuse_drop(event)) return;
    setFocus(Qt::OtherFocusReason);
    // Remembered before dragMoveEvent makes the items under the pointer current; a leave restores
    // it, a drop discards it.
    drag_item = QPersistentModelIndex(currentIndex());
    clearSelection();
}

void tcPDlgListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (refuse_drop(event)) return;
    if (QTreeWidgetItem* item = itemAt(event->pos()))
    {
        clearSelection();
        setCurrentItem(item);
    }
}

void tcPDlgListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeWidget::dragLeaveEvent(event);
    restore_drag_item();
}

void tcPDlgListBox::dropEvent(QDropEvent* event)
{
    if (refuse_drop(event)) return;
    drag_item = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->pos());
    QTreeWidgetItem* item = index.isValid() ? itemFromIndex(index) : nullptr;
    // A drop on empty space transfers nothing; the record stays in the window until the source's
    // mouseMoveEvent clears it.
    if (!item) return;
    setCurrentItem(item);
    // The receiving box may refill itself (the processor box does after a store), which deletes
    // the item: it is signalled only while it still exists.
    const QPersistentModelIndex target(index);
    // The row counts within the item's parent, so the first child of any folder gives 0.
    drop_transfer(index.row());
    // Emitted by hand because setCurrentItem is silent when the item is already current, as it
    // normally is after dragMoveEvent.
    if (QTreeWidgetItem* still = itemFromIndex(target)) emit currentItemChanged(still, nullptr);
}

void pdlg_live_summary(tsPresetSummary* out, SETTINGS* live)
{
    pset_summary_zero(out);
    out->used = 1;
    if (!live) return;
    live->checksum(&out->crc, &out->num_params);
    live->checksum_io(&out->io_crc, &out->num_io_params);
    live->checksum_secret(&out->secret_crc, &out->num_secret_params);
}
