// "Front Panel Password": whether the processor's own front panel is disabled, open, or protected
// by a password of up to four digits. The choice lives in global 1 alone: read when the dialog
// opens, written with change source 2 on "Ok" (so it goes to the processor like any edit; an
// unchanged value sends nothing). GUI thread only.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

enum
{
    FP_PASSWORD_NONE = 10000,
    FP_PASSWORD_DISABLED = 10001,
};

class tcFpPasswdDlg : public QDialog
{
    Q_OBJECT

public:
    QRadioButton* disableRadio;
    QRadioButton* nopasswdRadio;
    QRadioButton* passwordRadio;
    QLineEdit* pwEdit;
    QPushButton* okay;
    QPushButton* cancel;

    explicit tcFpPasswdDlg(QWidget* parent = nullptr);

public slots:
    void on_okay_clicked();
    void on_cancel_clicked();
    void on_passwordRadio_toggled(bool on);
};
