// A full repaint of the real main window with the default skin, at skin scale 1 and 2, beside a
// plain Qt widget of the same size that blits the same pictures: every object the window paints,
// rendered once at device scale into its own pixmap, drawn in the same order. Both are repainted
// whole through Qt's backing store (QWidget::repaint), alternately, on the offscreen platform.
#include "skin_bench_support.h"

#include "gui/kp8_widget.h"
#include "gui/tc_shell_env.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp_bench.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_object.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

namespace
{
bool write_file(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

class tcPlainBlitter : public QWidget
{
public:
    std::vector<std::pair<QPoint, QPixmap>> pieces;
    tcPlainBlitter() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const auto& piece : pieces)
            p.drawPixmap(piece.first, piece.second);
    }
};

QPixmap device_pixmap(tcBench* b, const QRect& skin_rect, const std::function<void(QPainter*)>& paint, bool opaque)
{
    const QRect r = b->skin_to_widget(skin_rect);
    QImage img(r.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(-r.topLeft());
    p.scale(b->scale_x, b->scale_y);
    paint(&p);
    p.end();
    return QPixmap::fromImage(img);
}

// What the window paints, each piece painted once at device scale: the background picture
// whole, then every visible control of every shown page.
void pre_render(tcKPBench* b, tcPlainBlitter* plain)
{
    if (tcGuiImage* bg = b->background)
    {
        const QRect all(0, 0, b->bench_width, b->bench_height);
        plain->pieces.emplace_back(
            QPoint(0, 0),
            device_pixmap(b, all, [&](QPainter* p) { bg->draw_section_part(p, 0, 0, 0, 0, 0, all.width(), all.height()); },
                          true));
    }
    for (tcControlGroup* g : b->groups)
    {
        if (!g->shown) continue;
        for (const tsControlEntry& e : g->control_list)
        {
            tcGuiObject* o = e.widget;
            if (!o || !o->visible || o->w <= 0 || o->h <= 0) continue;
            const QRect r(o->x, o->y, o->w, o->h);
            plain->pieces.emplace_back(b->skin_to_widget(r).topLeft(),
                                       device_pixmap(b, r, [&](QPainter* p) { o->paint(p); }, false));
        }
    }
}
} // namespace

void BM_MainWindowFullRepaint(benchmark::State& state)
{
    ensure_skin_application();
    const int scale = (int)state.range(0);
    QTemporaryDir home;
    const QByteArray old_home = qgetenv("HOME");
    const QString old_cwd = QDir::currentPath();
    qputenv("HOME", home.path().toUtf8());
    // The build folder is the application folder: "gp_skins/default" is the default package.
    QDir::setCurrent(KX_BINARY_DIR);
    const QString data = home.path() + "/Documents/Kestrelton/kx48/";
    write_file(data + "kp_scale.ini", QString("[scale]\nX=%1\nY=%1\n").arg(scale).toUtf8());

    KP8Widget* w = new KP8Widget;
    w->setup();
    tcKpWidget::publish(w);
    w->show();
    QCoreApplication::processEvents();
    tcKPBench* b = dynamic_cast<tcKPBench*>(w->get_bench());
    if (!b || !b->object_list || b->scale_x != (float)scale)
        state.SkipWithError("the default skin did not load at that scale");
    else
    {
        tcPlainBlitter plain;
        plain.resize(w->size());
        pre_render(b, &plain);
        plain.show();
        QCoreApplication::processEvents();
        w->repaint(); // first paints build the caches
        plain.repaint();
        std::vector<double> ms, ref;
        for (auto _ : state)
        {
            const double t0 = seconds_of(CLOCK_MONOTONIC);
            w->repaint();
            const double t1 = seconds_of(CLOCK_MONOTONIC);
            plain.repaint();
            const double t2 = seconds_of(CLOCK_MONOTONIC);
            ms.push_back((t1 - t0) * 1000);
            ref.push_back((t2 - t1) * 1000);
            state.SetIterationTime(t1 - t0);
        }
        const double m = median_of(ms), r = median_of(ref);
        state.counters["ms"] = m;
        state.counters["ref_ms"] = r;
        state.counters["ratio"] = r > 0 ? m / r : 0;
        state.counters["pieces"] = (double)plain.pieces.size();
        state.counters["width"] = w->width();
    }
    w->close();
    delete w;
    QDir::setCurrent(old_cwd);
    qputenv("HOME", old_home);
}
BENCHMARK(BM_MainWindowFullRepaint)->Arg(1)->Arg(2)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
