// The modeless "Take Preset" window: the favourites folders with their preset files and, while
// on line, the processor's stored presets. A double-click makes a preset the live preset.
#pragma once

#include "cmn/util/tc_types.h"

#include <QDialog>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Reads the preset file and makes it the live preset (its follow-I/O parameters only when the
// follow global is set); the main window and the processor are told which preset is live. A
// file that does not read is reported over parent and changes nothing.
void pset_take_file(QWidget* parent, const QString& path);
// Asks the processor to take its preset slot into the active live slot, with the follow-I/O
// parameters only when the follow global is set; nothing off line.
void pset_take_slot(u8 slot);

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
};
