// A knob turned on the surface of the real main window (press, one-pixel drag, release) to the
// settings frame's bytes read by the processor's end of a loopback connection, beside the bare
// loopback trip of one frame written straight on the same connection.
#include "skin_bench_support.h"

#include "gui/kp8_widget.h"
#include "gui/tc_shell_env.h"
#include "link/tc_kp_iface.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_live_settings.h"
#include "skin/tc_gui_object.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// Both ends of the measurement run in this process, so a stamp taken on the reader thread can be
// subtracted directly from one taken on the benchmark thread. The steady clock keeps clock
// adjustments out of the differences.
long long now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The parent folders are created first, because opening a file for writing does not create them.
// The result is true only if the file opened and took all of the bytes.
bool write_file(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The processor's end: accepts one connection and stamps the arrival of every whole frame by id.
class tcLoopbackPeer
{
public:
    // Written by the reader thread and read by the benchmark thread, hence atomic. The reader
    // stores a stamp before it raises the matching counter, so whoever sees the new count also
    // finds a stamp at least that recent.
    std::atomic<int> settings_frames{0}, ping_frames{0};
    std::atomic<long long> last_settings_ns{0}, last_ping_ns{0};
    int listener = -1;

    // On failure no thread has been started and the socket stays open for the destructor to close.
    // The reader starts only once the socket is listening, because run() polls it at once.
    bool listen_on(const char* address)
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        // The port is fixed and the benchmark is repeated, so a new listener must be able to bind
        // while connections of an earlier run are still in TIME_WAIT.
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(IFACE_TCP_PORT);
        inet_pton(AF_INET, address, &a.sin_addr);
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0)
            return false;
        reader = std::thread([this] { run(); });
        return true;
    }
    // The order matters: raise the flag, wait for the reader, and only then close the listener it
    // may still be polling. The reader waits at most 100 ms per poll, so it soon sees the flag.
    ~tcLoopbackPeer()
    {
        stop = true;
        if (reader.joinable()) reader.join();
        if (listener >= 0) ::close(listener);
    }

private:
    std::atomic<bool> stop{false};
    std::thread reader;

    void run()
    {
        pollfd p{listener, POLLIN, 0};
        int fd = -1;
        // Up to 100 waits of 100 ms, about 10 s, which outlasts the 6 s the benchmark allows for
        // connecting. The short waits let the destructor interrupt it.
        for (int i = 0; i < 100 && fd < 0 && !stop; i++)
            if (poll(&p, 1, 100) > 0) fd = accept(listener, nullptr, nullptr);
        if (fd < 0) return;
        std::vector<u8> buf;
        u8 chunk[4096];
        while (!stop)
        {
            pollfd q{fd, POLLIN, 0};
            if (poll(&q, 1, 50) <= 0) continue;
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            // Taken once per read and before parsing, so every frame completed by the same read
            // gets the same stamp.
            const long long t = now_ns();
            buf.insert(buf.end(), chunk, chunk + n);
            // Frames: A5 A5, u16 length (whole frame), u16 id.
            size_t at = 0;
            // TCP keeps no frame boundaries. With 20 bytes buffered and a first frame of 16, the
            // loop takes that frame, finds 4 bytes left, fewer than a header, and stops. Those 4
            // bytes stay for the next read.
            while (buf.size() - at >= 6)
            {
                // The low byte comes first: 10 00 in hex is a length of 16, and the 6 header bytes
                // are included.
                const size_t len = buf[at + 2] | (buf[at + 3] << 8);
                if (len < 6 || buf.size() - at < len) break;
                const u16 id = (u16)(buf[at + 4] | (buf[at + 5] << 8));
                if (id == 21)
                {
                    last_settings_ns = t;
                    settings_frames++;
                }
                else if (id == 13)
                {
                    last_ping_ns = t;
                    ping_frames++;
                }
                at += len;
            }
            buf.erase(buf.begin(), buf.begin() + (long)at);
        }
        ::close(fd);
    }
};

// The main window with the pointer-move throttle lifted, so that turns can follow each other
// without waiting 100 ms; the turn itself takes the surface's own path.
class tcBenchWindow : public KP8Widget
{
public:
    void lift_throttle() { move_throttle.stop(); }
};

// Nearest rank on a sorted copy, so the caller's samples keep their order. With 2000 samples and p
// = 0.99, 0.99 * 1999 + 0.5 is 1979.51, which picks index 1979. No samples give 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, (size_t)(p * (double)(v.size() - 1) + 0.5));
    return v[i];
}

// Spins without sleeping and keeps Qt's events running, so work queued on this thread can still go
// ahead while it waits. It gives up after ms milliseconds.
bool wait_for(const std::atomic<int>& counter, int above, int ms)
{
    const long long end = now_ns() + (long long)ms * 1000000;
    while (counter.load() <= above)
    {
        QCoreApplication::processEvents();
        if (now_ns() > end) return false;
    }
    return true;
}
} // namespace

void BM_KnobTurnToFrameAtLoopbackPeer(benchmark::State& state)
{
    ensure_skin_application();
    QTemporaryDir home, app;
    // The environment and the working folder belong to the whole process, so they are saved here
    // and put back on each way out.
    const QByteArray old_home = qgetenv("HOME");
    const QString old_cwd = QDir::currentPath();
    qputenv("HOME", home.path().toUtf8());
    QDir::setCurrent(app.path());

    const char* address = "127.0.46.1";
    const QString skin = app.path() + "/gp_skins/knobs";
    QImage bg(300, 200, QImage::Format_RGB32), strip(120, 20, QImage::Format_RGB32);
    bg.fill(Qt::darkGray);
    strip.fill(Qt::gray);
    QDir().mkpath(skin);
    bg.save(skin + "/bg.png");
    strip.save(skin + "/strip.png");
    write_file(skin + "/skin.xml",
               "<skin>\n<image id=\"BKGRND\" file=\"bg.png\"/>\n"
               "<image id=\"STRIP\" file=\"strip.png\" sections=\"6\"/>\n"
               "<knob id=\"CNTRL_COMP_DRV_KNOB\"><position x=\"100\" y=\"50\" w=\"40\" h=\"40\"/>"
               "<bitmap kimage=\"STRIP\"/></knob>\n</skin>\n");
    // The skin name must match the folder created under gp_skins. This file and the skin have to
    // exist before setup() runs.
    write_file(home.path() + "/Documents/Kestrelton/kx48/kx48pro.ini",
               "<INI><SKIN name=\"knobs\" file=\"0\"/><OPTIONS ONLINE=\"0\"/></INI>");

    tcLoopbackPeer peer;
    if (!peer.listen_on(address))
    {
        state.SkipWithError("cannot listen on the loopback peer's address");
        QDir::setCurrent(old_cwd);
        qputenv("HOME", old_home);
        return;
    }
    tcBenchWindow* w = new tcBenchWindow;
    w->command_line = QStringList{"kx48pro", "-devname", "Peer", "-devip", address};
    w->setup();
    tcKpWidget::publish(w);
    w->show();
    const long long connect_end = now_ns() + 6000000000LL;
    while (!(g_kp_iface && g_kp_iface->is_connected()) && now_ns() < connect_end)
        QCoreApplication::processEvents();

    tcGuiObject* knob = nullptr;
    if (w->kp_bench)
    {
        w->kp_bench->set_page(tcKP8Bench::PAGE_COMPRESSOR);
        if (w->kp_bench->page_compressor)
            knob = w->kp_bench->page_compressor->find_control(3004, GUI_TYPE_KNOB);
    }
    std::vector<double> turn_us, bare_us;
    // A failure here still falls through to the shared teardown below, so the window, folders and
    // environment are cleaned up as after a good run.
    if (!g_kp_iface || !g_kp_iface->is_connected() || !knob)
    {
        state.SkipWithError(knob ? "no connection" : "the skin has no drive knob");
    }
    else
    {
        const QRect r = w->kp_bench->skin_to_widget(QRect(knob->x, knob->y, knob->w, knob->h));
        const QPoint at = r.center();
        SETTINGS* live = g_live_settings->get_settings(0);
        const u16 id = VALUE_ID_COMP_DRV;
        // A value already at its maximum has to start downwards, or the first turn would change
        // nothing and no frame would follow. After that the direction alternates.
        int dir = live->get_raw(id) < live->get_raw_max(id) ? 1 : -1;
        for (auto _ : state)
        {
            // One turn, back and forth so the value stays inside its range.
            const QPoint to = at - QPoint(0, dir);
            dir = -dir;
            QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            // Repeated for each turn, since handling an earlier move may have started the timer
            // again.
            w->lift_throttle();
            QApplication::sendEvent(w, &press);
            const int before = peer.settings_frames.load();
            // The clock starts after the press, so the figure covers the move and release up to
            // the frame's arrival.
            const long long t0 = now_ns();
            QApplication::sendEvent(w, &move);
            QApplication::sendEvent(w, &release);
            if (!wait_for(peer.settings_frames, before, 2000))
            {
                state.SkipWithError("the settings frame did not arrive");
                break;
            }
            // The end point is the reader's stamp and not the moment wait_for noticed it, which
            // keeps the polling here out of the figure.
            turn_us.push_back((double)(peer.last_settings_ns.load() - t0) / 1000.0);

            // The reference: one frame written straight on the same connection.
            const int pings = peer.ping_frames.load();
            const long long t1 = now_ns();
            g_kp_iface->send_ping_msg(0);
            if (!wait_for(peer.ping_frames, pings, 2000))
            {
                state.SkipWithError("the ping did not arrive");
                break;
            }
            bare_us.push_back((double)(peer.last_ping_ns.load() - t1) / 1000.0);
        }
    }
    state.counters["turn_p50_us"] = percentile(turn_us, 0.50);
    state.counters["turn_p99_us"] = percentile(turn_us, 0.99);
    state.counters["bare_p50_us"] = percentile(bare_us, 0.50);
    state.counters["bare_p99_us"] = percentile(bare_us, 0.99);
    // Divides percentile by percentile and does not pair up single passes. Without reference
    // samples it gives 0 and avoids a division by zero.
    auto ratio = [&](double p)
    {
        const double bare = percentile(bare_us, p);
        return bare > 0 ? percentile(turn_us, p) / bare : 0;
    };
    state.counters["p50_ratio"] = ratio(0.50);
    state.counters["p99_ratio"] = ratio(0.99);

    // The window goes first, while HOME and the working folder still point at the temporary
    // folders. The peer outlives it, being destroyed only when the function returns.
    w->close();
    delete w;
    // These globals outlive the window, so they are emptied to keep the loopback address out of
    // whatever runs next in this process.
    g_cmd_devname = g_cmd_devip = tcString("");
    QDir::setCurrent(old_cwd);
    qputenv("HOME", old_home);
}
BENCHMARK(BM_KnobTurnToFrameAtLoopbackPeer)->Iterations(2000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
