// Meter refresh figures: a surface of 20 stereo meters whose levels all change on every
// update (the main window refreshes meters about ten times a second), set and painted
// through the host widget, at skin scale 1 and 2.
#include "skin/tc_gui_meter.h"
#include "skin/tc_hb_gui_widget.h"
#include "skin_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Repaints through the host widget, as the application's bench does.
class tcMeterSurfaceBench : public tcQuietSkinBench
{
public:
    QWidget* host = nullptr;
    explicit tcMeterSurfaceBench(const QDir& folder) : tcQuietSkinBench(folder) {}
    int invalidate(QRect& area, const QRect*) override
    {
        if (host) host->update(skin_to_widget(area));
        return 0;
    }
};

void write_strip(const QDir& dir, const char* name, int sw, int sh, int n, const QColor& lit,
                 const QColor& unlit)
{
    QImage img(sw * n, sh, QImage::Format_RGB32);
    QPainter p(&img);
    for (int i = 0; i < n; i++)
        p.fillRect(QRect(i * sw, 0, sw, sh), (i % 2) ? unlit : lit);
    p.end();
    img.save(dir.filePath(name), "PNG");
}

// Counts the paint events, to show that every update was painted.
class tcCountingHost : public tcHBGuiWidget
{
public:
    long paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paints++;
        tcHBGuiWidget::paintEvent(event);
    }
};

const int k_meters = 20;

void BM_MeterSurfaceUpdate(benchmark::State& state)
{
    ensure_skin_application();
    const float scale = static_cast<float>(state.range(0));
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    write_strip(dir, "bar.png", 8, 200, 6, QColor(40, 220, 40), QColor(20, 60, 20));
    write_strip(dir, "ovr.png", 8, 4, 6, QColor(255, 0, 0), QColor(60, 0, 0));
    QImage bg(30, 220, QImage::Format_RGB32);
    bg.fill(QColor(30, 30, 30));
    bg.save(dir.filePath("bg.png"), "PNG");

    QByteArray xml = "<?xml version=\"1.0\"?>\n<skin>\n"
                     "<image id=\"BAR\" file=\"bar.png\" sections=\"6\"/>\n"
                     "<image id=\"OVR\" file=\"ovr.png\" sections=\"6\"/>\n"
                     "<image id=\"BG\" file=\"bg.png\"/>\n";
    for (int i = 0; i < k_meters; i++)
        xml +=
            QString(
                "<meter id=\"M%1\"><position x=\"%2\" y=\"%3\"/><bitmap bg=\"BG\" bar=\"BAR\" ovr=\"OVR\"/>"
                "<type style=\"VUFS30\" clip=\"1\" channels=\"2\"/>"
                "<barpos ch=\"0\" x=\"5\" y=\"14\" ovrx=\"5\" ovry=\"4\"/>"
                "<barpos ch=\"1\" x=\"16\" y=\"14\" ovrx=\"16\" ovry=\"4\"/></meter>\n")
                .arg(i)
                .arg(10 + (i % 10) * 40)
                .arg(10 + (i / 10) * 240)
                .toUtf8();
    xml += "</skin>\n";
    QFile f(dir.filePath("skin.xml"));
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();

    tcMeterSurfaceBench* bench = new tcMeterSurfaceBench(dir);
    if (bench->build() != 0)
    {
        state.SkipWithError("skin did not load");
        delete bench;
        return;
    }
    bench->set_scale(scale, scale);
    tcCountingHost host;
    bench->host = &host;
    host.set_bench(bench);
    host.resize(static_cast<int>(420 * scale), static_cast<int>(500 * scale));
    std::vector<tcGuiMeter*> meters;
    for (int i = 0; i < k_meters; i++)
    {
        tcGuiMeter* m =
            static_cast<tcGuiMeter*>(bench->find_object(QString("M%1").arg(i).toUtf8().constData()));
        m->host_widget = &host;
        m->show(true);
        meters.push_back(m);
    }
    host.show();
    QCoreApplication::processEvents();

    host.paints = 0;
    unsigned step = 0;
    for (auto _ : state)
    {
        // Levels that move every update, as programme audio does.
        for (int i = 0; i < k_meters; i++)
        {
            unsigned v = (step * 7 + i * 13) % 120;
            unsigned char level[2] = {static_cast<unsigned char>(135 + v),
                                      static_cast<unsigned char>(255 - v)};
            unsigned char peak[2] = {static_cast<unsigned char>(250 - v / 4), 255};
            unsigned char clip[2] = {static_cast<unsigned char>(v > 110), 0};
            meters[i]->set_levels(level, peak, clip);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        step++;
    }
    state.counters["paints_per_update"] =
        benchmark::Counter(static_cast<double>(host.paints) / static_cast<double>(state.iterations()));
    host.close(); // deletes the bench
}
BENCHMARK(BM_MeterSurfaceUpdate)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
