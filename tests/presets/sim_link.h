// The simulated processor at its own loopback address with an interface connected to it, set
// as g_kp_iface while it lives.
#pragma once

#include "link/tc_kp_iface.h"

#include "kx_sim.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace psettest
{

class SimLink
{
public:
    std::unique_ptr<kxsim::Simulator> sim;
    std::unique_ptr<tcKpIface> iface;

    bool connect_to(const char* address)
    {
        kxsim::Config c;
        c.address = address;
        c.port = IFACE_TCP_PORT;
        c.meter_interval_ms = 0;
        sim.reset(new kxsim::Simulator(c));
        if (!sim->start()) return false;
        cb = tsTcpCallbacks{this, nullptr, &SimLink::status_cb};
        iface.reset(new tcKpIface(address, IFACE_TCP_PORT, &cb));
        g_kp_iface = iface.get();
        std::unique_lock<std::mutex> l(m);
        return cv.wait_for(l, std::chrono::seconds(6), [this] { return connected; });
    }
    // Ends the connection before the fixture clears what its handlers reach.
    void close()
    {
        if (g_kp_iface == iface.get()) g_kp_iface = nullptr;
        iface.reset();
        if (sim) sim->stop();
    }
    ~SimLink() { close(); }

private:
    std::mutex m;
    std::condition_variable cv;
    bool connected = false;
    tsTcpCallbacks cb{};

    static void status_cb(void* ctx, int code)
    {
        auto* self = static_cast<SimLink*>(ctx);
        std::lock_guard<std::mutex> l(self->m);
        if (code == TCP_STATUS_CONNECTED) self->connected = true;
        self->cv.notify_all();
    }
};

// A fixture Base with the processor at its own loopback address and an interface connected to it.
template <class Base>
class WithSimLink : public Base
{
protected:
    SimLink link;
    kxsim::Simulator* sim = nullptr;
    bool connect_to(const char* address)
    {
        const bool ok = link.connect_to(address);
        sim = link.sim.get();
        return ok;
    }
    void TearDown() override
    {
        link.close();
        Base::TearDown();
    }
};

} // namespace psettest
