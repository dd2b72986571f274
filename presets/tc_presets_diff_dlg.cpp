/*
 * Compares two presets and shows the result as a table that can also be printed. pset_diff_rows
 * turns both sides into text rows with a differs flag, and the window and the print-out both use
 * it, so they follow the same order and the same rule for secret parameters. The constructor fills
 * the tree once, while print builds the rows afresh from the same two sides and sends them line by
 * line to a tcReportPrinter.
 */
#include "presets/tc_presets_diff_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"
#include "presets/tc_report_printer.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// False as long as no application settings are loaded, which keeps secret parameters out of the
// rows.
bool guru()
{
    return g_app_ini && g_app_ini->guru_mode();
}

// The type is taken from a alone, so both sides must give the id the same type. Types other than
// bool, int and float count as equal. Floats are compared exactly, so a tiny difference marks the
// row even if both texts look alike.
bool values_differ(const SETTINGS& a, const SETTINGS& b, u16 id)
{
    switch (a.get_type(id))
    {
    case MAP_TYPE_BOOL:
        return a.get_bool(id) != b.get_bool(id);
    case MAP_TYPE_INT:
        return a.get_int(id) != b.get_int(id);
    case MAP_TYPE_FLOAT:
        return a.get_float(id) != b.get_float(id);
    default:
        return false;
    }
}
} // namespace

QVector<tsPresetDiffRow> pset_diff_rows(const tsPresetDiffSide& l, const tsPresetDiffSide& r, bool show_secret)
{
    QVector<tsPresetDiffRow> rows;
    // name40_to_string returns a temporary; fromUtf8 copies its buffer before the statement ends.
    const QString ln = QString::fromUtf8(name40_to_string(l.summary->name).buf);
    const QString rn = QString::fromUtf8(name40_to_string(r.summary->name).buf);
    rows.push_back({"Name", ln, rn, ln != rn});
    rows.push_back({"Num Parameters", QString::asprintf("%d", l.summary->num_params),
                    QString::asprintf("%d", r.summary->num_params), l.summary->num_params != r.summary->num_params});
    rows.push_back({"CRC", QString::asprintf("%08X", l.summary->crc), QString::asprintf("%08X", r.summary->crc),
                    l.summary->crc != r.summary->crc});
    u16 id = 0;
    // The walk ends when the id becomes 0xFFFF. Only the left side's ids are visited, so a
    // parameter that only the right side has gets no row.
    for (l.settings->get_first_id(&id); id != 0xFFFF; l.settings->get_next_id(&id))
    {
        if (!show_secret && l.settings->is_secret(id)) continue;
        rows.push_back({QString::fromUtf8(l.settings->get_name(id).buf),
                        QString::fromUtf8(l.settings->get_text(id).buf),
                        QString::fromUtf8(r.settings->get_text(id).buf), values_differ(*l.settings, *r.settings, id)});
    }
    return rows;
}

// Keeps the two pointers without copying, because print reads both sides again later.
tcPresetsDiffDlg::tcPresetsDiffDlg(const tsPresetDiffSide* l, const tsPresetDiffSide* r, QWidget* parent)
    : QDialog(parent), left(l), right(r)
{
    setObjectName("tcPresetsDiffDlg");
    setWindowTitle("Preset Difference");
    resize(353, 413);
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    diff_tree = new QTreeWidget(this);
    diff_tree->setObjectName("diff_tree");
    v->addWidget(diff_tree);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setContentsMargins(5, 5, 5, 5);
    row->addStretch();
    print_btn = dlg_button(this, "print_btn", "Print...");
    row->addWidget(print_btn);
    v->addLayout(row);
    dlg_prepare(this);
    connect(print_btn, &QPushButton::clicked, this, &tcPresetsDiffDlg::print);

    diff_tree->setColumnCount(3);
    diff_tree->setAlternatingRowColors(true);
    diff_tree->setHeaderLabels(QStringList() << "Setting" << left->label << right->label);
    diff_tree->setRootIsDecorated(false);
    diff_tree->setColumnWidth(0, 110);
    diff_tree->setColumnWidth(1, 100);
    for (const tsPresetDiffRow& d : pset_diff_rows(*left, *right, guru()))
    {
        auto* item = new QTreeWidgetItem(diff_tree, QStringList() << d.name << d.left << d.right);
        highlight_row(item, d.differs ? 1 : 0);
    }
    center_over_parent(this);
}

// Colours every column, since a tree item has no background of its own for the whole row.
void tcPresetsDiffDlg::highlight_row(QTreeWidgetItem* item, int differs)
{
    if (!item || !differs) return;
    for (int c = 0; c < item->columnCount(); c++)
    {
        item->setBackground(c, QColor(192, 0, 0));
        item->setForeground(c, Qt::white);
    }
}

void tcPresetsDiffDlg::print_line(tcReportPrinter* printer, int differs, const char* label, const char* middle,
                                  const char* left_text, const char* right_text)
{
    // Columns for the three tabs: the label is padded to 30, an empty middle text to 37, and the
    // right text starts at 50 when the left one is short enough.
    static const int stops[] = {30, 37, 50};
    printer->text_color = differs ? QColor(192, 0, 0) : QColor(0, 0, 0);
    printer->tabbed_line(QString::asprintf("%s %s\t%s\t%s\t%s", differs ? "**" : "  ", label, middle, left_text,
                                           right_text),
                         stops, 3);
}

// A cancelled print dialog ends here without a message. The UTF-8 temporaries live until
// print_line returns, and asprintf reads its %s arguments as UTF-8.
void tcPresetsDiffDlg::print(bool)
{
    tcReportPrinter printer;
    if (printer.begin("Differences", "Kestrelton KX48", this) < 0) return;
    for (const tsPresetDiffRow& d : pset_diff_rows(*left, *right, guru()))
        print_line(&printer, d.differs ? 1 : 0, d.name.toUtf8().constData(), "", d.left.toUtf8().constData(),
                   d.right.toUtf8().constData());
    printer.end();
}
