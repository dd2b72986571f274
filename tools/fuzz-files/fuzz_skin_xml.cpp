// Arbitrary skin.xml text loaded into a bench over a folder of pictures, painted once, then
// given a few input events and ticks. The input may carry two more files after NUL bytes (which
// no XML text holds): skin.xml NUL gen.xml [NUL picture]. gen.xml is there for external
// entities; the picture part becomes gen.png: 4 bytes width, 4 bytes height (little-endian),
// 1 byte colour type, then the compressed data, wrapped in a PNG with valid chunk CRCs, so
// that headers of any size reach the decoder. The folder also holds a FIFO, a folder and a link
// leading outside, each under a picture name.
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
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QTemporaryDir* g_root = nullptr; // holds skins/one (the skin folder), skin_images and outside.png
QDir* g_dir = nullptr;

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

void write_file(const QString& name, const QByteArray& data)
{
    QFile f(g_dir->filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; i++)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

QByteArray png_chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type) + data;
    quint32 c = 0xFFFFFFFFu;
    for (unsigned char ch : body)
    {
        c ^= ch;
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return be32(quint32(data.size())) + body + be32(~c);
}

// The picture part of the input as a PNG whose header says what the input says.
QByteArray picture_from(const QByteArray& part)
{
    if (part.size() < 9) return part; // too short for a header: the bytes as they are
    auto le32 = [&](int at)
    {
        quint32 v = 0;
        for (int i = 3; i >= 0; i--)
            v = v << 8 | quint8(part[at + i]);
        return v;
    };
    const QByteArray ihdr =
        be32(le32(0)) + be32(le32(4)) + QByteArray(1, 8) + QByteArray(1, part[8]) + QByteArray(3, 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", part.mid(9)) +
           png_chunk("IEND", QByteArray());
}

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
    g_root = new QTemporaryDir();
    QDir(g_root->path()).mkpath("skins/one");
    QDir(g_root->path()).mkpath("skin_images");
    g_dir = new QDir(g_root->filePath("skins/one"));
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
    // Names a hostile skin may give as pictures: none of them may block or leave the folder.
    mkfifo(g_dir->filePath("pipe.png").toUtf8().constData(), 0600);
    QDir(g_dir->path()).mkdir("dir.png");
    write_strip("../../skin_images/shared.png", 30, 10);
    write_strip("../../outside.png", 4, 4);
    QFile::link(g_root->filePath("outside.png"), g_dir->filePath("out.png"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const int end_xml = input.indexOf('\0');
    const int end_entity = end_xml < 0 ? -1 : input.indexOf('\0', end_xml + 1);
    write_file("skin.xml", input.left(end_xml < 0 ? input.size() : end_xml));
    write_file("gen.xml", end_xml < 0 ? QByteArray() : input.mid(end_xml + 1, end_entity - end_xml - 1));
    write_file("gen.png", end_entity < 0 ? QByteArray() : picture_from(input.mid(end_entity + 1)));
    tcFuzzBench* bench = new tcFuzzBench(*g_dir);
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
