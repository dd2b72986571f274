// Shared pieces of the device-dialog tests: a main-window stand-in that routes the link's
// calls to the dialog host and the running download, a recorder for message boxes, and a
// processor interface connected to the simulated processor.
#pragma once

#include "kx_sim.h"
#include "locator_test_util.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "link/tc_file_downloader.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_shell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dlgtest
{

class DialogShell : public tcLinkShell
{
public:
    tcLinkDialogHost* host = nullptr;
    void emit_connect_accepted() override {}
    void emit_connect_rejected() override {}
    void emit_install_factory_presets() override {}
    void emit_summary_changed() override {}
    void emit_reboot_enable(bool) override {}
    void set_dev_version(const u8 block[116]) override
    {
        if (host) host->set_dev_version(block);
    }
    void set_dev_macaddr(const u8 mac[6]) override
    {
        if (host) host->set_dev_macaddr(mac);
    }
    void set_live_summary(int, const tsPresetSummary*) override {}
    void download_status(u16 block, u16 blocks, u16 code, const char* text) override
    {
        file_downloader_status_cb(block, blocks, code, text);
    }
};

// Records every message box and answers with `answer` (Ok by default).
class MsgBoxes
{
public:
    std::vector<tsMsgBoxCall> calls;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    MsgBoxes()
    {
        g_msg_box_hook = [this](const tsMsgBoxCall& c)
        {
            calls.push_back(c);
            return answer;
        };
    }
    ~MsgBoxes() { g_msg_box_hook = nullptr; }
    std::vector<std::string> titles() const
    {
        std::vector<std::string> t;
        for (const tsMsgBoxCall& c : calls)
            t.push_back(c.title.toStdString());
        return t;
    }
    std::string last_text() const { return calls.empty() ? std::string() : calls.back().text.toStdString(); }
};

// Runs the event loop until cond holds or timeout_ms passed.
inline bool spin_until(const std::function<bool()>& cond, int timeout_ms = 5000)
{
    return loctest::wait_until(cond, timeout_ms);
}

// The simulated processor on its own loopback address, with the program's interface
// connected to it and the link's globals pointing at the test's objects.
class SimLink
{
public:
    std::unique_ptr<kxsim::Simulator> sim;
    std::unique_ptr<tcKpIface> iface;
    tcLinkDialogHost host;
    DialogShell shell;

    explicit SimLink(const char* address)
    {
        kxsim::Config cfg;
        cfg.address = address;
        cfg.port = 0;
        cfg.send_burst = false;
        cfg.meter_interval_ms = 0;
        sim.reset(new kxsim::Simulator(cfg));
        host.online_flag = true;
        host.conn_state = tcLinkDialogHost::STATE_ONLINE;
        shell.host = &host;
        g_link_shell = &shell;
        g_dialog_host = &host;
    }
    ~SimLink()
    {
        g_kp_iface = nullptr;
        iface.reset();
        sim.reset();
        g_dialog_host = nullptr;
        g_link_shell = nullptr;
    }
    bool connect()
    {
        if (!sim->start()) return false;
        iface.reset(new tcKpIface(sim->address().c_str(), sim->port(), nullptr));
        g_kp_iface = iface.get();
        if (!sim->wait_for_accepts(1, 5000) || !spin_until([&] { return iface->is_connected(); }, 5000))
            return false;
        tcIddKpGui::tsGenericMsg m;
        int len = tcIddKpGui::build_connect_msg(&m, 0xFFFFFFFFu);
        iface->send_msg(0, &m, u16(len));
        return sim->wait_for_login(5000);
    }
};

} // namespace dlgtest

#include "link/tc_kp_locator_client.h"

namespace dlgtest
{

using loctest::free_udp_port;

// A locator cache of the test's own on a free port, and simulated devices answering on it from
// their loopback addresses.
class LocatorNet
{
public:
    u16 port;
    tcKpLocatorClient cache;
    std::vector<std::unique_ptr<kxsim::LocatorDevice>> devices;

    LocatorNet() : port(free_udp_port()) { cache.start_on(0x7F000001u, port); }
    ~LocatorNet()
    {
        for (auto& d : devices)
            d->stop();
    }
    static kxsim::DevRecord record(const char* name, const char* addr, u8 mac_last,
                                   const char* product = "kx48", const char* component = "Processor")
    {
        kxsim::DevRecord r;
        u8 mac[6] = {0x00, 0x50, 0xC2, 0x11, 0x22, mac_last};
        r.set_mac(mac);
        r.set_addr(0, kxsim::parse_ipv4(addr));
        r.set_addr(1, 0xFFFFFF00u);
        r.set_addr(2, kxsim::parse_ipv4("127.0.63.254"));
        if (name) r.set_text(1, name);
        r.set_text(3, "Audio Processor");
        r.set_text(4, "Kestrelton");
        r.set_text(5, product);
        r.set_text(6, component);
        return r;
    }
    kxsim::LocatorDevice* add(const char* addr, const kxsim::DevRecord& rec)
    {
        kxsim::LocatorConfig cfg;
        cfg.address = addr;
        cfg.port = port;
        cfg.follow_address_change = false;
        devices.emplace_back(new kxsim::LocatorDevice(cfg, rec));
        return devices.back()->start() ? devices.back().get() : nullptr;
    }
    int cached() { return cache.get_dev_infos().size(); }
};

} // namespace dlgtest
