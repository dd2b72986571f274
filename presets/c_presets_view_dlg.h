// One preset as a table of its parameters; with [FACTORY] GURU an engineering view with
// ranges, defaults, flags, keys, the secret parameters and the box's globals.
#pragma once

#include <QDialog>
#include <QTreeWidgetItem>

class QTreeWidget;
class SETTINGS;
struct tsPresetSummary;

// Sorts the order-number column (2) as numbers, every other column as text.
class TreeWidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

class CPresetsViewDlg : public QDialog
{
    Q_OBJECT
public:
    // summary may be null: the table then starts with the first parameter.
    CPresetsViewDlg(SETTINGS* values, const tsPresetSummary* summary, QWidget* parent);

    QTreeWidget* treeWidget;
};
