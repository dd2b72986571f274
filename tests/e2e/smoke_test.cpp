// The real program in the X server, driven by synthesised input (xdotool) against the simulated
// processor on 127.0.70.1: the login password typed into its dialog, a page button clicked, a
// knob dragged until the settings frame reaches the processor, then the window's exit button.
#include "e2e_support.h"

#include "link/tc_kp_iface.h"
#include "params/settings_table.h"

#include "kx_sim.h"

#include <QProcess>
#include <QTest>

namespace
{
const u32 CRC_1234 = 0x9BE3E0A3u; // CRC-32 of "1234"

QString xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(5000)) p.kill();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The visible window of that exact title, polled while the program runs; empty when none came.
QString window_named(const char* title, QProcess& program, int ms)
{
    QString id;
    const bool seen = QTest::qWaitFor(
        [&]
        {
            id = xdotool({"search", "--onlyvisible", "--name", QString("^%1$").arg(title)})
                     .section('\n', 0, 0);
            return !id.isEmpty() || program.state() != QProcess::Running;
        },
        ms);
    return seen ? id : QString();
}

struct tsProbe
{
    QPoint comp_button, drive_knob, exit_button;
};

// Where the controls are: the same window over the same skin in this process, off line.
tsProbe probe_controls()
{
    tsProbe p;
    KP8Widget w;
    w.command_line = QStringList{"kx48pro", "-data", "probe"};
    w.setup();
    tcKP8Bench* b = w.kp_bench;
    if (b && b->page_main && b->page_compressor)
    {
        if (tcGuiObject* o = b->page_main->find_control(1018)) p.comp_button = e2e::control_centre(b, o);
        if (tcGuiObject* o = b->page_main->find_control(1004)) p.exit_button = e2e::control_centre(b, o);
        if (tcGuiObject* o = b->page_compressor->find_control(3004, GUI_TYPE_KNOB))
            p.drive_knob = e2e::control_centre(b, o);
    }
    w.close();
    return p;
}
} // namespace

TEST_F(ShellTest, RealProgramLogsInTurnsAKnobAndQuitsThroughItsWindow)
{
    ASSERT_TRUE(e2e::install_default_skin(app.path()));
    const tsProbe at = probe_controls();
    ASSERT_FALSE(at.comp_button.isNull() || at.drive_knob.isNull() || at.exit_button.isNull());

    kxsim::Config c;
    c.address = "127.0.70.1";
    c.port = IFACE_TCP_PORT;
    c.meter_interval_ms = 0;
    c.password = std::string("1234");
    c.demo_presets = 3; // an empty processor would be offered the factory presets first
    kxsim::Simulator sim(c);
    ASSERT_TRUE(sim.start());
    const uint32_t drive_before = sim.setting(VALUE_ID_COMP_DRV).value_or(0);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path()); // the fixture's HOME: the data folder is checked in it
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(app.path()); // the application folder with "gp_skins"
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(KX48PRO_PATH, {"-devname", "Sim", "-devip", c.address.c_str()});
    ASSERT_TRUE(program.waitForStarted(5000));
    auto output = [&] { return QString::fromLocal8Bit(program.readAll()); };
    QString log;

    // No password is kept yet: the processor refuses the first login and the program asks.
    const QString login = window_named("Login Password", program, 20000);
    ASSERT_FALSE(login.isEmpty()) << (log += output()).toStdString();
    xdotool({"windowfocus", "--sync", login});
    xdotool({"type", "--delay", "10", "1234"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.logged_in(); }, 10000)) << (log += output()).toStdString();
    EXPECT_EQ(sim.last_login_crc(), CRC_1234);
    // On line: the program asks for the meters once the login is through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.meter_request().count > 0; }, 10000));

    const QString main = window_named("KX48 Pro", program, 5000);
    ASSERT_FALSE(main.isEmpty());
    auto click = [&](QPoint p) {
        xdotool(
            {"mousemove", "--window", main, QString::number(p.x()), QString::number(p.y()), "click", "1"});
    };
    click(at.comp_button);
    // The drag goes up in steps slower than the surface's pointer-move throttle.
    const size_t from = sim.frame_count();
    QStringList drag{
        "mousemove", "--window", main, QString::number(at.drive_knob.x()), QString::number(at.drive_knob.y()),
        "mousedown", "1"};
    for (int dy = 4; dy <= 16; dy += 4)
        drag << "sleep"
             << "0.15"
             << "mousemove"
             << "--window" << main << QString::number(at.drive_knob.x())
             << QString::number(at.drive_knob.y() - dy);
    drag << "sleep"
         << "0.15"
         << "mouseup"
         << "1";
    xdotool(drag);
    std::vector<std::pair<uint16_t, uint32_t>> sent;
    ASSERT_TRUE(QTest::qWaitFor(
        [&]
        {
            sent.clear();
            for (const kxsim::Frame& f : sim.frames(kxsim::kMsgSettings, from))
                for (auto& it : f.items(8, f.u8(7)))
                    sent.push_back(it);
            return !sent.empty();
        },
        5000))
        << (log += output()).toStdString();
    for (auto& it : sent)
        EXPECT_EQ(it.first, VALUE_ID_COMP_DRV);
    EXPECT_NE(sim.setting(VALUE_ID_COMP_DRV).value_or(0), drive_before);

    click(at.exit_button);
    const bool ended = program.waitForFinished(20000);
    log += output();
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << log.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_EQ(e2e::skin_complaints(log.split('\n')), QStringList());

    // The ini keeps the page last shown and the on-line mode; the record the address and the
    // password the user typed.
    const QByteArray ini = file_bytes(data_dir() + "/kx48pro.ini");
    EXPECT_TRUE(ini.contains("CONTROL=\"1\"")) << ini.constData();
    EXPECT_TRUE(ini.contains("ONLINE=\"1\"")) << ini.constData();
    const QByteArray rec = file_bytes(data_dir() + "/maps/Sim.cfg");
    EXPECT_TRUE(rec.contains("IPAddr=\"127.0.70.1\"")) << rec.constData();
    EXPECT_TRUE(rec.contains(QByteArray("rcrc=\"") + QByteArray::number((int)CRC_1234) + "\""))
        << rec.constData();
}
