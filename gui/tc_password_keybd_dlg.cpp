/*
 * Places the soft keyboard beside an Ok and a Cancel button and hands its text over when the
 * dialog is accepted. Ok runs accept(), which copies the text before closing; Cancel runs reject()
 * and leaves result_text empty.
 */
#include "gui/tc_password_keybd_dlg.h"

#include "cmn/util/qt/tc_center_over_parent.h"
#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/tc_soft_keybd_widget.h"

#include <QBoxLayout>
#include <QPushButton>

tcPasswordKeybdDlg::tcPasswordKeybdDlg(QWidget* parent, const char* title) : QDialog(parent)
{
    setObjectName("tcPasswordKeybdDlg");
    dlg_prepare(this);
    setContextMenuPolicy(Qt::NoContextMenu);
    resize(500, 220);
    // The layout may grow or shrink the dialog within these limits, from 400 by 220 to 600 by 400.
    setMinimumSize(400, 220);
    setMaximumSize(600, 400);

    QVBoxLayout* top = new QVBoxLayout(this);
    top->setSpacing(6);
    top->setContentsMargins(9, 9, 9, 9);
    QHBoxLayout* columns = new QHBoxLayout();
    columns->setSpacing(6);
    columns->setContentsMargins(0, 0, 0, 0);
    top->addLayout(columns);

    QVBoxLayout* left = new QVBoxLayout();
    left->setSpacing(6);
    left->setContentsMargins(0, 0, 0, 0);
    // Held as a member so that the caller can reach its text field before running the dialog.
    keyboard = new tcSoftKeybdWidget(this, 40);
    left->addWidget(keyboard);
    left->addStretch();
    columns->addLayout(left);

    QVBoxLayout* right = new QVBoxLayout();
    right->setSpacing(6);
    right->setContentsMargins(0, 0, 0, 0);
    ok_button = dlg_button(this, "okButton", "Ok");
    cancel_button = dlg_button(this, "cancelButton", "Cancel");
    right->addWidget(ok_button);
    right->addWidget(cancel_button);
    right->addStretch();
    columns->addLayout(right);

    setTabOrder(ok_button, cancel_button);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    // The title is taken as UTF-8; a null pointer gives an empty title.
    setWindowTitle(QString::fromUtf8(title));
    keyboard->show();
    center_over_parent(this);
}

void tcPasswordKeybdDlg::accept()
{
    // Read before the base call, because that call ends exec() and lets the caller continue.
    result_text = keyboard->text();
    QDialog::accept();
}
