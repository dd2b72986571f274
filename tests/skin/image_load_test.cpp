// Loading skin pictures from hostile skins: one decode per file, the skin's pixel budget,
// confined paths, files that are not regular, page-aligned buffers and per-section scaling.
#include "bench_fixture.h"

#include "skin/tc_gui_image.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
tcGuiImage* image(tcBench& b, const char* name)
{
    return static_cast<tcGuiImage*>(b.find_object(name));
}

bool aligned(const void* p)
{
    return (reinterpret_cast<quintptr>(p) & 4095) == 0;
}

} // namespace

TEST(SkinPictures, OneFileIsDecodedOnceIntoAnAlignedBufferTheImagesShare)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_strip(dir.path() + "/bg.png", 1280, 800, {QColor(30, 40, 50)}));
    ASSERT_TRUE(write_strip(dir.path() + "/m.png", 20, 10, {QColor(255, 0, 255), QColor(0, 255, 0)}));
    QByteArray xml;
    for (int i = 0; i < 8; i++)
        xml += QString("<image id=\"bg%1\" file=\"bg.png\"/>").arg(i).toUtf8();
    xml += "<image id=\"same\" file=\"./bg.png\"/><image id=\"keyed\" file=\"m.png\" trans=\"FF00FF\"/>"
           "<image id=\"plain\" file=\"m.png\"/>";
    ASSERT_TRUE(write_skin(dir, xml));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(QStringList({"Opening skin file"}), b.messages);

    // The pixmap draws from the decoded buffer itself: no copy, so it stays page-aligned.
    const uchar* bits = image(b, "bg0")->pixmap->toImage().constBits();
    EXPECT_TRUE(aligned(bits));
    for (const char* n : {"bg1", "bg7", "same"})
        EXPECT_EQ(bits, image(b, n)->pixmap->toImage().constBits()) << n;
    // An opaque picture is kept opaque, which the painter copies without blending.
    EXPECT_FALSE(image(b, "bg0")->pixmap->hasAlphaChannel());

    // The keyed image has its own copy; the plain one keeps the magenta.
    const QImage keyed = image(b, "keyed")->pixmap->toImage();
    const QImage plain = image(b, "plain")->pixmap->toImage();
    EXPECT_NE(keyed.constBits(), plain.constBits());
    EXPECT_EQ(0, qAlpha(keyed.pixel(3, 3)));
    EXPECT_EQ(qRgb(255, 0, 255), plain.pixel(3, 3));
    EXPECT_EQ(qRgb(0, 255, 0), keyed.pixel(13, 3));

    // The scaled copy a scaled painter draws from is page-aligned too.
    QImage out(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.scale(2, 2);
    image(b, "bg0")->draw(&p, 0, 0);
    p.end();
    ASSERT_TRUE(image(b, "bg0")->scaled_copy());
    EXPECT_TRUE(aligned(image(b, "bg0")->scaled_copy()->toImage().constBits()));
}

TEST(SkinPictures, PixelBudgetBoundsTheSkinNotTheReferences)
{
    // Each file claims 5000 x 5000 pixels (25 M, under the cap of one picture); three distinct
    // ones ask for more than a skin may hold, eight references to one of them do not.
    QTemporaryDir dir;
    for (const char* n : {"a", "b", "c"})
        ASSERT_TRUE(write_file(QString("%1/%2.png").arg(dir.path(), n), png_header_only(5000, 5000)));
    QByteArray xml;
    for (int i = 0; i < 8; i++)
        xml += QString("<image id=\"same%1\" file=\"a.png\"/>").arg(i).toUtf8();
    xml += "<image id=\"b\" file=\"b.png\"/><image id=\"c\" file=\"c.png\"/>";
    ASSERT_TRUE(write_skin(dir, xml));
    tcTestBench b{QDir(dir.path())};
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(0, b.build());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(1, b.count_messages("WARNING: The picture")) << b.joined().toStdString();
    EXPECT_EQ(1, b.count_messages(QString("WARNING: The picture \"%1\" of image \"c\" is beyond the pixels")
                                      .arg(QDir(dir.path()).absoluteFilePath("c.png"))))
        << b.joined().toStdString();
    for (const char* n : {"same0", "same7", "b", "c"})
    {
        EXPECT_FALSE(image(b, n)->has_pixmap()) << n; // the claims decode to nothing
        EXPECT_EQ(20, image(b, n)->w) << n;
    }
    EXPECT_EQ(50ll * 1000 * 1000, b.image_cache.pixels_used);
}

TEST(SkinPictures, PathsStayInsideTheSkinFolders)
{
    // root/skins/one is the skin; root/skin_images the shared folder; root/secret.png is outside.
    QTemporaryDir root;
    QDir().mkpath(root.path() + "/skins/one/sub");
    QDir().mkpath(root.path() + "/skin_images");
    const QVector<QColor> c = {QColor(1, 2, 3)};
    ASSERT_TRUE(write_strip(root.path() + "/secret.png", 8, 8, c));
    ASSERT_TRUE(write_strip(root.path() + "/skins/one/sub/ok.png", 9, 8, c));
    ASSERT_TRUE(write_strip(root.path() + "/skin_images/shared.png", 10, 8, c));
    ASSERT_EQ(0, ::symlink((root.path() + "/secret.png").toUtf8().constData(),
                           (root.path() + "/skins/one/link.png").toUtf8().constData()));
    ASSERT_EQ(0, ::symlink((root.path() + "/skin_images/shared.png").toUtf8().constData(),
                           (root.path() + "/skins/one/inlink.png").toUtf8().constData()));
    struct Case
    {
        const char* file;
        int w; // 0: refused with a warning
        const char* why;
    };
    const QByteArray abs = (root.path() + "/secret.png").toUtf8();
    const Case cases[] = {
        {"sub/ok.png", 9, nullptr},
        {"shared.png", 10, nullptr},
        {"../secret.png", 0, "is not a relative path inside the skin folder"},
        {"../../secret.png", 0, "is not a relative path inside the skin folder"},
        {"sub/../../secret.png", 0, "is not a relative path inside the skin folder"},
        {"sub\\..\\..\\secret.png", 0, "is not a relative path inside the skin folder"},
        {abs.constData(), 0, "is not a relative path inside the skin folder"},
        {"file:secret.png", 0, "is not a relative path inside the skin folder"},
        {"link.png", 0, "lies outside the skin folder"},
        {"inlink.png", 10, nullptr}, // a link into the shared folder stays inside
        {"secret.png", 0, nullptr},  // two levels up is no picture folder: missing, unreported
    };
    QByteArray xml;
    int i = 0;
    for (const Case& k : cases)
        xml +=
            QString("<image id=\"i%1\" file=\"%2\"/>").arg(i++).arg(QString(k.file).toHtmlEscaped()).toUtf8();
    ASSERT_TRUE(write_skin(root, xml, "skins/one"));
    tcTestBench b{QDir(root.path() + "/skins/one")};
    ASSERT_EQ(0, b.build());
    i = 0;
    int warnings = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.file);
        const QString id = QString("i%1").arg(i++);
        tcGuiImage* img = image(b, id.toUtf8().constData());
        EXPECT_EQ(k.w > 0, img->has_pixmap());
        EXPECT_EQ(k.w > 0 ? k.w : 20, img->w);
        if (k.why)
        {
            warnings++;
            EXPECT_EQ(1, b.count_messages(
                             QString("WARNING: The picture \"%1\" of image \"%2\" %3; it is not loaded.")
                                 .arg(img->file, id, k.why)))
                << b.joined().toStdString();
        }
    }
    EXPECT_EQ(warnings, b.count_messages("WARNING: "));
}

TEST(SkinPictures, FifoOrFolderNamedAsPictureIsRefusedWithoutBlocking)
{
    QTemporaryDir dir;
    const QByteArray fifo = (dir.path() + "/pipe.png").toUtf8();
    ASSERT_EQ(0, ::mkfifo(fifo.constData(), 0600));
    QDir().mkpath(dir.path() + "/folder.png");
    ASSERT_TRUE(write_skin(dir, "<image id=\"p\" file=\"pipe.png\"/><image id=\"f\" file=\"folder.png\"/>"));
    // Should the loader open the FIFO, a writer that comes and goes ends its wait; the test then
    // fails instead of hanging.
    std::atomic<bool> done{false}, rescued{false};
    std::thread watchdog(
        [&]
        {
            for (int i = 0; i < 500 && !done; i++)
                usleep(10000);
            if (done) return;
            rescued = true;
            const int fd = ::open(fifo.constData(), O_WRONLY);
            if (fd >= 0) ::close(fd);
        });
    tcTestBench b{QDir(dir.path())};
    const int r = b.build();
    done = true;
    watchdog.join();
    ASSERT_EQ(0, r);
    EXPECT_FALSE(rescued);
    for (const char* n : {"p", "f"})
    {
        SCOPED_TRACE(n);
        EXPECT_FALSE(image(b, n)->has_pixmap());
        EXPECT_EQ(
            1, b.count_messages(QString("WARNING: The picture \"%1\" of image \"%2\" is not a regular file")
                                    .arg(image(b, n)->file, n)));
    }
}

TEST(SkinPictures, ScaledSectionsTakeNoPixelsOfTheirNeighbours)
{
    // Sections of distinct flat colours: at any scale every drawn pixel of a section is exactly
    // its own colour, also where it meets the next section.
    const QVector<QColor> colours = {QColor(0x28, 0xC8, 0x3C), QColor(0x10, 0x20, 0xF0),
                                     QColor(0xF0, 0x80, 0x00)};
    QTemporaryDir dir;
    ASSERT_TRUE(write_strip(dir.path() + "/h.png", 21, 10, colours));
    ASSERT_TRUE(write_strip(dir.path() + "/v.png", 10, 33, colours, true));
    ASSERT_TRUE(write_skin(dir, "<image id=\"h\" file=\"h.png\" sections=\"3\"/>"
                                "<image id=\"v\" file=\"v.png\" sections=\"3\" direction=\"vert\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    const QColor bg(1, 1, 1);
    for (double s : {1.5, 1.25, 2.0, 0.75, 2.6})
        for (const char* n : {"h", "v"})
            for (int section = 0; section < 3; section++)
            {
                SCOPED_TRACE(QString("%1 %2 section %3").arg(s).arg(n).arg(section).toStdString());
                tcGuiImage* img = image(b, n);
                QImage out(120, 120, QImage::Format_ARGB32_Premultiplied);
                out.fill(bg);
                QPainter p(&out);
                p.scale(s, s);
                img->draw_section(&p, 3, 4, section);
                p.end();
                int own = 0;
                for (int y = 0; y < out.height(); y++)
                    for (int x = 0; x < out.width(); x++)
                    {
                        const QColor c = QColor::fromRgb(out.pixel(x, y));
                        if (c == bg) continue;
                        ASSERT_EQ(colours[section].name().toStdString(), c.name().toStdString())
                            << x << "," << y;
                        own++;
                    }
                // The section covers its scaled size, give or take a row or column of rounding.
                const double want = img->section_w() * s * img->section_h() * s;
                EXPECT_NEAR(want, own, (img->section_w() + img->section_h()) * s + 2);
            }
}

// Pictures read ahead on several threads give the skin exactly what reading each when its image
// is created gives: the same pixels, the same warnings in the same order, the same budget spent.
TEST(SkinPictures, ReadingAheadOnThreadsChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_strip(dir.path() + "/bg.png", 640, 400, {QColor(20, 30, 40), QColor(90, 80, 70)}));
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(write_strip(QString("%1/s%2.png").arg(dir.path()).arg(i), 60 + i, 20,
                                {QColor(255, 0, 255), QColor(i * 40, 200, 100, 128)}));
    QImage grey(33, 9, QImage::Format_Grayscale8);
    grey.fill(77);
    ASSERT_TRUE(grey.save(dir.path() + "/grey.png"));
    for (const char* n : {"a", "b", "c"}) // 25 M pixels each: the third is beyond the budget
        ASSERT_TRUE(write_file(QString("%1/%2.png").arg(dir.path(), n), png_header_only(5000, 5000)));
    ASSERT_TRUE(write_file(dir.path() + "/huge.png", png_header_only(70000, 10)));
    QByteArray cut;
    {
        QFile f(dir.path() + "/s0.png");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        cut = f.readAll().left(60);
    }
    ASSERT_TRUE(write_file(dir.path() + "/cut.png", cut));
    QByteArray xml = "<image id=\"bg\" file=\"bg.png\"/><image id=\"bg2\" file=\"./bg.png\"/>"
                     "<image id=\"a\" file=\"a.png\"/><image id=\"grey\" file=\"grey.png\"/>"
                     "<image id=\"b\" file=\"b.png\"/><image id=\"c\" file=\"c.png\"/>"
                     "<image id=\"huge\" file=\"huge.png\"/><image id=\"cut\" file=\"cut.png\"/>"
                     "<image id=\"none\" file=\"none.png\"/><image id=\"out\" file=\"../x.png\"/>"
                     "<image id=\"c2\" file=\"c.png\"/>";
    for (int i = 0; i < 6; i++)
        xml += QString("<image id=\"s%1\" file=\"s%1.png\" trans=\"%2\"/>")
                   .arg(i)
                   .arg(i % 2 ? "FF00FF" : "")
                   .toUtf8();
    ASSERT_TRUE(write_skin(dir, xml));

    tcTestBench one{QDir(dir.path())}, many{QDir(dir.path())};
    one.decode_threads = 1;
    many.decode_threads = 4;
    ASSERT_EQ(0, one.build());
    ASSERT_EQ(0, many.build());
    EXPECT_EQ(one.messages, many.messages);
    EXPECT_EQ(4, one.count_messages("WARNING: The picture")) << one.joined().toStdString();
    EXPECT_EQ(one.image_cache.pixels_used, many.image_cache.pixels_used);
    int drawn = 0;
    for (tsGuiObjectNode* n = one.object_list->head; n; n = n->next)
    {
        const tcGuiImage* a = image(one, n->object->name.buf);
        const tcGuiImage* b = image(many, n->object->name.buf);
        ASSERT_TRUE(a && b) << n->object->name.buf;
        ASSERT_EQ(a->has_pixmap(), b->has_pixmap()) << n->object->name.buf;
        if (!a->has_pixmap()) continue;
        EXPECT_EQ(a->pixmap->toImage(), b->pixmap->toImage()) << n->object->name.buf;
        drawn++;
    }
    EXPECT_EQ(9, drawn); // bg twice, grey, the six strips
}
