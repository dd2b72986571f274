// Asks for a new name of a processor preset, a favourite file or a favourite folder and
// closes only on a name the preset-name rule accepts.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The form both name dialogs share: a row with the label and the edit above a row with OK
// (to the dialog's accept) and Cancel; margins 9 outside, 6 between, none inside the rows.
void pset_name_form(QDialog* dialog, const QString& label_text, QLabel** label, QLineEdit** edit, QPushButton** ok,
                    QPushButton** cancel);

class CPresetRenameDlg : public QDialog
{
    Q_OBJECT
public:
    // mode 0: processor preset, 1: favourite file, 2: favourite folder.
    CPresetRenameDlg(int mode, QWidget* parent);

    // The name shown when the dialog opens; it stays when the dialog is cancelled.
    void set_name(const QString& name);

    QString new_name;
    int max_length = 40;
    QLabel* label = nullptr;
    QLineEdit* editName = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

public slots:
    void accept() override;
};
