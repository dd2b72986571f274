// A preset grabber and pusher for tests that transfer whole presets with the simulated processor:
// they send the requests on g_kp_iface and wait, pumping the GUI thread, for the device link's own
// handlers to release them, so what is fetched or stored is what the processor holds.
#pragma once

#include "link/tc_idd_kp_gui.h"
#include "link/tc_kp_iface.h"
#include "params/tc_preset_grabber.h"
#include "params/ts_preset_summary.h"

#include "kx_sim.h"

#include <QCoreApplication>
#include <atomic>
#include <functional>
#include <vector>

namespace psettest
{

// Waits, pumping the GUI thread, until the link's receive thread sets done.
inline bool wait_done(const std::atomic<u8>& done, const std::function<void()>& once)
{
    bool ran = false;
    return kxsim::wait_until(
        [&] {
            if (once && !ran)
            {
                ran = true;
                once();
            }
            QCoreApplication::processEvents();
            return done.load() != 0;
        },
        3000);
}

// Fetches through the real link handlers: PSET_REQ out, the processor's PSET chunks back.
class SimGrabber : public tcPresetGrabber
{
public:
    std::vector<int> asked;
    int fail_slot = -1;
    std::function<void()> while_waiting; // runs once inside each wait
    int grab_preset(QWidget*, u8 s, SETTINGS* out) override
    {
        asked.push_back(s);
        if (s == fail_slot || !g_kp_iface) return -1;
        *settings = SETTINGS();
        done = 0;
        slot = s;
        g_kp_iface->send_pset_req_msg(0, s);
        const bool ok = wait_done(done, while_waiting);
        slot = PSET_SLOT_IDLE;
        if (!ok) return -1;
        if (out) *out = *settings;
        return 0;
    }
};

// Stores through the real link: PSET and PSET_SUM out, the processor's summary of the slot back.
class SimPusher : public tcPresetPusher
{
public:
    std::vector<int> pushed;
    int push_preset(QWidget*, u8 s, SETTINGS& values, const tsPresetSummary& summary) override
    {
        pushed.push_back(s);
        if (!g_kp_iface) return -1;
        done = 0;
        slot = s;
        g_kp_iface->send_pset_msg(0, s, &values);
        g_kp_iface->send_pset_sum_msg(0, s, &summary);
        const bool ok = wait_done(done, nullptr);
        slot = PSET_SLOT_IDLE;
        return ok ? 0 : -1;
    }
};

// An int setting with room for distinct values (a test gives each preset its own value there).
inline u16 marker_id()
{
    SETTINGS s;
    u16 id = 0;
    for (s.get_first_id(&id); id != PARAM_ID_END; s.get_next_id(&id))
        if (s.get_type(id) == MAP_TYPE_INT && s.get_int_max(id) >= 90) return id;
    return PARAM_ID_END;
}

// Logs g_kp_iface in at the simulated processor, which answers requests only after a login; the
// start-up burst is left out.
inline bool sim_login(kxsim::Simulator* sim)
{
    if (!sim || !g_kp_iface) return false;
    sim->set_send_burst(false);
    tcIddKpGui::tsGenericMsg m;
    const int len = build_connect_msg(&m, 0xFFFFFFFFu);
    g_kp_iface->send_msg(0, &m, u16(len));
    return sim->wait_for_login(3000);
}

} // namespace psettest
