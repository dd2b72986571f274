/*
 * Lays out the name form shared by the two name dialogs and runs the rename dialog on it. The
 * constructor chooses title and length limit from the mode, set_name fills the edit, and accept
 * closes the dialog only when the name passes the check. The caller then finds the result in
 * new_name.
 */
#include "presets/c_preset_rename_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "presets/pset_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void pset_name_form(QDialog* dialog, const QString& label_text, QLabel** label, QLineEdit** edit, QPushButton** ok,
                    QPushButton** cancel)
{
    // Given the dialog as parent, this layout installs itself on it; addLayout later takes over
    // the two rows.
    auto* v = new QVBoxLayout(dialog);
    v->setSpacing(6);
    v->setContentsMargins(9, 9, 9, 9);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(label_text, dialog);
    *edit = new QLineEdit(dialog);
    row->addWidget(*label);
    row->addWidget(*edit);
    v->addLayout(row);
    QHBoxLayout* buttons = dlg_ok_cancel_row(dialog, ok, cancel);
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    v->addLayout(buttons);
}

CPresetRenameDlg::CPresetRenameDlg(int mode, QWidget* parent) : QDialog(parent)
{
    setObjectName("CPresetRenameDlg");
    setWindowTitle("Rename");
    resize(241, 63);
    pset_name_form(this, "Name:", &label, &editName, &ok, &cancel);
    editName->setObjectName("editName");
    dlg_prepare(this);

    switch (mode)
    {
    case 1:
        setWindowTitle("Rename Favorite File");
        max_length = 40;
        break;
    case 2:
        setWindowTitle("Rename Favorite Folder");
        max_length = 100;
        break;
    default:
        setWindowTitle("Rename Preset");
        max_length = 40;
        break;
    }
    editName->setMaxLength(max_length);
    center_over_parent(this);
}

void CPresetRenameDlg::set_name(const QString& name)
{
    // new_name gets the full name while the edit cuts a longer one to max_length, so a cancel
    // still returns the name as it came.
    new_name = name;
    editName->setText(name);
}

void CPresetRenameDlg::accept()
{
    const QString text = editName->text();
    QString reason;
    if (!pset_name_valid_qstring(text, &reason))
    {
        // new_name is untouched on this path and QDialog::accept is not reached, so the dialog
        // stays open.
        dlg_message(this, QMessageBox::Information, "Rename", "Illegal name\n" + reason);
        editName->setFocus();
        return;
    }
    new_name = text;
    QDialog::accept();
}
