/*
 * Decodes a plain PNG row by row through libpng straight into a QImage. read checks the signature,
 * sets up libpng and guards decode with setjmp; any libpng error, a short read included, jumps
 * back there and leaves the result at DAMAGED. Objects with destructors therefore belong to read,
 * outside the code that is jumped over.
 */
#include "skin/tc_png_reader.h"

#include "skin/tc_aligned_image.h"

#include <QIODevice>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace
{
void read_data(png_structp png, png_bytep data, png_size_t n)
{
    QIODevice* in = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (in->read(reinterpret_cast<char*>(data), (qint64)n) != (qint64)n) png_error(png, "short read");
}

void quiet_warning(png_structp, png_const_charp) {}

// libpng requires that an error handler does not return; this one goes to the setjmp in read
// without printing the message.
void error_jump(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Rows of file bytes into pixels, written so that the compiler can vectorise them.
void rgb_row(const png_byte* __restrict src, QRgb* __restrict line, png_uint_32 w)
{
    // File bytes come as red, green, blue: 10 20 30 in hexadecimal become 0xff102030, with alpha
    // filled in as opaque.
    for (png_uint_32 x = 0; x < w; x++)
        line[x] = 0xff000000u | (QRgb)src[3 * x] << 16 | (QRgb)src[3 * x + 1] << 8 | src[3 * x + 2];
}

void rgba_row(const png_byte* __restrict src, QRgb* __restrict line, png_uint_32 w)
{
    // Alpha is last in the file but on top in the pixel: 11 22 33 80 in hexadecimal become
    // 0x80112233. Colours are not multiplied by alpha, as Format_ARGB32 expects.
    for (png_uint_32 x = 0; x < w; x++)
        line[x] =
            (QRgb)src[4 * x + 3] << 24 | (QRgb)src[4 * x] << 16 | (QRgb)src[4 * x + 1] << 8 | src[4 * x + 2];
}

// True for the kind of picture this decoder gives the same pixels for as QImageReader.
bool plain_kind(png_structp png, png_infop info)
{
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, nullptr, nullptr, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth != 8 || interlace != PNG_INTERLACE_NONE) return false;
    if (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) return false;
    return !png_get_valid(png, info,
                          PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_sBIT);
}

// The decoding itself, apart from read() so that no object with a destructor lives across the
// jump back from a libpng error.
tcPngReader::tsResult decode(png_structp png, png_infop info, QImage* image, std::vector<png_byte>* row)
{
    png_read_info(png, info);
    if (!plain_kind(png, info)) return tcPngReader::OTHER;
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const bool alpha = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
    // The width limit keeps a line of 4 bytes per pixel within an int, and both limits make the
    // casts to int below lossless.
    if (w == 0 || h == 0 || w > 0x7fffffff / 4 || h > 0x7fffffff) return tcPngReader::DAMAGED;
    *image = tc_aligned_image((int)w, (int)h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image->isNull()) return tcPngReader::DAMAGED;
    row->resize((size_t)w * (alpha ? 4 : 3));
    png_bytep src = row->data();
    for (png_uint_32 y = 0; y < h; y++)
    {
        png_read_row(png, src, nullptr);
        QRgb* line = reinterpret_cast<QRgb*>(image->scanLine((int)y));
        if (alpha)
            rgba_row(src, line, w);
        else
            rgb_row(src, line, w);
    }
    // Reads on to the end chunk, so a file cut off after its last row still counts as DAMAGED.
    png_read_end(png, nullptr);
    return tcPngReader::DECODED;
}
} // namespace

tcPngReader::tsResult tcPngReader::read(QIODevice* in, QImage* image)
{
    *image = QImage();
    png_byte signature[8];
    if (!in || in->read(reinterpret_cast<char*>(signature), 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return OTHER;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, error_jump, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return OTHER;
    }
    std::vector<png_byte> row;
    // Starts as DAMAGED, the answer when an error jumps out of decode. volatile keeps the value
    // defined after the jump.
    volatile tsResult result = DAMAGED;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_read_fn(png, in, read_data);
        // The signature has already been taken from the device, so libpng must not look for it
        // again.
        png_set_sig_bytes(png, 8);
#ifdef PNG_IGNORE_ADLER32
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        result = decode(png, info, image, &row);
    }
    // Reached both after a normal return and after a jump, so libpng's memory is released either
    // way.
    png_destroy_read_struct(&png, &info, nullptr);
    // An error part way leaves some rows filled; the caller gets a null image instead.
    if (result != DECODED) *image = QImage();
    return result;
}
