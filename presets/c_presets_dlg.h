// The "Preset Library" window: the processor's preset slots, the favourite folders and the preset
// files of the selected folder, with one menu bar that follows the focused box, the clipboard the
// boxes copy to and paste from, and the record of a drag between the boxes.
#pragma once

#include "presets/tc_preset_list.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QHBoxLayout;
class QMenuBar;
class QSplitter;
class QTreeWidgetItem;
class tcPDlgArcBox;
class tcPDlgFavFilesBox;
class tcPDlgFavFoldersBox;
class tcPDlgListBox;

// Whatever announces that the processor's preset table changed: an object with the signal
// sig_summary_changed() (the main window). Set by the shell while it lives; each window opened
// meanwhile refills its processor box on that signal.
extern QObject* g_presets_summary_source;

class CPresetsDlg : public QDialog
{
    Q_OBJECT
public:
    tcPDlgArcBox* arc_box;
    tcPDlgFavFoldersBox* fav_folders_box;
    tcPDlgFavFilesBox* fav_files_box;
    QHBoxLayout* layout;
    QSplitter* splitter;     // the processor box beside the two favourites boxes
    QSplitter* fav_splitter; // the folders box above the files box

    tcPresetList clipboard; // lives as long as the window
    tcPDlgListBox* drag_source = nullptr;
    QVector<QString> drag_ids;
    bool online;
    bool hold_arc_refresh = false; // while set, refills of the processor box are skipped
    tcPDlgListBox* menu_owner = nullptr;
    QMenuBar* menu_bar;

    // online: the connection is up; the processor box takes input only then.
    CPresetsDlg(bool online, QWidget* parent);
    ~CPresetsDlg() override;

    // Records a drag that a box starts; always 0.
    int set_drag(tcPDlgListBox* source, const QVector<QString>& ids);
    // The recorded source (null without one) with its ids; the record is cleared.
    tcPDlgListBox* take_drag(QVector<QString>* ids);
    // The processor box from the preset table: one row per slot 001..080.
    void fill_arc_list();

signals:
    void sig_ptree_change();

public slots:
    void slot_fav_folder_item_changed(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_fav_file_selection_changed();
    void slot_archive_selection_changed();
    void slot_take_my_menu(tcPDlgListBox* box);
    void slot_ptree_change();
    void slot_populate_arc_list();
};
