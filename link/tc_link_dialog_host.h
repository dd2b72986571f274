// What the device dialogs need of the main window beyond tcLinkShell: the stored version data
// and MAC address with the signals that announce them, the on-line test, the window the
// dialogs open over, and the front-panel loader. The main window owns one (a QObject of its
// own, since the window is already a QObject) and points g_dialog_host at it; its
// tcLinkShell::set_dev_version and set_dev_macaddr forward here.
#pragma once

#include "cmn/util/tc_types.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

struct tsDevVersion
{
    int major;
    int minor;
    int build;
    char text1[33];
    char text2[33];
    char text3[33];
    u32 boot_word;
    u8 boot_major;
    u8 boot_minor;
    u16 boot_item;
};

// Starts a program detached; false when it could not be started.
typedef std::function<bool(const QString& program, const QStringList& args)> tcStartDetachedHook;

class tcLinkDialogHost : public QObject
{
    Q_OBJECT

public:
    enum
    {
        STATE_CONNECTING = 1,
        STATE_LOGGING_IN = 2,
        STATE_ONLINE = 3,
        STATE_OFFLINE = 4,
    };

    // Written by the main window on the GUI thread, read by the dialogs.
    std::atomic<bool> online_flag;
    std::atomic<int> conn_state;
    QWidget* window; // the main window the dialogs open over; may be null
    // The program's current folder, where the front-panel loader is looked for.
    QString app_dir;
    // Tests replace it; empty: QProcess::startDetached.
    tcStartDetachedHook start_detached;

    explicit tcLinkDialogHost(QObject* parent = nullptr);

    // Receive thread: the first 116 bytes of a VERSION_MSG.
    void set_dev_version(const u8 block[116]);
    void get_dev_version(int* major, int* minor, int* build, char text1[33], char text2[33], char text3[33],
                         u32* word, u8* boot_major, u8* boot_minor, u16* item);
    tsDevVersion dev_version();
    void set_dev_macaddr(const u8 mac[6]);
    void get_dev_macaddr(u8 mac[6]);
    // Every connection status change: version numbers 0, texts empty, MAC all zero; both
    // signals.
    void clear_dev_info();

    // 0 when on line (flag set, state 3); otherwise the "You must be online..." box and -1.
    int require_online(const char* title);

    // "lbn_loader.exe" in app_dir.
    QString lbn_loader_path() const;
    bool lbn_loader_exists() const;

signals:
    void sig_recv_version();
    void sig_recv_macaddr();

private:
    std::mutex m_lock;
    tsDevVersion m_version;
    u8 m_mac[6];
};

// Null while there is no main window.
extern tcLinkDialogHost* g_dialog_host;
