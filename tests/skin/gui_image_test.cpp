// Skin images (strips, transparency, look-up, placeholder, scaled drawing) and skin fonts.
#include "bench_fixture.h"

#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"

#include <QFont>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Loads small skins written to a temporary folder and compares what their images draw, pixel by
// pixel, with what the skin asked for. The image tests share one course: write the pictures and
// the skin XML, build a bench on that folder, find the images by id, draw, then read pixels back.
// The pictures and the XML must be on disk before build(), and a painter is ended before its
// canvas is read. Plain canvas colour means "not painted", while a picture that could not be used
// shows up as the placeholder pattern. The last test covers font records and needs no bench.
const QVector<QColor> k_rgb = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The fill differs from the picture and placeholder colours used in the tests, so a pixel that
    // still has it was not drawn on.
    img.fill(QColor(10, 20, 30));
    return img;
}

QColor at(const QImage& img, int x, int y)
{
    return QColor::fromRgba(img.pixel(x, y));
}

// Tells a placeholder by four samples, the farthest 15 pixels right of and below the corner. A
// caller's canvas must reach that far, and nothing may have been drawn over those points since.
bool is_placeholder_at(const QImage& img, int x, int y)
{
    // red outline corner, white inside off the diagonals, red diagonal
    return at(img, x, y) == QColor(Qt::red) && at(img, x + 4, y + 1) == QColor(Qt::white) &&
           at(img, x + 5, y + 5) == QColor(Qt::red) && at(img, x + 15, y + 15) == QColor(Qt::red);
}
} // namespace

TEST(SkinImage, StripSectionsDrawTheirOwnPixels)
{
    QTemporaryDir dir;
    // 100 does not divide by 3. The section width is cut to 33, so the last column belongs to no
    // section.
    ASSERT_TRUE(write_strip(dir.path() + "/h.png", 100, 40, k_rgb));
    ASSERT_TRUE(write_strip(dir.path() + "/v.png", 30, 90, k_rgb, true));
    ASSERT_TRUE(write_skin(dir, "<image id=\"h\" file=\"h.png\" sections=\"3\"/>"
                                "<image id=\"v\" file=\"v.png\" sections=\"3\" direction=\"vert\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    // The casts are unchecked, so these ids must stay on image elements in the XML above.
    tcGuiImage* h = static_cast<tcGuiImage*>(b.find_object("h"));
    tcGuiImage* v = static_cast<tcGuiImage*>(b.find_object("v"));
    ASSERT_TRUE(h->has_pixmap() && v->has_pixmap());
    EXPECT_EQ(100, h->w);
    EXPECT_EQ(40, h->h);
    EXPECT_EQ(33, h->section_w());
    EXPECT_EQ(40, h->section_h());
    // Stacked sections split the height instead of the width: 90 / 3 = 30 rows, with the full 30
    // columns.
    EXPECT_EQ(30, v->section_w());
    EXPECT_EQ(30, v->section_h());
    EXPECT_EQ(QRect(0, 0, 100, 40), h->obj_rect);

    struct Case
    {
        tcGuiImage* img;
        int section;
    };
    for (const Case& c : {Case{h, 0}, Case{h, 1}, Case{h, 2}, Case{v, 0}, Case{v, 2}})
    {
        SCOPED_TRACE(c.section);
        QImage out = canvas(60, 60);
        QPainter p(&out);
        c.img->draw_section(&p, 5, 7, c.section);
        p.end();
        const int sw = c.img->section_w(), sh = c.img->section_h();
        EXPECT_EQ(k_rgb[c.section], at(out, 5, 7));
        // The far corner proves the section's full size. For section 1 of h it is (5 + 33 - 1, 7 +
        // 40 - 1) = (37, 46), and the checks below step one pixel past it in x and in y.
        EXPECT_EQ(k_rgb[c.section], at(out, 5 + sw - 1, 7 + sh - 1));
        EXPECT_EQ(QColor(10, 20, 30), at(out, 5 + sw, 7)); // nothing of the next section
        EXPECT_EQ(QColor(10, 20, 30), at(out, 5, 7 + sh));
    }

    // Part of a section, relative to the section's corner.
    QImage out = canvas(60, 60);
    QPainter p(&out);
    // The section is 33 wide, so an offset of 30 leaves columns 30 to 32 of the 10 asked for. They
    // land on x 0 to 2, and the 5 rows on y 0 to 4.
    h->draw_section_part(&p, 0, 0, 1, 30, 0, 10, 5);   // 3 pixels of section 1, cut at its edge
    // Two columns and three rows lie before the corner and are dropped without moving the rest.
    // What remains is 3 by 3, drawn from (10 + 2, 20 + 3) = (12, 23) to (14, 25).
    h->draw_section_part(&p, 10, 20, 2, -2, -3, 5, 6); // starts before the section's corner
    p.end();
    EXPECT_EQ(k_rgb[1], at(out, 2, 0));
    EXPECT_EQ(k_rgb[1], at(out, 2, 4));
    EXPECT_EQ(QColor(10, 20, 30), at(out, 3, 4)); // nothing of section 2
    EXPECT_EQ(QColor(10, 20, 30), at(out, 3, 5));
    EXPECT_EQ(QColor(10, 20, 30), at(out, 11, 22)); // before the corner: nothing of section 1
    EXPECT_EQ(QColor(10, 20, 30), at(out, 11, 23));
    EXPECT_EQ(k_rgb[2], at(out, 12, 23));
    EXPECT_EQ(k_rgb[2], at(out, 14, 25));
    EXPECT_EQ(QColor(10, 20, 30), at(out, 15, 25));

    // 3 is the first index past the three sections and -1 lies below the first. Both must give the
    // placeholder, not an empty spot or a neighbour's pixels.
    for (int bad : {3, -1})
    {
        SCOPED_TRACE(bad);
        QImage o = canvas(40, 40);
        QPainter q(&o);
        h->draw_section(&q, 4, 4, bad);
        // Drawn second, from (20, 20). The first placeholder's farthest sample is (19, 19), so it
        // stays readable even where the two overlap.
        h->draw_section_part(&q, 20, 20, bad, 0, 0, 5, 5);
        q.end();
        EXPECT_TRUE(is_placeholder_at(o, 4, 4));
        EXPECT_TRUE(is_placeholder_at(o, 20, 20));
    }
}

TEST(SkinImage, ScaledPainterDrawsTheSectionScaled)
{
    QTemporaryDir dir;
    // 90 columns give sections of exactly 30, so in this test rounding comes from the painter's
    // scale alone.
    ASSERT_TRUE(write_strip(dir.path() + "/h.png", 90, 20, k_rgb));
    ASSERT_TRUE(write_skin(dir, "<image id=\"h\" file=\"h.png\" sections=\"3\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    tcGuiImage* h = static_cast<tcGuiImage*>(b.find_object("h"));
    for (double s : {2.0, 1.5})
    {
        SCOPED_TRACE(s);
        // Holds the first round's pixmap key. An equal key in the second round means the same
        // pixmap data, where a rebuilt copy would have a new one.
        qint64 copy_key = 0;
        for (int round = 0; round < 2; round++) // the second paint reuses the scaled copy
        {
            QImage out = canvas(120, 80);
            QPainter p(&out);
            p.scale(s, s);
            h->draw_section(&p, 10, 10, 1);
            p.end();
            // At scale 1.5 the section runs from 15 to (10 + 30) * 1.5 - 1 = 59 across and ends at
            // (10 + 20) * 1.5 - 1 = 44 down. The samples stay one pixel inside and two outside,
            // which leaves room for blended edges.
            const int x0 = (int)(10 * s), x1 = (int)((10 + 30) * s) - 1, y1 = (int)((10 + 20) * s) - 1;
            EXPECT_EQ(k_rgb[1], at(out, x0 + 1, x0 + 1));
            EXPECT_EQ(k_rgb[1], at(out, x1 - 1, y1 - 1));
            EXPECT_EQ(QColor(10, 20, 30), at(out, x1 + 2, x0 + 2));
            EXPECT_EQ(QColor(10, 20, 30), at(out, x0 - 2, x0 + 2));
            ASSERT_TRUE(h->scaled_copy());
            // The copy holds the whole strip, not one section: 180 by 40 at scale 2 and 135 by 30
            // at 1.5. The second scale must therefore replace the copy made for the first.
            EXPECT_EQ(QSize((int)std::lround(90 * s), (int)std::lround(20 * s)), h->scaled_copy()->size());
            if (round == 0)
                copy_key = h->scaled_copy()->cacheKey();
            else
                EXPECT_EQ(copy_key, h->scaled_copy()->cacheKey());
        }
    }
}

TEST(SkinImage, TransparencyColourMasksOnlyWhenGiven)
{
    QTemporaryDir dir;
    // Two colours share the 20 columns, so x = 3 samples the magenta half and x = 13 the green
    // one.
    ASSERT_TRUE(write_strip(dir.path() + "/m.png", 20, 10, {QColor(255, 0, 255), QColor(0, 255, 0)}));
    ASSERT_TRUE(write_skin(dir, "<image id=\"keyed\" file=\"m.png\" trans=\"FF00FF\"/>"
                                "<image id=\"plain\" file=\"m.png\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    for (const char* name : {"keyed", "plain"})
    {
        SCOPED_TRACE(name);
        QImage out = canvas(20, 10);
        QPainter p(&out);
        static_cast<tcGuiImage*>(b.find_object(name))->draw(&p, 0, 0);
        p.end();
        const bool keyed = QString(name) == "keyed";
        // The same file serves both images, so a mask made for "keyed" must not leak into "plain".
        EXPECT_EQ(keyed ? QColor(10, 20, 30) : QColor(255, 0, 255), at(out, 3, 3));
        EXPECT_EQ(QColor(0, 255, 0), at(out, 13, 3));
    }
}

TEST(SkinImage, FileLookupAndMissingPictures)
{
    // root/skin_images/shared.png is found from root/skins/one (two levels up).
    QTemporaryDir root;
    QDir().mkpath(root.path() + "/skin_images");
    QDir().mkpath(root.path() + "/skins/one");
    ASSERT_TRUE(write_strip(root.path() + "/skin_images/shared.png", 12, 8, {QColor(1, 2, 3)}));
    ASSERT_TRUE(write_strip(root.path() + "/skin_images/both.png", 12, 8, {QColor(1, 2, 3)}));
    // The widths differ, 14 here and 12 in the shared folder, so an image's w tells which file was
    // loaded.
    ASSERT_TRUE(write_strip(root.path() + "/skins/one/both.png", 14, 8, {QColor(4, 5, 6)}));
    ASSERT_TRUE(write_skin(root,
                           "<image id=\"shared\" file=\"shared.png\"/>"
                           "<image id=\"both\" file=\"both.png\"/>"
                           "<image id=\"gone\" file=\"gone.png\"/>"
                           "<image id=\"never\"/>"
                           "<image id=\"notapng\" file=\"skin.xml\"/>",
                           "skins/one"));
    tcTestBench b{QDir(root.path() + "/skins/one")};
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(QStringList({"Opening skin file"}), b.messages); // missing pictures are not reported
    auto img = [&](const char* n) { return static_cast<tcGuiImage*>(b.find_object(n)); };
    EXPECT_EQ(QDir(root.path()).absoluteFilePath("skin_images/shared.png"), img("shared")->file);
    EXPECT_EQ(12, img("shared")->w);
    EXPECT_EQ(14, img("both")->w); // the skin folder wins
    // When the look-up finds nothing, the path in the skin folder is what stays in file.
    EXPECT_EQ(QDir(root.path()).absoluteFilePath("skins/one/gone.png"), img("gone")->file);
    // Three ways to end without a picture: the file does not exist, no file is named, or the named
    // file is no picture. Each falls back to a size of 20 by 20.
    for (const char* n : {"gone", "never", "notapng"})
    {
        SCOPED_TRACE(n);
        EXPECT_FALSE(img(n)->has_pixmap());
        EXPECT_EQ(20, img(n)->w);
        EXPECT_EQ(20, img(n)->h);
        QImage out = canvas(40, 40);
        QPainter p(&out);
        img(n)->draw(&p, 2, 3);
        // The 5 by 5 asked for here does not shrink the placeholder: its diagonal is still
        // expected at (35, 35).
        img(n)->draw_stretched(&p, 20, 20, 5, 5);
        p.end();
        EXPECT_TRUE(is_placeholder_at(out, 2, 3));
        EXPECT_TRUE(is_placeholder_at(out, 20, 20));
    }
}

TEST(SkinImage, OversizedPicturesAreNotDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_file(dir.path() + "/huge.png", png_header_only(30000, 30000)));
    // Only 4 * 70000 = 280000 pixels in area, so a limit on the pixel count alone would let it
    // through. The height has to count as well.
    ASSERT_TRUE(write_file(dir.path() + "/tall.png", png_header_only(4, 70000)));
    ASSERT_TRUE(
        write_skin(dir, "<image id=\"huge\" file=\"huge.png\"/><image id=\"tall\" file=\"tall.png\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    for (const char* n : {"huge", "tall"})
    {
        SCOPED_TRACE(n);
        tcGuiImage* img = static_cast<tcGuiImage*>(b.find_object(n));
        EXPECT_FALSE(img->has_pixmap());
        EXPECT_EQ(20, img->w);
        // Exactly one warning for each picture, with the absolute path first and the image id
        // second.
        EXPECT_EQ(1, b.count_messages(QString("WARNING: The picture \"%1\" of image \"%2\" is too large")
                                          .arg(QDir(dir.path()).absoluteFilePath(QString(n) + ".png"), n)));
    }
}

TEST(SkinFont, SizeRuleWeightAndStyle)
{
    struct Case
    {
        int size, pixels;
    };
    tcGuiFont f("x");
    EXPECT_EQ(11, f.font->pixelSize());
    EXPECT_EQ(10, f.space);
    // 50 and 75 are Qt 5's numbers for normal and bold weight.
    EXPECT_EQ(50, f.font->weight());
    // The pixel size is the given size less 3, but at least 5: 9 gives 6, while 8, 3 and -1 end at
    // 5.
    for (const Case& c : {Case{14, 11}, Case{8, 5}, Case{3, 5}, Case{-1, 5}, Case{9, 6}, Case{40, 37}})
    {
        SCOPED_TRACE(c.size);
        f.set_size(c.size);
        EXPECT_EQ(c.pixels, f.font->pixelSize());
    }
    f.set_bold(true);
    EXPECT_EQ(75, f.font->weight());
    f.set_bold(false);
    EXPECT_EQ(50, f.font->weight());
    f.set_italic(true);
    EXPECT_EQ(QFont::StyleItalic, f.font->style());
    f.set_face("Lato");
    EXPECT_EQ("Lato", f.font->family());
    EXPECT_EQ("DejaVu Sans Mono", tcGuiFont::available_face("Nonexistent Mono"));
    EXPECT_EQ("DejaVu Sans", tcGuiFont::available_face("DejaVu Sans"));
}
