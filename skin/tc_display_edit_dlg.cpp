/*
 * Lays out the line edit, the units and the two buttons at fixed places and ends with accept or
 * reject, after which text still returns what the line edit holds.
 */
#include "skin/tc_display_edit_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

tcDisplayEditDlg::tcDisplayEditDlg(QWidget* parent, const char* units, const char* pattern)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    edit = new QLineEdit(this);
    edit->setGeometry(0, 0, 65, 16);
    QRegularExpression re(QString::fromUtf8(pattern ? pattern : ""));
    // setValidator takes no ownership; with edit as its parent the validator is deleted along with
    // it.
    edit->setValidator(new QRegularExpressionValidator(re, edit));

    ok_button = new QPushButton("Ok", this);
    ok_button->setGeometry(0, 16, 40, 16);
    ok_button->setDefault(true);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);

    cancel_button = new QPushButton("Cancel", this);
    cancel_button->setGeometry(40, 16, 55, 16);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    units_label = new QLabel(QString::fromUtf8(units ? units : ""), this);
    units_label->setGeometry(65, 0, 30, 16);

    setFixedSize(95, 32);
}

QString tcDisplayEditDlg::text() const
{
    return edit->text();
}

void tcDisplayEditDlg::move_to(int px, int py)
{
    QWidget* p = parentWidget();
    // The dialog is a window of its own, so move needs screen coordinates.
    move(p ? p->mapToGlobal(QPoint(px, py)) : QPoint(px, py));
}
