// The preset library's box of the preset files in the favourites folder that the folders box has
// selected, in that folder's order. Whatever it stores goes through the folders box, which writes
// into the same folder.
#pragma once

#include "presets/tc_pdlg_list_box.h"

#include <QMenu>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QAction;
class QMenuBar;
class tcPresetList;

class tcPDlgFavFilesBox : public tcPDlgListBox
{
    Q_OBJECT
public:
    tcPDlgFavFilesBox(QWidget* parent, bool online);

    // The header shows the folder from "favorites" on, at most its last 25 characters.
    void set_folder_header(const QString& folder_path);

    // Whether the first (last) item is among the selected ones; false when none is selected.
    bool is_first_selected();
    bool is_last_selected();
    // The texts of the selected items in selection order.
    QStringList selected_names();
    // Selects exactly the items whose text is in names.
    void select_names(const QStringList& names);

    void add_menus(QMenuBar* menu_bar) override;
    void enable_actions() override;
    // The absolute path of each selected file.
    void get_selection_ids(QVector<QString>* ids) override;
    // Each file read into a store of its own; a file that does not read is reported and left out.
    void read_presets(const QVector<QString>& ids, tcPresetList* out) override;
    // Written as files by the folders box into its selected folder, the one shown here.
    void receive_presets(const tcPresetList& records) override;

    QAction* act_save = nullptr;
    QAction* act_take = nullptr;
    QAction* act_copy = nullptr;
    QAction* act_paste = nullptr;
    QAction* act_delete = nullptr;
    QAction* act_rename = nullptr;
    QAction* act_sort_up = nullptr;
    QAction* act_sort_dn = nullptr;
    QAction* act_view = nullptr;
    QAction* act_view_live = nullptr; // GURU only
    QAction* act_diff = nullptr;
    QAction* act_print = nullptr;
    QAction* act_export = nullptr;
    QAction* act_sg_view = nullptr; // in a menu with GURU only
    QAction* act_sg_clear = nullptr;

public slots:
    void slot_save();
    void slot_take();
    void slot_copy() override;
    void slot_delete();
    void slot_rename();
    void slot_sort_up();
    void slot_sort_dn();
    void slot_print();
    void slot_export();
    void slot_view();
    void slot_view_live();
    void slot_diff();
    void slot_sg_view();
    void slot_sg_clear();

protected:
    // A drop anywhere in the box stores into the folder shown.
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The menu bar's menus; the box owns them so that handing the bar over never piles them up.
    QMenu file_menu{"&File"};
    QMenu edit_menu{"&Edit"};
    QMenu view_menu{"&View"};
    QMenu sg_menu{"&SGUI Flags"};
    bool guru = false;

    struct tsFileRead;
    // Each selected file read; the ones that do not read are reported.
    void for_each_read(const std::function<void(const QString& path, tsFileRead& file)>& use);
    void sort(bool up);
};
