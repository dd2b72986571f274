/*
 * Keeps the device's version data and MAC address for the dialogs and tells them whether the link
 * is up. The setters decode or copy wire bytes into m_version and m_mac under m_lock, release it,
 * then emit a signal that carries no data; listeners fetch the values through getters that copy
 * under the same lock. clear_dev_info announces the zeroed state through the same signals. The
 * on-line test reads two atomics and does not take the lock.
 */
#include "link/tc_link_dialog_host.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_debug.h"
#include "link/tc_idd_kp_gui.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

tcLinkDialogHost* g_dialog_host = nullptr;

// The input needs no terminator: 32 bytes are copied whatever they hold, and the 33rd byte of out
// is the NUL.
static void copy_text(char out[33], const u8* in)
{
    memcpy(out, in, 32);
    out[32] = 0;
}

tcLinkDialogHost::tcLinkDialogHost(QObject* parent)
    : QObject(parent), online_flag(false), conn_state(STATE_OFFLINE), window(nullptr),
      app_dir(QDir::currentPath())
{
    memset(&m_version, 0, sizeof(m_version));
    memset(m_mac, 0, sizeof(m_mac));
}

void tcLinkDialogHost::set_dev_version(const u8 block[116])
{
    {
        // The inner scope frees m_lock before the emit; a directly connected slot that calls
        // dev_version would otherwise lock the non-recursive mutex twice on one thread.
        std::lock_guard<std::mutex> l(m_lock);
        m_version.major = tcIddKpGui::get_u16(block + 6);
        m_version.minor = tcIddKpGui::get_u16(block + 8);
        m_version.build = tcIddKpGui::get_u16(block + 10);
        // The texts lie back to back, 32 bytes each: 12 + 32 = 44, 44 + 32 = 76, and 76 + 32 =
        // 108, where the boot word starts.
        copy_text(m_version.text1, block + 12);
        copy_text(m_version.text2, block + 44);
        copy_text(m_version.text3, block + 76);
        m_version.boot_word = tcIddKpGui::get_u32(block + 108);
        m_version.boot_major = block[112];
        m_version.boot_minor = block[113];
        m_version.boot_item = tcIddKpGui::get_u16(block + 114);
    }
    emit sig_recv_version();
}

void tcLinkDialogHost::get_dev_version(int* major, int* minor, int* build, char text1[33], char text2[33],
                                       char text3[33], u32* word, u8* boot_major, u8* boot_minor, u16* item)
{
    // One snapshot, so the numbers and texts all come from the same update.
    tsDevVersion v = dev_version();
    *major = v.major;
    *minor = v.minor;
    *build = v.build;
    memcpy(text1, v.text1, 33);
    memcpy(text2, v.text2, 33);
    memcpy(text3, v.text3, 33);
    *word = v.boot_word;
    *boot_major = v.boot_major;
    *boot_minor = v.boot_minor;
    *item = v.boot_item;
}

tsDevVersion tcLinkDialogHost::dev_version()
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_version;
}

void tcLinkDialogHost::set_dev_macaddr(const u8 mac[6])
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        memcpy(m_mac, mac, 6);
    }
    dbg_print("RX MACADDR %02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    emit sig_recv_macaddr();
}

void tcLinkDialogHost::get_dev_macaddr(u8 mac[6])
{
    std::lock_guard<std::mutex> l(m_lock);
    memcpy(mac, m_mac, 6);
}

void tcLinkDialogHost::clear_dev_info()
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        memset(&m_version, 0, sizeof(m_version));
        memset(m_mac, 0, sizeof(m_mac));
    }
    emit sig_recv_version();
    emit sig_recv_macaddr();
}

int tcLinkDialogHost::require_online(const char* title)
{
    if (online_flag.load() && conn_state.load() == STATE_ONLINE) return 0;
    dlg_message(window, QMessageBox::Information, title, "You must be online to perform this action.");
    return -1;
}

QString tcLinkDialogHost::lbn_loader_path() const
{
    return QDir(app_dir).absoluteFilePath("lbn_loader.exe");
}

bool tcLinkDialogHost::lbn_loader_exists() const
{
    return QFileInfo(lbn_loader_path()).exists();
}
