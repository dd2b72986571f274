// Two presets side by side, every differing row in red, printable as a text report.
#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SETTINGS;
class tcReportPrinter;
struct tsPresetSummary;

// One side of the comparison; made and owned by the caller, it must outlive the dialog.
struct tsPresetDiffSide
{
    SETTINGS* settings;
    tsPresetSummary* summary;
    QString label;
};

// One row of the comparison: its name, both sides' texts and whether they differ.
struct tsPresetDiffRow
{
    QString name;
    QString left;
    QString right;
    bool differs;
};

// The rows in their order: name, parameter count, checksum, then the parameters of the left
// side by ascending id (secret ones only with show_secret).
QVector<tsPresetDiffRow> pset_diff_rows(const tsPresetDiffSide& left, const tsPresetDiffSide& right,
                                        bool show_secret);

class tcPresetsDiffDlg : public QDialog
{
    Q_OBJECT
public:
    tcPresetsDiffDlg(const tsPresetDiffSide* left, const tsPresetDiffSide* right, QWidget* parent);

    void highlight_row(QTreeWidgetItem* item, int differs);
    void print_line(tcReportPrinter* printer, int differs, const char* label, const char* middle,
                    const char* left_text, const char* right_text);

    const tsPresetDiffSide* left;
    const tsPresetDiffSide* right;
    QTreeWidget* diff_tree;
    QPushButton* print_btn;

public slots:
    void print(bool);
};
