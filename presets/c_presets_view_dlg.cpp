/*
 * Shows one preset as a table that the constructor fills once; later changes to the values do not
 * reach it. The rows are the summary, when given, then the parameters, and in guru mode the
 * globals after them. That mode is read once at the start and decides the columns, whether secret
 * parameters appear and whether the table can be sorted. Order numbers run on through the rows, so
 * sorting by them brings back the order in which the table was built.
 */
#include "presets/c_presets_view_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"
#include "presets/pset_report.h"

#include <QHBoxLayout>
#include <QTreeWidget>

namespace
{
// These numbers index both the item texts and the header labels, so a column added here needs its
// label at the same place in the constructor's list. The short form shows only the first two.
enum
{
    COL_SETTING,
    COL_VALUE,
    COL_ORD,
    COL_ID,
    COL_TYPE,
    COL_MIN,
    COL_MAX,
    COL_DEFAULT,
    COL_FOLLOW,
    COL_SECRET,
    COL_TWEEKER,
    COL_KEY,
    COL_COUNT
};

// Type, range and default as this table shows them (ints without padding, bools in lower case).
void fill_long(QTreeWidgetItem* item, const tcParamStore& store, u16 id, int ord)
{
    item->setText(COL_ORD, QString::asprintf("%d", ord));
    item->setText(COL_ID, QString::asprintf("%x", id));
    switch (store.get_type(id))
    {
    case MAP_TYPE_FLOAT:
        item->setText(COL_TYPE, "float");
        // Width 10 pads on the left: 1.5 becomes six spaces and 1.50. These columns sort as text,
        // and the padding lets non-negative values of up to ten characters fall in numeric order.
        item->setText(COL_MIN, QString::asprintf("%10.2f", store.get_float_min(id)));
        item->setText(COL_MAX, QString::asprintf("%10.2f", store.get_float_max(id)));
        item->setText(COL_DEFAULT, QString::asprintf("%10.2f", store.get_float_default(id)));
        break;
    case MAP_TYPE_INT:
        item->setText(COL_TYPE, "int");
        item->setText(COL_MIN, QString::asprintf("%d", (int)store.get_int_min(id)));
        item->setText(COL_MAX, QString::asprintf("%d", (int)store.get_int_max(id)));
        item->setText(COL_DEFAULT, QString::asprintf("%d", (int)store.get_int_default(id)));
        break;
    case MAP_TYPE_BOOL:
        item->setText(COL_TYPE, "bool");
        item->setText(COL_MIN, "--");
        // A bool has no range, so dashes fill both cells.
        item->setText(COL_MAX, "--");
        item->setText(COL_DEFAULT, store.get_bool_default(id) ? "true" : "false");
        break;
    default:
        break;
    }
    item->setText(COL_KEY, QString::fromUtf8(store.get_key(id).buf));
}
} // namespace

bool TreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    // An item outside a tree has no sort column and is compared by its first.
    const int column = tree ? tree->sortColumn() : 0;
    // As text, 10 would come before 9, and the rows would not return to the order they were built
    // in.
    if (column == COL_ORD) return text(COL_ORD).toInt() < other.text(COL_ORD).toInt();
    return text(column) < other.text(column);
}

CPresetsViewDlg::CPresetsViewDlg(SETTINGS* values, const tsPresetSummary* summary, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("CPresetsViewDlg");
    setWindowTitle("Preset View");
    resize(311, 408);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("hboxLayout");
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName("treeWidget");
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(treeWidget);
    dlg_prepare(this);

    // Without the ini object the window falls back to the short form.
    const bool long_form = g_app_ini && g_app_ini->guru_mode();
    treeWidget->setColumnCount(long_form ? COL_COUNT : 2);
    treeWidget->setAlternatingRowColors(true);
    QStringList labels{"Setting", "Value"};
    if (long_form)
        labels << "Ord" << "ID" << "Type" << "Min" << "Max" << "Default" << "Follow I/O" << "Secret" << "Tweeker"
               << "ID Name";
    treeWidget->setHeaderLabels(labels);
    treeWidget->setRootIsDecorated(false);
    treeWidget->setColumnWidth(0, 110);

    if (summary)
    {
        auto* name = new TreeWidgetItem(treeWidget);
        name->setText(COL_SETTING, "Name");
        name->setText(COL_VALUE, QString::fromUtf8(name40_to_string(summary->name).buf));
        auto* count = new TreeWidgetItem(treeWidget);
        count->setText(COL_SETTING, "Num IDs");
        count->setText(COL_VALUE, QString::asprintf("%d", summary->num_params));
        auto* crc = new TreeWidgetItem(treeWidget);
        crc->setText(COL_SETTING, "CRC");
        crc->setText(COL_VALUE, QString::asprintf("%08X", summary->crc));
        // The order column exists only in the long form, so the numbers are set only there.
        if (long_form)
        {
            name->setText(COL_ORD, "1");
            count->setText(COL_ORD, "2");
            crc->setText(COL_ORD, "3");
        }
    }

    // Numbers 1 to 3 belong to the summary rows; the parameters start at 4 even when there is no
    // summary.
    int ord = 4;
    u16 id = 0;
    if (values)
        for (values->get_first_id(&id); id != 0xFFFF; values->get_next_id(&id))
        {
            const bool secret = values->is_secret(id);
            // Tested before the item is made, because constructing it with the tree as parent
            // already adds the row.
            if (!long_form && secret) continue;
            auto* item = new TreeWidgetItem(treeWidget);
            item->setText(COL_SETTING, QString::fromUtf8(values->get_name(id).buf));
            item->setText(COL_VALUE, QString::fromUtf8(values->get_text(id).buf));
            if (long_form)
            {
                fill_long(item, *values, id, ord);
                item->setText(COL_FOLLOW, values->is_follow_io(id) ? "TRUE" : "false");
                item->setText(COL_SECRET, secret ? "TRUE" : "false");
            }
            ord++;
        }

    if (long_form)
    {
        // id is set afresh by get_first_id, so its end value from the loop above does no harm. The
        // numbering goes on: with three parameters at 4 to 6, the first global gets 7.
        if (g_globals)
            for (g_globals->get_first_id(&id); id != 0xFFFF; g_globals->get_next_id(&id))
            {
                auto* item = new TreeWidgetItem(treeWidget);
                item->setText(COL_SETTING, "g:" + QString::fromUtf8(g_globals->get_name(id).buf));
                const bool masked = pset_report_global_masked(id);
                // A masked global takes its text from the report helper instead of get_text, so
                // its row and the report agree.
                item->setText(COL_VALUE, masked ? pset_report_fields(*g_globals, id, true).text
                                                : QString::fromUtf8(g_globals->get_text(id).buf));
                fill_long(item, *g_globals, id, ord++);
            }
        // Sorting is switched on last, or rows would move while their cells are being filled.
        // Enabling it sorts at once by the header's current column, so sortItems first makes that
        // the order number, ascending.
        treeWidget->sortItems(COL_ORD, Qt::AscendingOrder);
        treeWidget->setSortingEnabled(true);
    }
    center_over_parent(this);
}
