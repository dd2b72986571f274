/*
 * Runs the list of presets stored in the processor, whose menu actions work on the selected rows.
 * An action takes its rows from selection(), looks their slots up in the preset table and, where
 * values are needed, has fetch() load them into the grabber's shared settings, so slots are
 * handled one at a time. Paste and delete check the locks of all their slots before they send
 * anything, and like rename they emit sig_summary_changed afterwards. get_selection_ids() writes
 * slot numbers as text that read_presets() turns back into presets. Package files are handed to
 * tcFactoryPresetPkg.
 */
#include "presets/tc_pdlg_arc_box.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_env.h"
#include "params/tc_live_settings.h"
#include "params/tc_preset_grabber.h"
#include "params/ts_preset_table.h"
#include "presets/c_preset_rename_dlg.h"
#include "presets/c_presets_dlg.h"
#include "presets/c_presets_view_dlg.h"
#include "presets/pset_report.h"
#include "presets/tc_factory_preset_pkg.h"
#include "presets/tc_preset_list.h"
#include "presets/tc_preset_save_dlg.h"
#include "presets/tc_preset_take_dlg.h"
#include "presets/tc_presets_diff_dlg.h"
#include "presets/tc_presets_env.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <memory>

tsArcBoxShell g_arc_box_shell;

namespace
{

// A failed lookup gives a zeroed entry, so callers see an unused slot and need no error path.
tsPresetSummary slot_entry(u8 slot)
{
    tsPresetSummary e;
    if (pset_table_get(g_preset_table, slot, &e) != 0) pset_summary_zero(&e);
    return e;
}

QString entry_name(const tsPresetSummary& e)
{
    return QString::fromUtf8(name40_to_string(e.name).buf);
}

// The shell's progress window for the length of one transfer; none when the shell gave none.
class tcProgressScope
{
public:
    // The scope owns the window, which is destroyed with it; callers that go on to show a message
    // or signal a change end the scope first.
    explicit tcProgressScope(QWidget* parent)
        : window(g_arc_box_shell.open_progress ? g_arc_box_shell.open_progress(parent) : nullptr)
    {
    }
    void update(int index, int count, const QString& text)
    {
        if (window) window->update(index, count, text);
    }
    // The callback holds a bare pointer to this object and must not be called once the scope has
    // ended; build() and install() use it only while they run.
    tcFppProgress as_callback()
    {
        return [this](int index, int count, const QString& text) { update(index, count, text); };
    }

private:
    std::unique_ptr<tcArcProgress> window;
};

} // namespace

tcPDlgArcBox::tcPDlgArcBox(QWidget* parent, bool on_line) : tcPDlgListBox(parent, on_line)
{
    setEnabled(online);
    setAcceptDrops(true);
    setProperty("showDropIndicator", QVariant(true));
    setDragEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(2);
    setHeaderLabels(QStringList() << "#" << "On KX48");
    headerItem()->setToolTip(0, "Processor preset number");
    headerItem()->setToolTip(1, "Presets in the processor");
    setRootIsDecorated(false);

    tech = g_app_ini && g_app_ini->tech_mode();
    guru = g_app_ini && g_app_ini->guru_mode();

    // The actions are children of this widget and the menus only refer to them, so one action can
    // sit in both the context menu and the menu bar.
    auto make = [this](const QString& text, void (tcPDlgArcBox::*slot)(), const QKeySequence& keys = QKeySequence()) {
        QAction* a = new QAction(text, this);
        if (!keys.isEmpty()) a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    act_save = make("Save\tCtrl+S", &tcPDlgArcBox::slot_save, QKeySequence("Ctrl+S"));
    act_take = make("Take\tCtrl+T", &tcPDlgArcBox::slot_take, QKeySequence("Ctrl+T"));
    act_copy = make("Copy\tCtrl+C", &tcPDlgArcBox::slot_copy, QKeySequence("Ctrl+C"));
    act_paste = make("Paste\tCtrl+V", &tcPDlgArcBox::slot_paste, QKeySequence("Ctrl+V"));
    act_delete = make("Delete\tDel", &tcPDlgArcBox::slot_delete, QKeySequence(Qt::Key_Delete));
    act_rename = make("Rename...", &tcPDlgArcBox::slot_rename);
    act_lock = make("Lock Preset", &tcPDlgArcBox::slot_lock);
    act_unlock = make("Un-Lock Preset", &tcPDlgArcBox::slot_unlock);
    if (tech) act_factory_lock = make("Factory Lock Preset", &tcPDlgArcBox::slot_factory_lock);
    act_install_pkg = make("Install Factory Preset Package", &tcPDlgArcBox::slot_install_factory_pkg);
    if (guru) act_create_pkg = make("Create Factory Preset Package", &tcPDlgArcBox::slot_create_factory_pkg);
    act_view = make("Settings...", &tcPDlgArcBox::slot_view);
    if (guru) act_view_live = make("Live Settings...", &tcPDlgArcBox::slot_view_live);
    act_diff = make("Diff...", &tcPDlgArcBox::slot_diff);
    act_print = make("Print...", &tcPDlgArcBox::slot_print);
    act_export = make("CSV Export...", &tcPDlgArcBox::slot_export);
    act_sg_view = make("View...", &tcPDlgArcBox::slot_sg_view);

    context_menu.addAction(act_save);
    context_menu.addAction(act_take);
    context_menu.addSeparator();
    context_menu.addAction(act_copy);
    context_menu.addAction(act_paste);
    context_menu.addAction(act_delete);
    context_menu.addAction(act_rename);
    context_menu.addSeparator();
    context_menu.addAction(act_lock);
    context_menu.addAction(act_unlock);
    if (act_factory_lock) context_menu.addAction(act_factory_lock);
    context_menu.addSeparator();
    context_menu.addAction(act_install_pkg);
    if (act_create_pkg) context_menu.addAction(act_create_pkg);
    context_menu.addSeparator();
    QMenu* view = context_menu.addMenu("View");
    view->addAction(act_view);
    if (act_view_live) view->addAction(act_view_live);
    view->addAction(act_diff);
    view->addSeparator();
    view->addAction(act_print);
    view->addAction(act_export);
    if (guru)
    {
        context_menu.addSeparator();
        context_menu.addMenu("SGUI Flags")->addAction(act_sg_view);
    }

    enable_actions();
}

void tcPDlgArcBox::add_menus(QMenuBar* menu_bar)
{
    // Deleting the old menus also takes their entries out of the menu bar, so a repeated call adds
    // no duplicates. The actions survive, and a null menu bar just clears.
    qDeleteAll(bar_menus);
    bar_menus.clear();
    if (!menu_bar) return;
    const bool guru_now = g_app_ini && g_app_ini->guru_mode();
    auto menu = [this, menu_bar](const QString& title) {
        QMenu* m = new QMenu(title, this);
        bar_menus << m;
        menu_bar->addMenu(m);
        return m;
    };
    QMenu* file = menu("&File");
    file->addAction(act_save);
    file->addAction(act_take);
    QMenu* edit = menu("&Edit");
    edit->addAction(act_copy);
    edit->addAction(act_paste);
    edit->addSeparator();
    edit->addAction(act_delete);
    edit->addAction(act_rename);
    edit->addSeparator();
    edit->addAction(act_lock);
    edit->addAction(act_unlock);
    if (act_factory_lock) edit->addAction(act_factory_lock);
    QMenu* view = menu("&View");
    view->addAction(act_view);
    // With guru mode switched on after construction there is still no act_view_live; the flags
    // menu below needs no such test, its action being created in every mode.
    if (guru_now && act_view_live) view->addAction(act_view_live);
    view->addAction(act_diff);
    view->addSeparator();
    view->addAction(act_print);
    view->addAction(act_export);
    if (guru_now) menu("&SGUI Flags")->addAction(act_sg_view);
}

void tcPDlgArcBox::enable_actions()
{
    const QList<tsRow> rows = selection(false);
    const int n = rows.size();
    // True for an empty selection as well (0 == 0), hence the n >= 1 beside it. Three rows with
    // one unused slot compare 2 with 3, which turns copy and the view actions off.
    const bool all_used = selection(true).size() == n;
    const bool clip = dialog && dialog->clipboard.count > 0;

    auto set = [this](QAction* a, bool on) {
        if (a) a->setEnabled(online && on);
    };
    set(act_save, n == 1);
    set(act_take, n == 1);
    set(act_copy, n >= 1 && all_used);
    set(act_paste, n == 1 && clip);
    for (QAction* a : {act_delete, act_rename, act_lock, act_unlock, act_factory_lock, act_create_pkg, act_sg_view})
        set(a, n >= 1);
    for (QAction* a : {act_view, act_diff, act_print, act_export})
        set(a, n >= 1 && all_used);
    // These two do not depend on online; install() tells the user itself when there is no
    // connection.
    if (act_view_live) act_view_live->setEnabled(true);
    act_install_pkg->setEnabled(true);
}

u8 tcPDlgArcBox::item_slot(const QTreeWidgetItem* item)
{
    // The role holds a type code with the slot in its low byte, so 0x8005 gives 5. Values up to
    // 255 can come out, and a null item gives 0, which is also a real slot.
    return item ? u8(item->data(0, Qt::UserRole).toInt() & 0xFF) : 0;
}

QList<tcPDlgArcBox::tsRow> tcPDlgArcBox::selection(bool used_only) const
{
    QList<tsRow> out;
    // The rows are copies of slot and texts, not items, so they stay valid if the list is rebuilt
    // while an action works through them. The order is that of selectedItems(); nothing sorts it.
    for (QTreeWidgetItem* item : selectedItems())
    {
        const u8 slot = item_slot(item);
        if (!used_only || slot_entry(slot).used) out.append(tsRow{slot, item->text(0), item->text(1)});
    }
    return out;
}

bool tcPDlgArcBox::fetch(u8 slot)
{
    // With a null destination the values are taken from the grabber's own settings, which the next
    // fetch reuses, so a caller must finish with them first.
    return g_preset_grabber && g_preset_grabber->grab_preset(this, slot, nullptr) == 0 && g_preset_grabber->settings;
}

void tcPDlgArcBox::get_selection_ids(QVector<QString>* ids)
{
    ids->clear();
    // Unused slots have no preset to read and are left out; slot 5 becomes "5", the form
    // read_presets() parses.
    for (const tsRow& r : selection(true)) ids->append(QString::asprintf("%d", r.slot));
}

void tcPDlgArcBox::read_presets(const QVector<QString>& ids, tcPresetList* out)
{
    out->clear();
    tcProgressScope progress(parentWidget());
    for (int i = 0; i < ids.size(); i++)
    {
        bool ok = false;
        const int slot = ids[i].toInt(&ok);
        // An id that is no number or lies outside 0..79 is skipped here, before the cast to u8
        // could wrap it onto another slot.
        if (!ok || slot < 0 || slot >= PSET_TABLE_SLOTS) continue;
        const tsPresetSummary entry = slot_entry(u8(slot));
        if (!entry.used) continue;
        progress.update(i, ids.size(), entry_name(entry));
        if (fetch(u8(slot))) out->append(entry, *g_preset_grabber->settings);
    }
}

void tcPDlgArcBox::receive_presets(const tcPresetList& presets)
{
    const QList<tsRow> rows = selection(false);
    // The single selected row is the first destination; with none or several there is no such
    // place and nothing is sent.
    if (rows.size() == 1 && presets.count > 0) receive_presets_at(presets, rows[0].slot);
}

void tcPDlgArcBox::receive_presets_at(const tcPresetList& presets, int row)
{
    if (row < 0 || row >= PSET_TABLE_SLOTS) return;
    const int count = int(presets.count);
    // All destinations are checked before the first is written, so a lock halfway leaves
    // everything untouched. Both loops stop at the table's end: three presets pasted at slot 78
    // reach 78 and 79, and the third is dropped. A lock on an unused slot does not count.
    for (int i = 0; i < count && row + i < PSET_TABLE_SLOTS; i++)
    {
        const tsPresetSummary e = slot_entry(u8(row + i));
        if (e.used && e.lock != PSET_UNLOCKED)
        {
            dlg_message(this, QMessageBox::Warning, "Preset Paste", "One or more of the destination presets is locked.");
            return;
        }
    }
    {
        tcProgressScope progress(parentWidget());
        for (int i = 0; i < count && row + i < PSET_TABLE_SLOTS; i++)
        {
            tsPresetListItem* item = presets.at(i);
            if (!item || !item->settings) break;
            progress.update(i, count, QString::fromUtf8(item->summary.get_name().buf));
            if (g_preset_pusher)
                g_preset_pusher->push_preset(parentWidget(), u8(row + i), *item->settings, item->summary);
        }
    }
    emit sig_summary_changed();
}

void tcPDlgArcBox::slot_copy()
{
    copy_selection();
}

void tcPDlgArcBox::slot_save()
{
    const QList<tsRow> rows = selection(false);
    if (rows.size() != 1) return;
    // The dialog counts from one, so slot 4 is passed as 5 and turned back below. The slot saved
    // to comes from the dialog's number, not from the row.
    tcPresetSaveDlg dlg(PSET_SAVE_TO_PROCESSOR, rows[0].slot + 1, this);
    if (dlg_exec(&dlg) != QDialog::Accepted) return;
    if (g_arc_box_shell.save_to_slot) g_arc_box_shell.save_to_slot(u8(dlg.number - 1), dlg.name);
}

void tcPDlgArcBox::slot_take()
{
    const QList<tsRow> rows = selection(false);
    if (rows.size() == 1) pset_take_slot(rows[0].slot);
}

void tcPDlgArcBox::slot_delete()
{
    const QList<tsRow> rows = selection(false);
    if (rows.isEmpty()) return;
    // A first pass over the selection, so that one locked preset stops the whole delete before
    // anything is asked or sent.
    for (const tsRow& r : rows)
    {
        const tsPresetSummary e = slot_entry(r.slot);
        if (e.used && e.lock != PSET_UNLOCKED)
        {
            dlg_message(this, QMessageBox::Warning, "Preset Delete", "One or more of the selected presets is locked.");
            return;
        }
    }
    if (dlg_message(this, QMessageBox::Question, "Preset Delete", "Are you sure you want to delete the selected presets?",
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The flag is up only while the messages go out, and is down again before the one signal that
    // stands for the whole batch.
    if (dialog) dialog->hold_arc_refresh = true;
    for (const tsRow& r : rows)
        if (r.slot < PSET_TABLE_SLOTS && g_kp_iface) g_kp_iface->send_pset_delete_msg(0, r.slot, 1);
    if (dialog) dialog->hold_arc_refresh = false;
    emit sig_summary_changed();
}

void tcPDlgArcBox::slot_rename()
{
    // One dialog per row; cancelling or clearing the name skips that row and goes on to the next.
    for (const tsRow& r : selection(false))
    {
        CPresetRenameDlg dlg(0, this);
        dlg.set_name(r.name);
        if (dlg_exec(&dlg) == QDialog::Accepted && !dlg.new_name.isEmpty() && g_kp_iface)
            g_kp_iface->send_pset_rename_msg(0, r.slot, dlg.new_name.toUtf8().constData());
    }
    emit sig_summary_changed();
}

void tcPDlgArcBox::slot_lock()
{
    for (const tsRow& r : selection(false))
    {
        const tsPresetSummary e = slot_entry(r.slot);
        // A plain lock would replace the factory lock, so such a row is reported and skipped while
        // the rest are still locked.
        if (e.lock == PSET_FACTORY_LOCKED)
        {
            dlg_message(this, QMessageBox::Warning, "Preset Lock Error",
                        QString("Presets %1 \"%2\" is factory locked.").arg(r.slot + 1).arg(entry_name(e)));
            continue;
        }
        if (g_kp_iface) g_kp_iface->send_pset_lock_msg(0, r.slot, PSET_LOCKED);
    }
}

void tcPDlgArcBox::slot_factory_lock()
{
    // The action exists if tech mode was on at construction; the mode may have changed since, so
    // it is tested again.
    if (!(g_app_ini && g_app_ini->tech_mode())) return;
    for (const tsRow& r : selection(false))
        if (g_kp_iface) g_kp_iface->send_pset_lock_msg(0, r.slot, PSET_FACTORY_LOCKED);
}

void tcPDlgArcBox::slot_unlock()
{
    const bool tech_now = g_app_ini && g_app_ini->tech_mode();
    for (const tsRow& r : selection(false))
    {
        const tsPresetSummary e = slot_entry(r.slot);
        // Outside tech mode a factory lock cannot be lifted here. The test is made per row, so the
        // other rows are still unlocked.
        if (!tech_now && e.lock == PSET_FACTORY_LOCKED)
        {
            dlg_message(this, QMessageBox::Warning, "Preset Lock Error",
                        QString::asprintf("Preset %d \"%s\" is factory locked.", r.slot + 1, e.get_name().buf));
            continue;
        }
        if (g_kp_iface) g_kp_iface->send_pset_lock_msg(0, r.slot, PSET_UNLOCKED);
    }
}

void tcPDlgArcBox::slot_print()
{
    for (const tsRow& r : selection(true))
        if (fetch(r.slot))
            pset_print_report(parentWidget(), g_preset_grabber->settings, (r.name + ".kx48").toUtf8().constData());
}

void tcPDlgArcBox::slot_export()
{
    QString data_dir;
    if (g_presets_env)
    {
        // The presets folder is the data folder's "presets".
        QDir d = g_presets_env->presets;
        // This moves the local copy, not the shared folder object. Without an environment the path
        // stays empty.
        d.cdUp();
        data_dir = d.absolutePath();
    }
    for (const tsRow& r : selection(true))
        if (fetch(r.slot))
            pset_export_csv(this, g_preset_grabber->settings, r.name.toUtf8().constData(), data_dir.toUtf8().constData());
}

void tcPDlgArcBox::slot_view()
{
    for (const tsRow& r : selection(true))
    {
        if (!fetch(r.slot)) continue;
        const tsPresetSummary e = slot_entry(r.slot);
        // The dialog gets pointers to the shared settings and the local entry; running it to its
        // end inside the loop keeps both valid, as the next fetch() comes only after it closes.
        CPresetsViewDlg dlg(g_preset_grabber->settings, &e, this);
        dlg_exec(&dlg);
    }
}

void tcPDlgArcBox::slot_view_live()
{
    view_live();
}

void tcPDlgArcBox::slot_diff()
{
    for (const tsRow& r : selection(true))
    {
        if (!fetch(r.slot)) continue;
        SETTINGS* live = g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
        // Without live settings no row can be compared, so the loop ends instead of going on.
        if (!live) return;
        tsPresetSummary live_summary;
        pdlg_live_summary(&live_summary, live);
        tsPresetSummary e = slot_entry(r.slot);
        const tsPresetDiffSide left{live, &live_summary, "Current"};
        const tsPresetDiffSide right{g_preset_grabber->settings, &e, "On KX48"};
        tcPresetsDiffDlg dlg(&left, &right, parentWidget());
        dlg_exec(&dlg);
    }
}

void tcPDlgArcBox::slot_sg_view()
{
    QList<tsSgFlagEntry> entries;
    // Unused slots are left out, though the action is enabled by any selected row, so the list can
    // be empty.
    for (const tsRow& r : selection(true))
    {
        tsSgFlagEntry e;
        e.name = r.number + "   " + r.name;
        e.sg_flag = slot_entry(r.slot).sg_flag;
        entries << e;
    }
    show_sg_flags(entries);
}

void tcPDlgArcBox::slot_create_factory_pkg()
{
    const QString file =
        dlg_save_file(this, "Build Factory Preset Package", QString(), "Factory Preset Packages (*.fpp)");
    if (file.isEmpty()) return;
    QList<int> slot_list;
    // Unused slots go in too; build() writes a default preset for each.
    for (const tsRow& r : selection(false)) slot_list << r.slot;
    bool failed;
    {
        tcFactoryPresetPkg pkg;
        tcProgressScope progress(parentWidget());
        failed = pkg.build(file, slot_list, progress.as_callback()) != 0;
    }
    if (failed) dlg_message(this, QMessageBox::Information, "Error", "Unable to create factory preset package");
}

void tcPDlgArcBox::slot_install_factory_pkg()
{
    const QString file =
        dlg_open_file(this, "Install Factory Preset Package", QString(), "Factory Preset Packages (*.fpp)");
    if (file.isEmpty()) return;
    tcFactoryPresetPkg pkg;
    QList<int> at_risk;
    // Collects the used slots without a factory lock, which the question then names. A package
    // that cannot be listed gives no slots and so the plain question, and install() reports what
    // is wrong.
    for (int slot : pkg.list_slots(QFileInfo(file)))
    {
        const tsPresetSummary e = slot_entry(u8(slot));
        if (e.used && e.lock != PSET_FACTORY_LOCKED) at_risk << slot;
    }
    QString question = "Are you sure you want to install new factory presets?";
    if (!at_risk.isEmpty())
    {
        QString slots_text;
        const bool several = tcFactoryPresetPkg::slots_text(at_risk, slots_text);
        // Slot 4 alone reads "overwrite a non-factory preset in slot 5."; slots 4, 5 and 6 read
        // "overwrite non-factory presets in slots 5-7."
        question = QString("The new factory presets will overwrite %1non-factory preset%2 in slot%2 %3.\n"
                           "Are you sure you want to install new factory presets?")
                       .arg(several ? "" : "a ", several ? "s" : "", slots_text);
    }
    if (dlg_message(this, QMessageBox::Question, "Install Factory Preset Package", question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    bool ok;
    {
        tcProgressScope progress(parentWidget());
        // False covers a missing connection, a damaged file and an unconfirmed store; for the
        // first two install() has already shown a message of its own.
        ok = pkg.install(QFileInfo(file), online, progress.as_callback());
    }
    if (!ok) dlg_message(this, QMessageBox::Information, "Error", "Unable to install factory preset package");
}
