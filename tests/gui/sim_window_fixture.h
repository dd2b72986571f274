// A main window of type Window on line against the simulated processor over loopback, with a
// device record "Sim" at the simulator's address.
#pragma once

#include "shell_fixture.h"

#include "gui/tc_main_hooks.h"
#include "link/tc_device_rec.h"
#include "link/tc_kp_iface.h"
#include "link/tc_link_env.h"

#include "kx_sim.h"

#include <QTest>

template <class Window> class tcSimWindowTest : public ShellTest
{
protected:
    std::unique_ptr<kxsim::Simulator> sim;
    std::unique_ptr<Window> w;

    void TearDown() override
    {
        if (w) w->close();
        w.reset();
        if (sim) sim->stop();
        ShellTest::TearDown();
    }

    // A simulator configuration at the address without meter streaming.
    static kxsim::Config sim_config(const char* address)
    {
        kxsim::Config c;
        c.address = address;
        c.port = kxsim::kDefaultPort;
        c.meter_interval_ms = 0;
        return c;
    }

    // The simulator, the record "Sim" at its address and an ini on line with these extra
    // [OPTIONS] attributes; no window yet.
    void prepare_online(const kxsim::Config& c, const char* options = "")
    {
        main_install_hooks();
        sim.reset(new kxsim::Simulator(c));
        ASSERT_TRUE(sim->start()) << c.address;
        QDir().mkpath(data_dir() + "/maps");
        {
            QDir maps(data_dir() + "/maps");
            g_maps_dir = &maps;
            tcDeviceRec rec("Sim");
            rec.ip = tcString(c.address.c_str());
            rec.save_ip();
            g_maps_dir = nullptr;
        }
        ASSERT_TRUE(write_bytes(
            data_dir() + "/kx48pro.ini",
            QString("<INI><OPTIONS ONLINE=\"1\"%1/><DEVICE name=\"Sim\"/></INI>").arg(options).toUtf8()));
    }

    // prepare_online, then the window, set up, published and on line. The simulator holds presets
    // in its first demo_presets slots (none: it is offered the factory presets at login).
    void open_online(const char* address, const char* options = "", int demo_presets = 0)
    {
        kxsim::Config c = sim_config(address);
        c.demo_presets = demo_presets;
        prepare_online(c, options);
        if (::testing::Test::HasFatalFailure()) return;
        w.reset(new Window);
        w->command_line = args();
        w->setup();
        tcKpWidget::publish(w.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 3; }, 6000));
    }

    // The start-up burst has arrived (its last frame names the live preset) and what it queued ran.
    bool burst_done()
    {
        const bool done = QTest::qWaitFor(
            [&] { return w->preset_text == QString::fromStdString(sim->live_summary(0).name); }, 3000);
        QCoreApplication::processEvents();
        return done;
    }

    // A ping that reached the processor after the queued sends: every frame sent before it has too.
    bool sync()
    {
        QCoreApplication::sendPostedEvents();
        const size_t from = sim->frame_count();
        if (g_kp_iface) g_kp_iface->send_ping_msg(0);
        return QTest::qWaitFor([&] { return !sim->frames(kxsim::kMsgPing, from).empty(); }, 3000);
    }
};
