// Arbitrary skin.xml text loaded into a bench over a folder of small pictures, painted once,
// then given a few input events and ticks.
#include "cmn/util/tc_string.h"
#include "skin/tc_bench_master.h"
#include "skin/tc_gui_object.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdarg>
#include <cstdlib>

namespace
{
QTemporaryDir* g_dir = nullptr;

class tcFuzzBench : public tcBenchMaster
{
public:
    using tcBenchMaster::tcBenchMaster;
    void setup_window() override {}
    int invalidate(QRect&, const QRect*) override { return 0; }
    int check_access(int) override { return 0; }
    void print(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        tcString s;
        s.vformat(format, args);
        va_end(args);
    }
};

void write_strip(const QString& name, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    img.save(g_dir->filePath(name), "PNG");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    g_dir = new QTemporaryDir();
    write_strip("strip.png", 120, 20);
    write_strip("bar.png", 48, 200);
    write_strip("ovr.png", 48, 4);
    write_strip("bg.png", 64, 56);
    write_strip("one.png", 1, 1);
    // Two small parts for external entities to pull in.
    QFile part(g_dir->filePath("part.xml"));
    if (part.open(QIODevice::WriteOnly)) part.write("<color id=\"P\" rgb=\"102030\"/>\n");
    part.close();
    QFile frag(g_dir->filePath("frag.xml"));
    if (frag.open(QIODevice::WriteOnly))
        frag.write("<frame id=\"f\"><position x=\"1\" y=\"2\"/></frame>&p;\n");
    frag.close();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(g_dir->filePath("skin.xml"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    tcFuzzBench* bench = new tcFuzzBench(QDir(g_dir->path()));
    if (bench->build() == 0)
    {
        for (tsGuiObjectNode* n = bench->object_list ? bench->object_list->head : nullptr; n; n = n->next)
            if (n->object->type_code != GUI_TYPE_IMAGE) n->object->show(true);
        QImage shot(160, 120, QImage::Format_ARGB32);
        shot.fill(Qt::black);
        {
            QPainter p(&shot);
            QRect area(0, 0, 160, 120);
            bench->paint(&p, area);
        }
        const int points[][2] = {{0, 0}, {15, 35}, {65, 40}, {120, 45}, {260, 40}, {20, 70}, {300, 80}};
        for (const auto& pt : points)
        {
            bench->mouse_press(pt[0], pt[1]);
            bench->mouse_move(pt[0] + 5, pt[1] - 3, 1);
            bench->mouse_wheel(pt[0], pt[1], 1, 0);
            bench->mouse_release(pt[0] + 5, pt[1] - 3);
            bench->mouse_dclick(pt[0], pt[1]);
        }
        bench->key_press(SKIN_KEY_ESCAPE);
        for (int i = 0; i < 5; i++)
            bench->tick();
        bench->set_scale(2.0f, 2.0f);
        QPainter p(&shot);
        QRect area(0, 0, 160, 120);
        bench->paint(&p, area);
    }
    delete bench;
    return 0;
}
