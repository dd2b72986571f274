/*
 * Shows the favourites folders and, on line, the processor's presets in one tree, and makes the
 * double-clicked one live. A preset file is read here, recalled into the live settings and then
 * announced to the link shell and the processor. A processor slot is only requested by message,
 * and the processor does the rest. Both ways pass the same take_mask.
 */
#include "presets/tc_preset_take_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_shell.h"
#include "params/pset_copy.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "presets/pset_file.h"
#include "presets/pset_tree.h"
#include "presets/tc_presets_env.h"

#include <QHBoxLayout>
#include <QTreeWidget>

namespace
{
// Without the follow-I/O global the live preset keeps its follow-I/O parameters.
u16 take_mask()
{
    // Missing globals count as follow being off, which gives 2.
    return g_globals && g_globals->get_bool(GLOBAL_ID_SYS_FOLLOW) ? 0 : 2;
}
} // namespace

tcPresetTakeDlg::tcPresetTakeDlg(bool on_line, const char* name, QWidget* parent)
    : QDialog(parent), online(on_line), device_name(QString::fromUtf8(name ? name : ""))
{
    setObjectName("tcPresetTakeDlg");
    setWindowTitle("Take Preset");
    resize(257, 400);
    setMinimumSize(159, 100);
    setSizeGripEnabled(true);
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("hboxLayout");
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("m_tree");
    layout->addWidget(m_tree);
    dlg_prepare(this);

    m_tree->setMouseTracking(true);
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels(QStringList("Presets"));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &tcPresetTakeDlg::slot_tree_double_clicked);

    if (g_presets_env) pset_tree_fill(g_presets_env->favorites, m_tree, nullptr, true, true);
    if (online)
    {
        QTreeWidgetItem* root = pset_tree_add_processor(tsPresetTreeRequest{m_tree, false, true});
        // On line the processor's branch is the one opened; otherwise the first favourites item
        // is, if the tree has one.
        root->setExpanded(true);
    }
    else if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

void tcPresetTakeDlg::slot_tree_double_clicked(QTreeWidgetItem* item, int)
{
    if (!item) return;
    // The type code carries flags and, for slots, the slot in its low byte. A file needs 0x2000
    // together with 2 or 8; 0x2000 alone goes on to the slot test.
    const int code = tree_item_type(item);
    if ((code & 0x2000) && (code & (2 | 8)))
        pset_take_file(this, tree_item_path(item));
    else if (code & PSET_ITEM_SLOT)
        pset_take_slot(u8(code & 0xFF));
}

void pset_take_slot(u8 slot)
{
    if (g_kp_iface && g_live_settings)
        g_kp_iface->send_pset_take_msg(0, g_live_settings->get_active_slot(), slot, take_mask());
}

void pset_take_file(QWidget* parent, const QString& path)
{
    tsPresetSummary summary;
    SETTINGS* values = new SETTINGS();
    const int r = pset_file_read(&summary, values, path);
    if (r != PSET_READ_OK)
        pset_file_error_box(parent, "Error taking preset:\n%s", r);
    else if (pset_recall_live(values, take_mask()) == 0)
    {
        // Reached only after the recall returned 0, so nobody is told of a preset that did not
        // become live.
        const u16 slot = g_live_settings->get_active_slot();
        if (g_link_shell) g_link_shell->set_live_summary(slot, &summary);
        if (g_kp_iface) g_kp_iface->send_settings_info_msg(0, u8(slot), &summary);
    }
    delete values;
}
