// The preset library window's box of the processor's 80 preset slots, one row per slot. It saves
// the live preset into a slot, takes a slot, copies, pastes and drops presets into slots, deletes,
// renames, locks and unlocks them, views, compares, prints and exports them, and builds and
// installs factory preset packages. It never writes the preset table itself: it sends requests
// to the processor or stores presets through the pusher, and the processor's answers update the
// table, after which the window refills the box.
#pragma once

#include "cmn/util/tc_types.h"
#include "presets/tc_pdlg_list_box.h"

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QTreeWidgetItem;

// The progress window of a transfer of several presets.
class tcArcProgress
{
public:
    virtual ~tcArcProgress() {}
    virtual void update(int index, int count, const QString& text) = 0;
};

// What the box takes from the main window's preset transfer, which lives above this library.
// The shell sets both; left empty, no progress window is shown and Save stores nothing.
struct tsArcBoxShell
{
    // A shown progress window with that parent; the box deletes it when the transfer ends.
    std::function<tcArcProgress*(QWidget* parent)> open_progress;
    // Stores the live preset under name into processor slot 0..79 (refusing a locked one).
    std::function<void(u8 slot, const char* name)> save_to_slot;
};
extern tsArcBoxShell g_arc_box_shell;

class tcPDlgArcBox : public tcPDlgListBox
{
    Q_OBJECT
public:
    // Enabled only on line: off line the box shows its rows but takes no input and no drop.
    tcPDlgArcBox(QWidget* parent, bool online);

    // "&File", "&Edit", "&View" and, with [FACTORY] GURU, "&SGUI Flags"; the menus are the box's.
    void add_menus(QMenuBar* menu_bar) override;
    // By the number of selected rows and whether every selected slot is used; off line only
    // Live settings and Install package stay enabled.
    void enable_actions() override;
    // The 0-based slot of every selected used row, in selection order, as "%d".
    void get_selection_ids(QVector<QString>* ids) override;
    // Each id's used slot fetched from the processor; a fetch that fails is left out.
    void read_presets(const QVector<QString>& ids, tcPresetList* out) override;
    // With exactly one row selected and at least one record: from that row's slot on.
    void receive_presets(const tcPresetList& presets) override;
    // Into consecutive slots from row on, dropping what would pass slot 79; nothing at all when
    // any used destination slot in range is locked (any lock state but 0).
    void receive_presets_at(const tcPresetList& presets, int row) override;

    // The slot of a row (its column-0 user data, low 8 bits).
    static u8 item_slot(const QTreeWidgetItem* item);

    // The actions in context-menu order. Factory lock exists only with [FACTORY] TECH, Create
    // package and Live settings only with GURU (null otherwise), all as the box was built.
    QAction* act_save = nullptr;
    QAction* act_take = nullptr;
    QAction* act_copy = nullptr;
    QAction* act_paste = nullptr;
    QAction* act_delete = nullptr;
    QAction* act_rename = nullptr;
    QAction* act_lock = nullptr;
    QAction* act_unlock = nullptr;
    QAction* act_factory_lock = nullptr;
    QAction* act_install_pkg = nullptr;
    QAction* act_create_pkg = nullptr;
    QAction* act_view = nullptr;
    QAction* act_view_live = nullptr;
    QAction* act_diff = nullptr;
    QAction* act_print = nullptr;
    QAction* act_export = nullptr;
    QAction* act_sg_view = nullptr;

signals:
    // The box has changed, or asked the processor to change, the processor's presets.
    void sig_summary_changed();

public slots:
    void slot_save();
    void slot_take();
    void slot_copy() override;
    void slot_delete();
    void slot_rename();
    void slot_lock();
    void slot_factory_lock();
    void slot_unlock();
    void slot_print();
    void slot_export();
    void slot_view();
    void slot_view_live();
    void slot_diff();
    void slot_sg_view();
    void slot_create_factory_pkg();
    // Also called by the main window on a window it never shows, when the processor holds no
    // presets.
    void slot_install_factory_pkg();

private:
    struct tsRow
    {
        u8 slot;
        QString number; // column 0
        QString name;   // column 1
    };
    // The selected rows in selection order, all or only those whose slots are used, copied out:
    // a fetch pumps the event loop, and a refill of the box meanwhile deletes its items.
    QList<tsRow> selection(bool used_only) const;
    // Fetches a slot into the grabber's store; false when it did not arrive.
    bool fetch(u8 slot);

    bool tech = false;
    bool guru = false;
    QList<QMenu*> bar_menus; // owned; rebuilt by add_menus
};
