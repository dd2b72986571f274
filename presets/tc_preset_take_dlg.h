// The modeless "Take Preset" window: the favourites folders with their preset files and, while
// on line, the processor's stored presets. A double-click makes a preset the live preset.
#pragma once

#include <QDialog>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class tcPresetTakeDlg : public QDialog
{
    Q_OBJECT
public:
    bool online;
    QString device_name;
    QTreeWidget* m_tree;

    tcPresetTakeDlg(bool online, const char* device_name, QWidget* parent);

public slots:
    // A preset file is read and copied into the live preset; a processor preset is taken by the
    // processor on request. Folders and the root do nothing.
    void slot_tree_double_clicked(QTreeWidgetItem* item, int column);

private:
    void take_file(const QString& path);
};
