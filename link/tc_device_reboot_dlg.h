// "Reboot Device": confirms a remote reboot of the processor and sends REBOOT_MSG.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class tcDeviceRebootDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        STATE_NOT_SUPPORTED = 1,
        STATE_READY = 2,
    };

    QLabel* label;
    QPushButton* yesButton;
    QPushButton* noButton;
    QPushButton* cancelButton;
    QPushButton* okButton;
    int state;

    explicit tcDeviceRebootDlg(QWidget* parent);

public slots:
    void slot_reboot();
};
