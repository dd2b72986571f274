// Skin figures: loading a skin of about 400 objects with its pictures, and one full repaint
// of a 1280 x 800 surface at skin scale 1 and 2.
#include "skin/tc_gui_object.h"
#include "skin_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A skin for a 1280 x 800 surface (at scale 1): a background picture, 40 image strips, and
// 360 widgets using them (buttons, lamps, labels, check boxes), 400 objects in all.
QString skin_folder(int scale)
{
    static QTemporaryDir dirs[3];
    static bool made[3] = {false, false, false};
    QTemporaryDir& dir = dirs[scale];
    if (made[scale]) return dir.path();
    made[scale] = true;
    const int W = 1280 / scale, H = 800 / scale;
    QImage bg(W, H, QImage::Format_ARGB32);
    {
        QPainter p(&bg);
        QLinearGradient g(0, 0, W, H);
        g.setColorAt(0, QColor(30, 30, 40));
        g.setColorAt(1, QColor(60, 60, 90));
        p.fillRect(bg.rect(), g);
    }
    bg.save(dir.path() + "/background.png");
    QByteArray xml = "<skin>\n<offset id=\"COL\" value=\"64\"/>\n<color id=\"TXT\" rgb=\"E0E0E0\"/>\n"
                     "<image id=\"background\" file=\"background.png\"/>\n";
    for (int i = 0; i < 40; i++)
    {
        QImage strip(3 * 40, 24, QImage::Format_ARGB32);
        strip.fill(QColor(i * 5, 100, 200 - i * 4));
        strip.save(QString("%1/strip%2.png").arg(dir.path()).arg(i));
        xml += QString("<image id=\"strip%1\" file=\"strip%1.png\" sections=\"3\"/>\n").arg(i).toUtf8();
    }
    const char* kinds[] = {"button", "lamp", "label", "checkbox"};
    for (int i = 0; i < 359; i++)
    {
        const int col = i % 18, row = i / 18;
        const char* kind = kinds[i % 4];
        xml += QString("<container id=\"c%1\"><%2 id=\"w%3\"><position x=\"%4\" y=\"%5\" w=\"40\" h=\"24\"/>"
                       "<text value=\"W%3\" color=\"TXT\"/>%6</%2></container>\n")
                   .arg(row)
                   .arg(kind)
                   .arg(i)
                   .arg(col * 70 / scale)
                   .arg(row * 38 / scale)
                   .arg(QString(kind) == "label" ? "" : QString("<bitmap image=\"strip%1\"/>").arg(i % 40))
                   .toUtf8();
    }
    xml += "</skin>\n";
    QFile f(dir.path() + "/skin.xml");
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    return dir.path();
}

void show_all(tcBench& b)
{
    for (tsGuiObjectNode* n = b.object_list->head; n; n = n->next)
        n->object->show(true);
}
} // namespace

static void BM_SkinLoad400(benchmark::State& state)
{
    ensure_skin_application();
    const QString folder = skin_folder(1);
    int objects = 0;
    for (auto _ : state)
    {
        tcQuietSkinBench b{QDir(folder)};
        if (b.build() != 0)
        {
            state.SkipWithError("skin did not load");
            break;
        }
        objects = b.object_list->count();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_SkinLoad400)->Unit(benchmark::kMillisecond);

static void BM_SkinFullRepaint(benchmark::State& state)
{
    ensure_skin_application();
    const int scale = (int)state.range(0);
    tcQuietSkinBench b{QDir(skin_folder(scale))};
    if (b.build() != 0)
    {
        state.SkipWithError("skin did not load");
        return;
    }
    b.set_scale((float)scale, (float)scale);
    show_all(b);
    QImage surface(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter p(&surface);
        QRect area(0, 0, 1280, 800);
        b.paint(&p, area);
        p.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["objects"] = b.object_list->count();
}
BENCHMARK(BM_SkinFullRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
