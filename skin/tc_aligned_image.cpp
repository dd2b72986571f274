/*
 * Allocates page-aligned pixel buffers, hands them to QImage, and copies or converts existing
 * images into them.
 */
#include "skin/tc_aligned_image.h"

#include <QPainter>

#include <cstdlib>

namespace {
constexpr size_t kPage = 4096;

void free_buffer(void* p) { std::free(p); }
} // namespace

QImage tc_aligned_image(int w, int h, QImage::Format format)
{
    if (w <= 0 || h <= 0)
        return QImage();
    // A one-pixel image of the format tells its bits per pixel. At 24 bits, 3 pixels need 72 bits,
    // which round up to 96, or 12 bytes a row.
    const int depth = QImage(1, 1, format).depth();
    if (depth <= 0)
        return QImage();
    // Rows stay 32-bit aligned as QImage expects.
    const qint64 bpl = (((qint64)w * depth + 31) / 32) * 4;
    const qint64 bytes = bpl * h;
    if (bpl > INT32_MAX || bytes <= 0)
        return QImage();
    void* buf = nullptr;
    // Rounded up to whole pages, so 5000 bytes become 8192.
    const size_t size = ((size_t)bytes + kPage - 1) / kPage * kPage;
    if (posix_memalign(&buf, kPage, size) != 0)
        return QImage();
    // From here the image owns the buffer and frees it through free_buffer with its last copy. A
    // null image never took it over, so it is freed by hand.
    QImage img(static_cast<uchar*>(buf), w, h, (int)bpl, format, free_buffer, buf);
    if (img.isNull())
        std::free(buf);
    return img;
}

QImage tc_aligned_copy(const QImage& src, QImage::Format format)
{
    if (src.isNull())
        return QImage();
    QImage dst = tc_aligned_image(src.width(), src.height(), format);
    // Falls back to an ordinary converted image, whose buffer need not be page-aligned.
    if (dst.isNull())
        return src.convertToFormat(format);
    if (src.format() == format && src.bytesPerLine() == dst.bytesPerLine())
    {
        for (int y = 0; y < src.height(); ++y)
            memcpy(dst.scanLine(y), src.constScanLine(y), (size_t)src.bytesPerLine());
    }
    else
    {
        dst.fill(Qt::transparent);
        QPainter p(&dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, src);
    }
    dst.setDevicePixelRatio(src.devicePixelRatio());
    return dst;
}

QPixmap tc_pixmap_adopt(QImage&& src)
{
    return QPixmap::fromImage(std::move(src), Qt::NoFormatConversion);
}
