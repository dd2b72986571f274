// The common base of the preset library window's three boxes: a tree widget with a context menu,
// the menu bar handed over on focus-in, a drag of the selection started by the mouse and the
// routing of a drop from the box where the drag started to the box where it ends.
//
// Every move of presets between boxes is built from four operations: the source names its
// selection as ids, turns ids into preset records, and the destination receives the records at
// its current place or at a row. What is dragged is recorded in the window, not in the MIME data.
#pragma once

#include "presets/tc_sg_flag_view.h"

#include <QList>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>
#include <QVector>

class CPresetsDlg;
class QMenuBar;
class QMimeData;
class SETTINGS;
class tcPresetList;
struct tsPresetSummary;

// The text of every drag between the boxes; drops carrying anything else are refused.
extern const char* const PSET_DRAG_MIME_TEXT;

class tcPDlgListBox : public QTreeWidget
{
    Q_OBJECT
public:
    bool online;        // the window's; only the processor box reads it
    QMenu context_menu; // each box adds its actions in its constructor
    CPresetsDlg* dialog = nullptr; // set by the window right after it creates the box
    // The item that was current when a drag entered the box. Held as a persistent index so a
    // refill during the drag (the drag pumps the event loop) leaves nothing dangling.
    QPersistentModelIndex drag_item;
    QPoint press_point; // viewport coordinates of the last left press
    bool left_press = false;

    tcPDlgListBox(QWidget* parent, bool online);
    ~tcPDlgListBox() override;

    virtual void add_menus(QMenuBar* menu_bar);
    virtual void enable_actions();
    // The texts that name the selected entries (the ids of a copy or a drag); cleared first.
    virtual void get_selection_ids(QVector<QString>* ids) = 0;
    // Clears out, then one record per id that can be read.
    virtual void read_presets(const QVector<QString>& ids, tcPresetList* out) = 0;
    // Stores the records at the box's current place.
    virtual void receive_presets(const tcPresetList& presets) = 0;
    // Stores the records from row on; the base ignores the row.
    virtual void receive_presets_at(const tcPresetList& presets, int row);
    // Pops the context menu up at a global screen point without waiting for it.
    virtual void popup_menu(int x, int y);
    // After a drag left without a drop: the item current before the drag is current again.
    virtual void restore_drag_item();

    // The "SG Flag View" window over the entries, in the order given; modal, parent this box.
    void show_sg_flags(const QList<tsSgFlagEntry>& entries);

    // True when the data is the boxes' own drag.
    static bool is_own_drag(const QMimeData* data);

public slots:
    // The processor box and the favourite files box copy with copy_selection(); the folders box's
    // copy does nothing.
    virtual void slot_copy() = 0;
    // The window's clipboard at the current place; the clipboard keeps its records.
    virtual void slot_paste();

signals:
    void sig_take_my_menu(tcPDlgListBox* box);
    void sig_ptree_change();

protected:
    // The selection's records replace the window's clipboard.
    void copy_selection();
    // Takes the window's drag record and, when it names a source box, moves the source's records
    // of the recorded ids here: at row when row >= 0, else at the current place. True when a
    // source was recorded.
    bool drop_transfer(int row);
    // A disabled box and a foreign drag are refused (the event ignored, true); otherwise the
    // proposed action is accepted. Drag enter, drag move and drop all start with it.
    bool refuse_drop(QDropEvent* event);
    // The live preset's values in a modal view window, parent this box.
    void view_live();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The live preset's summary as the difference window compares it: every field 0, used 1, and the
// three checksums with their counts computed from live. Null live gives that without checksums.
void pdlg_live_summary(tsPresetSummary* out, SETTINGS* live);
