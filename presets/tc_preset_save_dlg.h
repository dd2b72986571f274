// The "Save Preset" dialog: asks for the name of the live preset before it is saved and, when it
// goes into the processor, for the preset number. It only collects and checks; the caller saves.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

enum
{
    PSET_SAVE_TO_PROCESSOR = 0,
    PSET_SAVE_TO_FAVORITES = 1,
};

class tcPresetSaveDlg : public QDialog
{
    Q_OBJECT
public:
    int number; // 1..80, the processor preset number (processor mode)
    int mode;   // PSET_SAVE_TO_PROCESSOR or PSET_SAVE_TO_FAVORITES
    char name[41]; // the proposal, and after an accepted exec the accepted name

    tcPresetSaveDlg(int mode, int number, QWidget* parent = nullptr);

    QLineEdit* name_edit() const { return m_name; }
    QSpinBox* number_box() const { return m_spin; }

public slots:
    void OkClicked();
    // Proposes the slot's stored name, or "PSET nnn" for an unused one; replaces the typed name.
    void slot_IndexChanged(int n);

private:
    QSpinBox* m_spin;
    QLabel* m_number_label;
    QLineEdit* m_name;
};
