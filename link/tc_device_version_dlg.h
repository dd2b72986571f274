// "Processor Version": the processor's version data as it reports it, and the program's own.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class tcLinkDialogHost;

class tcDeviceVersionDlg : public QDialog
{
    Q_OBJECT

public:
    QLabel* versionLabel;
    QLabel* text1Label;
    QLabel* bootLabel;
    QLabel* text2Label;
    QLabel* text3Label;
    QLabel* macLabel;
    QLabel* guiVersionLabel;
    QPushButton* closeButton;

    // Listens to host's sig_recv_version (queued); host defaults to g_dialog_host.
    explicit tcDeviceVersionDlg(QWidget* parent, tcLinkDialogHost* host = nullptr);

    // The main window's version command: requires the on-line state, builds the dialog, sends
    // VERSION_REQ_MSG when an interface exists and runs the dialog.
    static void run(tcLinkDialogHost* host, QWidget* parent);

public slots:
    void slot_recv_version();

private:
    tcLinkDialogHost* m_host;
};
