/*
 * Saves a picture of a window after its first paint and then closes it. The taker sits on the
 * window as an event filter; the first paint event queues the time and memory readings, a second
 * timer waits out the delay, and take() grabs, reports and closes. The taker is the window's child
 * and the context of its own timers, so a window destroyed early cancels whatever is still
 * pending.
 */
#include "gui/tc_screenshot.h"

#include <QThread>
#include <QEvent>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace
{
// Seconds and nanoseconds joined in one number: 2 s and 5 ns give 2000000005.
long long monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class tcScreenshotTaker : public QObject
{
public:
    tcScreenshotTaker(QWidget* window, const QString& path, int delay_ms)
        : QObject(window), window(window), path(path), delay_ms(delay_ms)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // armed lets only the first paint start the timers; later repaints pass straight through.
        if (watched == window && event->type() == QEvent::Paint && !armed)
        {
            armed = true;
            // Runs once the paint that this event starts has finished.
            QTimer::singleShot(0, this, [this] {
                painted_ns = monotonic_ns();
                painted_kb = resident_kb();
                QTimer::singleShot(delay_ms, this, [this] { take(); });
            });
        }
        // False hands the event on, so the window still paints itself.
        return false;
    }

private:
    QWidget* window;
    QString path;
    int delay_ms;
    bool armed = false;
    long long painted_ns = 0;
    long painted_kb = -1;

    void take()
    {
        // The first paint can come while the splash waits for the window, before the event loop
        // runs: a close then would not end the loop that starts afterwards.
        if (QThread::currentThread()->loopLevel() == 0)
        {
            QTimer::singleShot(10, this, [this] { take(); });
            return;
        }
        const bool ok = window->grab().save(path, "PNG");
        std::fprintf(stderr, "First paint at %lld ns (monotonic), resident memory %ld kB; %s %s\n", painted_ns,
                     painted_kb, ok ? "screenshot saved in" : "could not save the screenshot in",
                     path.toLocal8Bit().constData());
        window->close();
    }
};
} // namespace

// For a line "VmRSS:  1234 kB", mid(6) drops the label, trimming leaves "1234 kB" and the first
// part becomes 1234.
long resident_kb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void screenshot_on_request(QWidget* window)
{
    const QString path = qEnvironmentVariable("KX48PRO_SCREENSHOT");
    if (path.isEmpty()) return;
    bool ok = false;
    int delay = qEnvironmentVariableIntValue("KX48PRO_SCREENSHOT_DELAY", &ok);
    // A value that is unset, not a number or negative falls back to the default; 0 is accepted.
    if (!ok || delay < 0) delay = 1500;
    // Not leaked: the window owns the taker as its parent.
    new tcScreenshotTaker(window, path, delay);
}
