/*
 * Encodes a QImage as PNG in memory through libpng. png_encode converts the picture to ARGB32,
 * lets opaque choose between RGB and RGBA, then writes it row by row while append collects the
 * bytes in a QByteArray. A libpng error jumps back to the setjmp point, which discards the partial
 * output.
 */
#include "skingen_png.h"

#include <png.h>

#include <vector>

namespace
{
void append(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), (int)n);
}

void no_flush(png_structp) {}

bool opaque(const QImage& img)
{
    for (int y = 0; y < img.height(); y++)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x++)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}
} // namespace

QByteArray png_encode(const QImage& src)
{
    if (src.isNull()) return QByteArray();
    // Also undoes premultiplied alpha, since PNG stores straight colour values.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const bool rgb = opaque(img);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        // Reached with png null too, which libpng accepts here.
        png_destroy_write_struct(&png, nullptr);
        return QByteArray();
    }
    // Declared ahead of setjmp so that a jump back does not bypass its construction or
    // destruction.
    QByteArray out;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, (png_uint_32)img.width(), (png_uint_32)img.height(), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // ARGB32 words are B, G, R, A in memory on little-endian machines, A, R, G, B on big-endian.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
    {
        png_set_bgr(png);
        // Rows still hold four bytes per pixel; the filler setting makes libpng drop the alpha
        // byte, so 4 bytes in become 3 out.
        if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    else
    {
        png_set_swap_alpha(png);
        if (rgb) png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < img.height(); y++)
        png_write_row(png, const_cast<png_bytep>(img.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}
