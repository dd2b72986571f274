// The main window's preset commands: take, save of the live preset into a processor slot, the
// preset library window, the factory presets offered to a processor without presets, and the
// start-up install of the preset packages left in the "autoload" folder.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_preset_transfer.h"
#include "gui/tc_shell_env.h"
#include "gui/tc_shell_presets.h"
#include "link/tc_device_list.h"
#include "link/tc_device_rec.h"
#include "params/ts_preset_table.h"
#include "presets/c_presets_dlg.h"
#include "presets/tc_pdlg_arc_box.h"
#include "presets/tc_preset_pkg.h"
#include "presets/tc_preset_save_dlg.h"

#include <QDir>
#include <QFile>

namespace
{
// The first unused slot; when all are used, the first unlocked one (it would be overwritten);
// -1 when there is none.
int proposed_save_slot(tsPresetTable* table)
{
    if (!table) return -1;
    tcMutexLocker hold(table->lock);
    for (int i = 0; i < PSET_TABLE_SLOTS; i++)
        if (!table->entries[i].used) return i;
    for (int i = 0; i < PSET_TABLE_SLOTS; i++)
        if (table->entries[i].lock == 0) return i;
    return -1;
}
} // namespace

void tcKpWidget::slot_pset_take()
{
    tcDeviceRec* rec = g_device_list ? g_device_list->current() : nullptr;
    shell_presets_take(this, conn_state == 3, rec ? rec->get_name().buf : "");
}

void tcKpWidget::slot_pset_save()
{
    if (require_online("Preset Save") != 0) return;
    const int slot = proposed_save_slot(g_preset_table);
    if (slot < 0)
    {
        dlg_message(this, QMessageBox::Information, "Save preset",
                    "Unable to save preset. There are no empty unlocked preset entries available.");
        return;
    }
    tcPresetSaveDlg dlg(PSET_SAVE_TO_PROCESSOR, slot + 1, this);
    if (dlg_exec(&dlg) != QDialog::Accepted) return;
    pset_save_to_slot(u8(dlg.number - 1), dlg.name);
}

void tcKpWidget::slot_preset_dlg()
{
    {
        CPresetsDlg dlg(conn_state == 3, this);
        connect(&dlg, &CPresetsDlg::sig_ptree_change, this, &tcKpWidget::slot_ptree_change);
        dlg_exec(&dlg);
        disconnect(&dlg, &CPresetsDlg::sig_ptree_change, this, &tcKpWidget::slot_ptree_change);
    }
    slot_ptree_change();
}

void tcKpWidget::slot_install_factory_presets()
{
    if (dlg_message(this, QMessageBox::Question, "Install Factory Presets",
                    "There are no presets installed. Press Yes if you would like to install presets now.",
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (shut_down) return; // the window closed while the question was open
    CPresetsDlg dlg(conn_state == 3, this); // never shown: only its processor box works
    dlg.arc_box->slot_install_factory_pkg();
}

void tcKpWidget::slot_preset_pkg_install()
{
    if (!g_presets_dir) return;
    QDir dir(*g_presets_dir);
    dir.mkdir("autoload");
    if (!dir.cd("autoload")) return;
    for (const QFileInfo& file : dir.entryInfoList(QStringList{"*.pkg"}, QDir::Files, QDir::Unsorted))
    {
        tcPresetPkg pkg;
        if (pkg.install(file) == 0)
        {
            QFile::remove(file.absoluteFilePath());
            continue;
        }
        // The user's file is kept, out of the way of the next start.
        dir.mkdir("failed");
        const bool moved = QFile::rename(file.absoluteFilePath(), dir.absoluteFilePath("failed/" + file.fileName()));
        const QString fate = moved ? QString("\"%1\" was moved to the folder \"autoload/failed\".")
                                   : QString("\"%1\" stays in the folder \"autoload\".");
        dlg_message(this, QMessageBox::Information, "Error",
                    "Unable to install preset package\n" + fate.arg(file.fileName()));
    }
}
