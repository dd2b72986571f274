// What the device link calls of the application's main window. The main window implements this
// and stores itself in g_link_shell while it exists; tests implement it with recorders.
//
// Every call here comes from the TCP receive thread (the download status, version and MAC calls
// included), so an implementation only stores under its own lock and posts queued signals.
//
// The connection itself is reported through the tsTcpCallbacks given to tcKpIface: the
// interface feeds and resets its own frame assembler before it calls them, so the main window's
// receive callback must not feed the assembler again (pass a null rx or one that only observes).
#pragma once

#include "cmn/util/tc_types.h"

struct tsPresetSummary;

class tcLinkShell
{
public:
    virtual ~tcLinkShell() {}

    // The main window's signals, emitted on the receive thread.
    virtual void emit_connect_accepted() = 0;
    virtual void emit_connect_rejected() = 0;
    virtual void emit_install_factory_presets() = 0;
    virtual void emit_summary_changed() = 0;
    virtual void emit_reboot_enable(bool on) = 0;

    // The first 116 bytes of a VERSION_MSG (header included; zero past the message's end). The
    // three texts come from the wire: one that fills its 32 bytes has no NUL.
    virtual void set_dev_version(const u8 block[116]) = 0;
    virtual void set_dev_macaddr(const u8 mac[6]) = 0;
    // Stores the summary into that live slot; emits sig_crc_check and sig_sgmap_version_update
    // when it was stored.
    virtual void set_live_summary(int slot, const tsPresetSummary* summary) = 0;
    // Hands a DOWNLOAD_STATUS_MSG to the running firmware download, if any. text is always
    // NUL-terminated, at the frame's end at the latest.
    virtual void download_status(u16 block, u16 blocks, u16 code, const char* text) = 0;
};

// The main window, null before it exists and after it is gone.
extern tcLinkShell* g_link_shell;
