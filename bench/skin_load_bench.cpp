// Skin figures: loading a skin of about 400 objects with its pictures, and the default skin, each
// beside its reference in the same run (expat parsing the same XML plus decoding the same pictures), and one
// full repaint of a 1280 x 800 surface at skin scale 1 and 2.
#include "skin/tc_gui_object.h"
#include "skin_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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

// What a skin load cannot do without: the skin file parsed by expat (in one call, with element
// handlers that do nothing) and every picture of the folder decoded.
int reference_load(const QString& folder)
{
    QFile f(folder + "/skin.xml");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray xml = f.readAll();
    XML_Parser p = XML_ParserCreate(nullptr);
    int elements = 0;
    XML_SetUserData(p, &elements);
    XML_SetElementHandler(
        p, [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(d); },
        [](void*, const XML_Char*) {});
    const bool parsed = XML_Parse(p, xml.constData(), xml.size(), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    if (!parsed) return -1;
    int pixels = 0;
    for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files))
    {
        QImageReader reader(folder + "/" + name);
        const QImage img = reader.read();
        if (img.isNull()) return -1;
        pixels += img.width() * img.height();
    }
    benchmark::DoNotOptimize(pixels);
    return elements;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

// Each iteration loads the skin and runs the reference once, so that both see the same machine;
// the counters are the medians over the iterations and their ratio. On a busy machine, pin the
// run to one core (taskset -c N) for steady figures.
static void load_beside_reference(benchmark::State& state, const QString& folder)
{
    int objects = 0;
    std::vector<double> load_ms, ref_ms;
    using clock = std::chrono::steady_clock;
    std::unique_ptr<tcQuietSkinBench> loaded; // deleted outside the timing: unloading is not loading
    auto load_once = [&]()
    {
        loaded.reset(new tcQuietSkinBench(QDir(folder)));
        if (loaded->build() != 0) return false;
        objects = loaded->object_list->count();
        return true;
    };
    bool load_first = true;
    for (auto _ : state)
    {
        // Taken in turns first and second, so that neither always meets the heap the other left.
        double load = 0, ref = 0;
        for (int part = 0; part < 2; part++)
        {
            const auto t0 = clock::now();
            const bool ok = (part == 0) == load_first ? load_once() : reference_load(folder) >= 0;
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            if (!ok)
            {
                state.SkipWithError("skin or reference did not load");
                return;
            }
            ((part == 0) == load_first ? load : ref) = ms;
            loaded.reset(); // before the other part runs, so both find the same heap
        }
        load_first = !load_first;
        load_ms.push_back(load);
        ref_ms.push_back(ref);
    }
    const double load = median(load_ms), ref = median(ref_ms);
    state.counters["objects"] = objects;
    state.counters["load_ms"] = load;
    state.counters["reference_ms"] = ref;
    state.counters["ratio"] = ref > 0 ? load / ref : 0;
}

static void BM_SkinLoad400(benchmark::State& state)
{
    ensure_skin_application();
    load_beside_reference(state, skin_folder(1));
}
BENCHMARK(BM_SkinLoad400)->Unit(benchmark::kMillisecond);

// The program's default skin, as generated into the build tree.
static void BM_SkinLoadDefault(benchmark::State& state)
{
    ensure_skin_application();
    load_beside_reference(state, QString(KX_BINARY_DIR) + "/skins/default");
}
BENCHMARK(BM_SkinLoadDefault)->Unit(benchmark::kMillisecond);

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
