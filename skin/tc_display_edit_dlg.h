// The small frameless value-entry dialog that displays and combos open on a double click:
// a line edit checked by a regular expression, "Ok", "Cancel" and a units label.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class tcDisplayEditDlg : public QDialog
{
public:
    tcDisplayEditDlg(QWidget* parent, const char* units, const char* pattern);

    QString text() const;
    // Places the dialog at a point given in the parent's coordinates.
    void move_to(int px, int py);

    QLineEdit* edit;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QLabel* units_label;
};
