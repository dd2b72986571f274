/*
 * Builds the folder-name prompt on the shared form and checks the text on OK: not empty, no space
 * at either end, then character by character. The first failed test returns focus to the edit and
 * keeps the dialog open.
 */
#include "presets/presets_new_folder_dlg.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "presets/c_preset_rename_dlg.h"

#include <QLabel>
#include <QLineEdit>


PresetsNewFolderDlg::PresetsNewFolderDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PresetsNewFolderDlg");
    setWindowTitle("New Folder");
    resize(271, 73);
    setSizeGripEnabled(false);
    pset_name_form(this, "Folder Name:", &folderNameLabel, &edit, &ok, &cancel);
    folderNameLabel->setObjectName("folderNameLabel");
    edit->setMaxLength(100);
    dlg_prepare(this);
}

void PresetsNewFolderDlg::accept()
{
    // Stored before the checks, so a cancel after a refused OK leaves the refused text here.
    folder_name = edit->text();
    // An empty edit is refused without a message.
    if (folder_name.isEmpty())
    {
        edit->setFocus();
        return;
    }
    if (folder_name.startsWith(' ') || folder_name.endsWith(' '))
    {
        dlg_message(this, QMessageBox::Information, "New Folder", "A folder name cannot start or end with a space.");
        edit->setFocus();
        return;
    }
    for (QChar c : folder_name)
    {
        const ushort u = c.unicode();
        // Plain ASCII ranges, so accented letters fail. Dots and slashes fail too, which keeps the
        // name a single path component.
        const bool ok_char = u == ' ' || u == '#' || u == '_' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                             (u >= '0' && u <= '9');
        if (!ok_char)
        {
            dlg_message(this, QMessageBox::Information, "New Folder",
                        "There are invalid characters in the name.\nUse characters A-Z a-z _ # space");
            edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}
