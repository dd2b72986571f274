// The main window, built as the program builds it, on line against the simulated processor
// while the processor misbehaves: in each fault mode of its stream, and through a storm of
// dropped and refused connections, its meters streaming all along. The window keeps answering
// (its event loop never stalls for long), comes back on line, is heard by the processor and takes
// the meters again; the model and the files are what they were before the faults; no thread and
// no descriptor is left behind.
#include "e2e_support.h"

#include "gui/sim_window_fixture.h"
#include "gui/tc_program_setup.h"
#include "link/tc_kp_iface.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "params/ts_preset_table.h"
#include "presets/pset_file.h"

#include <QElapsedTimer>
#include <QTimer>
#include <map>

namespace
{
// Entries of a folder of /proc/self.
int proc_entries(const char* folder)
{
    return QDir(QString("/proc/self/") + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// Every value of a store by id.
std::map<u16, u32> values_of(const tcParamStore* store)
{
    std::map<u16, u32> v;
    u16 id;
    for (store->get_first_id(&id); id != PARAM_ID_END; store->get_next_id(&id))
        v[id] = store->get_raw(id);
    return v;
}

// What the faults must leave alone: the live slots, the globals, the processor's preset names,
// the program's files.
struct tsSnapshot
{
    std::vector<std::map<u16, u32>> live;
    std::map<u16, u32> globals;
    std::vector<std::string> presets;
    std::map<QString, QByteArray> files;
};

void expect_same(const tsSnapshot& now, const tsSnapshot& before)
{
    for (size_t slot = 0; slot < before.live.size(); slot++)
        EXPECT_TRUE(now.live[slot] == before.live[slot]) << "live slot " << slot;
    EXPECT_TRUE(now.globals == before.globals) << "globals";
    EXPECT_EQ(now.presets, before.presets);
    for (const auto& f : before.files)
        EXPECT_EQ(now.files.at(f.first), f.second) << f.first.toStdString();
}

// The longest time the GUI thread's event loop went without running a 10 ms timer.
class tcStallWatch : public QObject
{
public:
    qint64 longest_ms = 0;
    tcStallWatch()
    {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, this,
                         [this] { longest_ms = std::max(longest_ms, clock.restart()); });
        timer.start(10);
    }

private:
    QTimer timer;
    QElapsedTimer clock;
};

class E2eSoak : public tcSimWindowTest<KP8Widget>
{
protected:
    QString favourite;
    int threads_before = 0, fds_before = 0;
    int logins = 0; // logins the window has taken in

    void TearDown() override
    {
        tcSimWindowTest<KP8Widget>::TearDown();
        g_main_window = nullptr;
    }

    // The processor at the address, its meters streaming all along.
    static kxsim::Config streaming(const char* address)
    {
        kxsim::Config c = sim_config(address);
        c.meter_interval_ms = 50;
        return c;
    }

    // Meter frames by the connection go out one per acknowledgement from the program; datagrams
    // go out once the program has asked for them on the current connection.
    bool meters_flow(bool tcp)
    {
        if (!tcp && !sim->wait_for_meter_request(1, 3000)) return false;
        const uint64_t from = tcp ? sim->tcp_meter_frames_sent() : sim->udp_meter_blocks_sent();
        return QTest::qWaitFor(
            [&] { return (tcp ? sim->tcp_meter_frames_sent() : sim->udp_meter_blocks_sent()) > from + 2; },
            3000);
    }

    // On line at the address (meters by the connection or by datagrams) with a favourites file, the
    // connection attempts paced at 100 ms so that a storm fits in seconds; the baseline counts taken once
    // settled.
    void open(const char* address, bool tcp_meters)
    {
        ASSERT_TRUE(e2e::install_default_skin(app.path()));
        prepare_online(streaming(address));
        ASSERT_FALSE(HasFatalFailure());
        w.reset(program_main_window());
        QObject::connect(w.get(), &tcKpWidget::sig_connect_accepted, w.get(), [this] { logins++; });
        ASSERT_TRUE(settled(0)); // the first login may come before the count is connected
        g_kp_iface->set_attempt_ms(100);
        if (tcp_meters)
        {
            w->set_tcp_meters(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return sim->meter_request().tcp; }, 3000));
        }
        tsPresetSummary s;
        pset_summary_zero(&s);
        name40_set(s.name, "Keep");
        favourite = g_favorites_dir->absoluteFilePath("Keep.kx48");
        ASSERT_EQ(pset_file_write(s, *g_live_settings->get_settings(0), favourite), 0);
        threads_before = proc_entries("task");
        fds_before = proc_entries("fd");
    }

    // On line after that many logins counted (the state alone may still be the one from before a
    // drop the window has not heard of yet), logged in at the processor's current connection, the
    // start-up burst taken in, and the processor hearing the program.
    bool settled(int want_logins)
    {
        return QTest::qWaitFor(
                   [&]
                   {
                       if (logins < want_logins || !sim->logged_in()) return false;
                       return w->conn_state == 3 &&
                              w->preset_text == QString::fromStdString(sim->live_summary(0).name);
                   },
                   10000) &&
               sync();
    }

    tsSnapshot snapshot()
    {
        tsSnapshot s;
        for (int slot = 0; slot < 8; slot++)
            s.live.push_back(values_of(g_live_settings->get_settings(slot)));
        s.globals = values_of(g_globals);
        for (int slot = 0; slot < PSET_TABLE_SLOTS; slot++)
        {
            tsPresetSummary e;
            pset_table_get(g_preset_table, (u16)slot, &e);
            s.presets.push_back(std::string(e.get_name().buf) + (e.used ? "+" : "-"));
        }
        for (const QString& f : {data_dir() + "/kx48pro.ini", data_dir() + "/maps/Sim.cfg", favourite})
            s.files[f] = file_bytes(f);
        return s;
    }

    // No thread or descriptor more than at the baseline, once the link has settled again.
    void expect_nothing_left()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return proc_entries("task") <= threads_before; }, 3000))
            << proc_entries("task") << " threads, " << threads_before << " before";
        EXPECT_TRUE(QTest::qWaitFor([&] { return proc_entries("fd") <= fds_before; }, 3000))
            << proc_entries("fd") << " descriptors, " << fds_before << " before";
    }
};
} // namespace

TEST_F(E2eSoak, FaultModesLeaveTheModelAndTheFilesAlone)
{
    open("127.0.70.4", true); // the meter frames meet the faults too
    ASSERT_FALSE(HasFatalFailure());
    tsSnapshot before = snapshot();
    ASSERT_FALSE(before.presets[0].empty());
    SETTINGS* live = g_live_settings->get_settings(0);
    const u16 DRV = VALUE_ID_COMP_DRV;
    tcStallWatch watch;
    const struct
    {
        kxsim::Fault fault;
        int frames;     // frames the fault shapes; -1 all while it is set
        bool reconnect; // the connection is lost and made anew
    } rows[] = {
        {kxsim::Fault::CloseMidFrame, 1, true},     {kxsim::Fault::HalfFrames, -1, false},
        {kxsim::Fault::ByteAtATime, 40, false},     {kxsim::Fault::Garbage, -1, false},
        {kxsim::Fault::OversizedLength, -1, false}, {kxsim::Fault::UnknownIds, -1, false},
        {kxsim::Fault::StopReading, -1, false},
    };
    for (int round = 0; round < 6; round++)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(testing::Message() << kxsim::fault_name(r.fault) << " round " << round);
            const int accepts = sim->accept_count(), logins_before = logins;
            const bool stalled = r.fault == kxsim::Fault::StopReading;
            // The user turns the drive: before the fault, or while the processor is stalled.
            const float drive = (&r - rows) % 2 ? -8.0f : -9.0f;
            if (!stalled)
            {
                live->set_float(DRV, drive, CHANGE_SRC_EDIT);
                ASSERT_TRUE(sync());
            }
            const size_t row_from = sim->frame_count();
            sim->set_fault(r.fault, r.frames);
            // The processor repeats what it holds (unless it is stalled); the program keeps
            // talking to it.
            if (stalled)
            {
                live->set_float(DRV, drive, CHANGE_SRC_EDIT);
                QCoreApplication::sendPostedEvents(); // its frame waits in the socket
            }
            else
                sim->send_startup_burst();
            for (int i = 0; i < 3; i++)
                g_kp_iface->send_ping_msg(0);
            if (r.reconnect)
            {
                ASSERT_TRUE(sim->wait_for_accepts(accepts + 1, 10000));
            }
            sim->set_fault(kxsim::Fault::None);
            // What the program sent meanwhile arrives now (a ping of the sync below must not be
            // taken for one of these).
            if (!r.reconnect)
            {
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return sim->frames(kxsim::kMsgPing, row_from).size() >= 3; }, 5000));
            }
            ASSERT_TRUE(settled(logins_before + (r.reconnect ? 1 : 0)));
            EXPECT_EQ(sim->accept_count(), accepts + (r.reconnect ? 1 : 0));
            EXPECT_EQ(sim->setting(DRV), kxsim::float_bits(drive));
            EXPECT_EQ(live->get_float(DRV), drive);
            EXPECT_TRUE(meters_flow(true));
            before.live[0][DRV] = live->get_raw(DRV);
            expect_same(snapshot(), before);
        }
    EXPECT_LT(watch.longest_ms, 2000);
    expect_nothing_left();
}

TEST_F(E2eSoak, ReconnectStormLeavesNothingBehind)
{
    const char* address = "127.0.70.5";
    open(address, false);
    ASSERT_FALSE(HasFatalFailure());
    const tsSnapshot before = snapshot();
    tcStallWatch watch;
    for (int round = 0; round < 36; round++)
    {
        SCOPED_TRACE(round);
        const int accepts = sim->accept_count();
        if (round % 3 == 2)
        {
            // Refused: the processor is gone for a moment, then back with the same values.
            sim->stop();
            QTest::qWait(150);
            sim.reset(new kxsim::Simulator(streaming(address)));
            ASSERT_TRUE(sim->start());
            ASSERT_TRUE(sim->wait_for_accepts(1, 10000));
        }
        else
        {
            // Dropped at once, or in the middle of the start-up burst.
            sim->drop_connection();
            ASSERT_TRUE(sim->wait_for_accepts(accepts + 1, 10000));
            if (round % 3 == 1)
            {
                sim->drop_connection();
                ASSERT_TRUE(sim->wait_for_accepts(accepts + 2, 10000));
            }
        }
    }
    ASSERT_TRUE(settled(0));
    expect_same(snapshot(), before);
    // The meters flow again, and the user's next turn reaches the processor.
    EXPECT_TRUE(meters_flow(false));
    g_live_settings->get_settings(0)->set_float(VALUE_ID_COMP_DRV, -7.0f, CHANGE_SRC_EDIT);
    ASSERT_TRUE(sync());
    EXPECT_EQ(sim->setting(VALUE_ID_COMP_DRV), kxsim::float_bits(-7.0f));
    EXPECT_LT(watch.longest_ms, 2000);
    expect_nothing_left();
}
