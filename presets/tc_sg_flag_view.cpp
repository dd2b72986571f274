/*
 * Builds a two-column list of presets and their flag texts and runs it as a dialog.
 * sg_flag_view_build only makes the window, and show_sg_flags executes it and disposes of it.
 */
#include "presets/tc_sg_flag_view.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "params/ts_preset_summary.h"
#include "presets/sg_flag_text.h"
#include "presets/tc_pdlg_list_box.h"
#include "presets/tc_presets_env.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <memory>

// The named flags are tested before the range, so a named value of 4095 or less keeps its own
// colour. Other values up to 4095 share one colour, and from 4096 on the text is black.
QColor sg_flag_colour(u16 flag)
{
    if (flag == SG_FLAG_LEGACY) return QColor(192, 0, 0);
    if (flag == SG_FLAG_PRO_TWEAKED) return QColor(192, 0, 128);
    if (flag == SG_FLAG_FACTORY) return QColor(0, 0, 192);
    if (flag <= 4095) return QColor(192, 128, 0);
    return QColor(0, 0, 0);
}

QDialog* sg_flag_view_build(const QList<tsSgFlagEntry>& entries, QWidget* parent)
{
    auto* dlg = new QDialog(parent);
    dlg->setWindowTitle("SG Flag View");
    dlg->setSizeGripEnabled(true);
    dlg_prepare(dlg);
    dlg->setMinimumSize(350, 350);
    dlg->resize(350, 350);

    auto* tree = new QTreeWidget(dlg);
    tree->setObjectName("sgFlagTree");
    tree->setRootIsDecorated(false);
    tree->setColumnCount(2);
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 150);
    tree->setHeaderLabels(QStringList() << "Preset" << "SG Flag");

    auto* layout = new QHBoxLayout(dlg);
    layout->setSpacing(6);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tree);

    // Without the environment the items carry an empty icon.
    const QIcon doc = g_presets_env ? g_presets_env->doc : QIcon();
    for (const tsSgFlagEntry& e : entries)
    {
        auto* item = new QTreeWidgetItem(tree);
        item->setIcon(0, doc);
        item->setText(0, e.name);
        item->setText(1, sg_flag_text(e.sg_flag).to_qstring());
        item->setForeground(1, sg_flag_colour(e.sg_flag));
    }
    return dlg;
}

void tcPDlgListBox::show_sg_flags(const QList<tsSgFlagEntry>& entries)
{
    // Deletes the dialog when it closes; the parent alone would keep it until its own end.
    std::unique_ptr<QDialog> dlg(sg_flag_view_build(entries, this));
    dlg_exec(dlg.get());
}
