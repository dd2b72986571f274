// The direct PNG decoder of skin pictures: the same pixels as QImageReader for the pictures it
// takes, the general reader for all others, damaged files refused, and a skin loading through
// either path alike.
#include "bench_fixture.h"

#include "skin/tc_gui_image.h"
#include "skin/tc_png_reader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
// A picture with every channel varying, so that a swapped or shifted channel shows.
QImage varied(int w, int h, QImage::Format format, bool translucent)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            img.setPixel(x, y,
                         qRgba((x * 37 + y) & 255, (y * 53 + 7) & 255, (x * y + 11) & 255,
                               translucent ? (x * 29 + y * 3) & 255 : 255));
    return img.convertToFormat(format);
}

QByteArray encode(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buf, "png").write(img));
    return bytes;
}

QImage with_profile(QImage img)
{
    img.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, 1.8f));
    return img;
}

tcPngReader::tsResult decode(const QByteArray& bytes, QImage* img)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return tcPngReader::read(&buf, img);
}

QImage general(const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return QImageReader(&buf, "png").read();
}

// The offset of the last IDAT chunk's length field.
int last_idat(const QByteArray& png)
{
    int at = 8, found = -1;
    while (at + 8 <= png.size())
    {
        const quint32 len = quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16 |
                            quint32(quint8(png[at + 2])) << 8 | quint32(quint8(png[at + 3]));
        if (png.mid(at + 4, 4) == "IDAT") found = at;
        at += 12 + int(len);
    }
    return found;
}

// Flips a byte of the last IDAT's data at from_end bytes before its CRC, optionally writing the
// chunk's CRC anew so that only the zlib stream is wrong.
QByteArray damaged(QByteArray png, int from_end, bool fix_crc)
{
    const int at = last_idat(png);
    const int len = int(quint8(png[at + 2])) << 8 | int(quint8(png[at + 3]));
    png[at + 8 + len - from_end] = char(png[at + 8 + len - from_end] ^ 0x5a);
    if (fix_crc)
    {
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + at + 4), uInt(len + 4));
        for (int i = 0; i < 4; i++)
            png[at + 8 + len + i] = char(crc >> (24 - 8 * i));
    }
    return png;
}
} // namespace

TEST(PngReader, TakesPlainRgbAndRgbaWithTheGeneralReadersPixels)
{
    struct tsCase
    {
        const char* what;
        QImage picture;
    } cases[] = {
        {"opaque, RGB", varied(301, 17, QImage::Format_RGB32, false)},
        {"translucent, RGBA", varied(64, 40, QImage::Format_ARGB32, true)},
        {"one pixel wide", varied(1, 9, QImage::Format_RGB32, false)},
        {"one pixel", varied(1, 1, QImage::Format_ARGB32, true)},
    };
    for (const tsCase& c : cases)
    {
        const QByteArray png = encode(c.picture);
        QImage img;
        ASSERT_EQ(tcPngReader::DECODED, decode(png, &img)) << c.what;
        const QImage want = general(png);
        EXPECT_EQ(want.format(), img.format()) << c.what;
        EXPECT_EQ(want, img) << c.what;
        EXPECT_EQ(0u, reinterpret_cast<quintptr>(img.constBits()) & 4095) << c.what;
    }
}

TEST(PngReader, LeavesOtherKindsAndRefusesDamagedFiles)
{
    const QByteArray rgb = encode(varied(120, 30, QImage::Format_RGB32, false));
    struct tsCase
    {
        const char* what;
        QByteArray bytes;
        tcPngReader::tsResult want;
        bool general_decodes;
    } cases[] = {
        {"grey", encode(varied(20, 5, QImage::Format_Grayscale8, false)), tcPngReader::OTHER, true},
        {"palette", encode(varied(20, 5, QImage::Format_Indexed8, false)), tcPngReader::OTHER, true},
        {"16 bits", encode(varied(20, 5, QImage::Format_RGBA64, true)), tcPngReader::OTHER, true},
        {"colour profile", encode(with_profile(varied(20, 5, QImage::Format_RGB32, false))),
         tcPngReader::OTHER, true},
        {"not a PNG", QByteArray("BM not a png at all"), tcPngReader::OTHER, false},
        {"cut short", rgb.left(rgb.size() / 2), tcPngReader::DAMAGED, false},
        {"pixel data with a wrong CRC", damaged(rgb, 12, false), tcPngReader::DAMAGED, false},
        {"pixel stream broken, CRC right", damaged(rgb, 12, true), tcPngReader::DAMAGED, false},
    };
    for (const tsCase& c : cases)
    {
        QImage img;
        EXPECT_EQ(c.want, decode(c.bytes, &img)) << c.what;
        EXPECT_TRUE(img.isNull()) << c.what;
        EXPECT_EQ(c.general_decodes, !general(c.bytes).isNull()) << c.what;
    }
    // Only the stream's own checksum wrong (the chunk CRC right): the pixels are whole and taken,
    // where the general reader gives up.
    QImage img;
    EXPECT_EQ(tcPngReader::DECODED, decode(damaged(rgb, 1, true), &img));
    EXPECT_EQ(general(rgb), img);
}

// A skin's pictures load alike through the direct decoder and the general reader, and a damaged
// one is a placeholder without a report, as before.
TEST(PngReader, SkinPicturesOfEveryKindLoad)
{
    QTemporaryDir dir;
    const QImage rgb = varied(90, 12, QImage::Format_RGB32, false);
    const QImage rgba = varied(30, 12, QImage::Format_ARGB32, true);
    const QImage grey = varied(30, 12, QImage::Format_Grayscale8, false);
    ASSERT_TRUE(rgb.save(dir.filePath("rgb.png")));
    ASSERT_TRUE(rgba.save(dir.filePath("rgba.png")));
    ASSERT_TRUE(grey.save(dir.filePath("grey.png")));
    QFile bad(dir.filePath("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(damaged(encode(rgb), 12, false));
    bad.close();
    ASSERT_TRUE(write_skin(dir,
                           "<image id=\"rgb\" file=\"rgb.png\"/><image id=\"rgba\" file=\"rgba.png\"/>"
                           "<image id=\"grey\" file=\"grey.png\"/><image id=\"bad\" file=\"bad.png\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(QStringList({"Opening skin file"}), b.messages);
    auto pixels = [&](const char* n)
    {
        const tcGuiImage* i = static_cast<tcGuiImage*>(b.find_object(n));
        return i && i->pixmap ? i->pixmap->toImage() : QImage();
    };
    EXPECT_EQ(rgb, pixels("rgb"));
    EXPECT_FALSE(pixels("rgb").hasAlphaChannel());
    EXPECT_EQ(rgba.convertToFormat(QImage::Format_ARGB32_Premultiplied), pixels("rgba"));
    EXPECT_EQ(grey.convertToFormat(QImage::Format_RGB32),
              pixels("grey").convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(pixels("bad").isNull());
}
