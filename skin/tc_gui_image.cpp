#include "skin/tc_gui_image.h"
#include "cmn/os/tc_file.h"

#include "skin/tc_aligned_image.h"
#include "skin/tc_bench_master.h"
#include "skin/tc_png_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
const int k_max_side = 65535;
const qint64 k_max_pixels = 64ll * 1024 * 1024;

// A picture path is taken as written only when it stays inside its folder: relative, without a
// drive, scheme or "..".
bool relative_inside(const QString& rel)
{
    if (rel.isEmpty() || rel.startsWith('/') || rel.startsWith('\\') || rel.contains(':')) return false;
    int start = 0; // of the current part; parts end at "/" or "\"
    for (int i = 0; i <= rel.size(); i++)
        if (i == rel.size() || rel[i] == '/' || rel[i] == '\\')
        {
            if (i - start == 2 && rel[start] == '.' && rel[start + 1] == '.') return false;
            start = i + 1;
        }
    return true;
}

// True when path lies strictly inside the folder root (both canonical).
bool inside(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty()) return false;
    return path.startsWith(root.endsWith('/') ? root : root + '/');
}

// Premultiplies a freshly decoded ARGB32 picture where it lies; an opaque one is marked RGB32
// instead, which the painter copies without blending.
void finish_format(QImage& img)
{
    if (img.format() != QImage::Format_ARGB32) return;
    const int iw = img.width(), ih = img.height();
    QRgb all = ~0u;
    for (int row = 0; row < ih; row++)
    {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        for (int col = 0; col < iw; col++)
            all &= line[col];
    }
    if (qAlpha(all) == 255)
    {
        img.reinterpretAsFormat(QImage::Format_RGB32);
        return;
    }
    for (int row = 0; row < ih; row++)
    {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < iw; col++)
            line[col] = qPremultiply(line[col]);
    }
    img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

// The shared picture folder of a skin folder: "skin_images" two levels up, when it exists.
QString shared_folder(const QString& skin_folder)
{
    QDir shared(skin_folder);
    if (shared.cdUp() && shared.cdUp() && shared.cd(QStringLiteral("skin_images")))
        return shared.absolutePath();
    return QString();
}

bool page_aligned(const QImage& img)
{
    return (reinterpret_cast<quintptr>(img.constBits()) & 4095) == 0;
}
} // namespace

tcGuiImage::tcGuiImage(const char* n, tcBench* b, int s) : tcGuiObject(n, b, s, GUI_TYPE_IMAGE)
{
    w = 20;
    h = 20;
    obj_rect = text_bounds = QRect(0, 0, w, h);
}

tcGuiImage::~tcGuiImage()
{
    delete pixmap;
    delete scaled_;
}

void tcGuiImage::set_file(const QString& skin_folder, const char* f)
{
    const QString rel = QString::fromUtf8(f ? f : "");
    file_safe_ = relative_inside(rel);
    skin_root_ = skin_folder;
    const QString first = QFileInfo(QDir(skin_folder).filePath(rel)).absoluteFilePath();
    file = first;
    if (!file_safe_ || QFileInfo(first).isFile()) return;
    // Only the shared folder itself: the folder two levels up is no picture folder.
    const QString shared = shared_folder(skin_folder);
    if (shared.isEmpty()) return;
    const QString second = QFileInfo(QDir(shared).filePath(rel)).absoluteFilePath();
    if (QFileInfo(second).isFile()) file = second;
}

void tcGuiImage::refuse(const char* why)
{
    if (!bench) return;
    const tcString path(file);
    bench->print("WARNING: The picture \"%s\" of image \"%s\" %s; it is not loaded.", path.buf, name.buf,
                 why);
}

QString tcGuiImage::checked_path(tcGuiImageCache& cache, const char** why)
{
    *why = nullptr;
    if (!file_safe_)
    {
        *why = "is not a relative path inside the skin folder";
        return QString();
    }
    const QFileInfo fi(file);
    if (!fi.exists()) return QString(); // a missing picture is not reported
    const QString canon = fi.canonicalFilePath();
    if (!inside(canon, cache.canonical(skin_root_)) &&
        !inside(canon, cache.canonical(shared_folder(skin_root_))))
    {
        *why = "lies outside the skin folder";
        return QString();
    }
    // A FIFO or a device would block the reader or never end.
    if (!fi.isFile())
    {
        *why = "is not a regular file";
        return QString();
    }
    return canon;
}

bool tcGuiImage::too_large(const QSize& size)
{
    return size.isValid() && (size.width() > k_max_side || size.height() > k_max_side ||
                              (qint64)size.width() * size.height() > k_max_pixels);
}

void tcGuiImage::read_file(const QString& canon, tsPictureFile* out,
                           const std::function<bool(const QSize&)>& admit)
{
    *out = tsPictureFile();
    // Opened without blocking and checked again on the descriptor: the file may have been
    // swapped for a FIFO since it was checked.
    const int fd = file_open_regular(QFile::encodeName(canon).constData());
    QFile in;
    if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        if (fd >= 0) ::close(fd);
        return;
    }
    out->opened = true;
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    out->size = reader.size();
    if (!admit(out->size)) return;
    out->admitted = true;
    QImage img;
    tcPngReader::tsResult kind = tcPngReader::OTHER;
    if (reader.format() == "png" && in.seek(0)) kind = tcPngReader::read(&in, &img);
    if (kind == tcPngReader::OTHER && in.seek(0))
    {
        QImageReader general(&in);
        general.setDecideFormatFromContent(true);
        // Decoded straight into a page-aligned buffer when the reader keeps the one it is given.
        const QSize size = out->size;
        img = size.isValid() ? tc_aligned_image(size.width(), size.height(), reader.imageFormat()) : QImage();
        if (!general.read(&img)) img = QImage();
    }
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return;
    if (!page_aligned(img) ||
        (img.format() != QImage::Format_ARGB32 && img.format() != QImage::Format_RGB32 &&
         img.format() != QImage::Format_ARGB32_Premultiplied))
        img = tc_aligned_copy(img, img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    finish_format(img);
    out->image = img;
}

QImage tcGuiImage::load(tcGuiImageCache& cache)
{
    const char* why = nullptr;
    const QString canon = checked_path(cache, &why);
    if (why) refuse(why);
    if (canon.isEmpty()) return QImage();
    const auto known = cache.decoded.constFind(canon);
    if (known != cache.decoded.constEnd()) return *known;

    // A picture is outside input: one whose header asks for more than any skin needs is not
    // decoded at all, and the skin's pictures together stay within the budget.
    bool refused = false;
    auto admit = [&](const QSize& size)
    {
        if (too_large(size))
        {
            if (bench)
            {
                const tcString path(file);
                bench->print(
                    "WARNING: The picture \"%s\" of image \"%s\" is too large (%d x %d); it is not loaded.",
                    path.buf, name.buf, size.width(), size.height());
            }
            refused = true;
            return false;
        }
        if (!cache.spend(size.isValid() ? (qint64)size.width() * size.height() : 0))
        {
            refuse("is beyond the pixels a skin may load");
            refused = true;
            return false;
        }
        return true;
    };
    tsPictureFile f;
    const auto early = cache.prefetched.find(canon);
    if (early != cache.prefetched.end())
    {
        // Read ahead of time (the same file, read the same way): only the checks are made here,
        // in the same order as for a file read now.
        f = *early;
        cache.prefetched.erase(early);
        if (f.opened && !admit(f.size)) f.image = QImage();
    }
    else
        read_file(canon, &f, admit);
    if (refused) return QImage();
    QImage img = f.image;
    if (img.isNull())
    {
        cache.decoded.insert(canon, QImage());
        return QImage();
    }
    const qint64 announced = f.size.isValid() ? (qint64)f.size.width() * f.size.height() : 0;
    const qint64 got = (qint64)img.width() * img.height();
    if (got > announced && !cache.spend(got - announced))
    {
        refuse("is beyond the pixels a skin may load");
        cache.decoded.insert(canon, QImage()); // not decoded again for the next reference
        return QImage();
    }
    cache.decoded.insert(canon, img);
    return img;
}

void tcGuiImage::prefetch(const std::vector<tcGuiImage*>& images, tcGuiImageCache& cache, int threads)
{
    // The distinct files the images would decode, in their order.
    QStringList paths;
    QSet<QString> seen;
    for (tcGuiImage* image : images)
    {
        if (image->file.isEmpty()) continue;
        const char* why = nullptr;
        const QString canon = image->checked_path(cache, &why);
        if (canon.isEmpty() || cache.decoded.contains(canon) || seen.contains(canon)) continue;
        seen.insert(canon);
        paths << canon;
    }
    if (threads <= 0) threads = std::max(1, (int)std::thread::hardware_concurrency());
    threads = std::min({threads, (int)paths.size(), 4});
    if (threads < 2) return; // read as they are met

    // Pixels are reserved against what is left of the budget, so that reading ahead never holds
    // more than the skin may; a file beyond it (or too large) is left to be read when met.
    std::atomic<qint64> left(tcGuiImageCache::PIXEL_BUDGET - cache.pixels_used);
    std::atomic<int> next(0);
    std::vector<tsPictureFile> files((size_t)paths.size());
    auto admit = [&left](const QSize& size)
    {
        if (too_large(size)) return false;
        const qint64 n = size.isValid() ? (qint64)size.width() * size.height() : 0;
        qint64 have = left.load();
        while (n <= have)
            if (left.compare_exchange_weak(have, have - n)) return true;
        return false;
    };
    auto work = [&]()
    {
        for (int i = next++; i < paths.size(); i = next++)
            read_file(paths[i], &files[(size_t)i], admit);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; t++)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();
    for (int i = 0; i < paths.size(); i++)
    {
        tsPictureFile& f = files[(size_t)i];
        // Kept when the file was read as it would be now; the checks are made when it is met.
        if (!f.opened || f.admitted) cache.prefetched.insert(paths[i], f);
    }
}

void tcGuiImage::create()
{
    if (created) return;
    tcGuiObject::create();
    delete pixmap;
    pixmap = nullptr;
    delete scaled_;
    scaled_ = nullptr;
    picture_ = QImage();

    tcBenchMaster* master = dynamic_cast<tcBenchMaster*>(bench);
    tcGuiImageCache own;
    QImage img = file.isEmpty() ? QImage() : load(master ? master->image_cache : own);
    if (!img.isNull() && transparent)
    {
        // Pixels of exactly the transparency colour become see-through, in a copy of its own:
        // the decoded picture may be shared with other images.
        if (!(master ? master->image_cache : own).spend((qint64)img.width() * img.height()))
        {
            refuse("is beyond the pixels a skin may load");
            img = QImage();
        }
        else
        {
            img = tc_aligned_copy(img, QImage::Format_ARGB32_Premultiplied);
            const QRgb key = trans_color.rgb(); // opaque, so it only meets opaque pixels
            const int iw = img.width(), ih = img.height();
            for (int row = 0; row < ih; row++)
            {
                QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row));
                for (int col = 0; col < iw; col++)
                    if (line[col] == key) line[col] = 0;
            }
        }
    }
    if (!img.isNull())
    {
        w = img.width();
        h = img.height();
        picture_ = img;
        pixmap = new QPixmap(tc_pixmap_adopt(std::move(img)));
    }
    else
    {
        w = 20;
        h = 20;
    }
    obj_rect = text_bounds = QRect(x, y, w, h);
}

void tcGuiImage::paint(QPainter* painter)
{
    draw(painter, x, y);
}

int tcGuiImage::section_w() const
{
    const int n = std::max(sections, 1);
    return vertical ? w : w / n;
}

int tcGuiImage::section_h() const
{
    const int n = std::max(sections, 1);
    return vertical ? h / n : h;
}

void tcGuiImage::draw(QPainter* painter, int px, int py)
{
    if (!pixmap)
    {
        draw_placeholder(painter, px, py);
        return;
    }
    blit(painter, QRect(px, py, pixmap->width(), pixmap->height()), pixmap->rect());
}

void tcGuiImage::draw_stretched(QPainter* painter, int px, int py, int pw, int ph)
{
    if (!pixmap)
    {
        draw_placeholder(painter, px, py);
        return;
    }
    painter->drawPixmap(QRect(px, py, pw, ph), *pixmap, pixmap->rect());
}

void tcGuiImage::draw_section(QPainter* painter, int px, int py, int section)
{
    if (!pixmap || section < 0 || section >= sections)
    {
        draw_placeholder(painter, px, py);
        return;
    }
    const int n = std::max(sections, 1);
    const int sw = vertical ? pixmap->width() : pixmap->width() / n;
    const int sh = vertical ? pixmap->height() / n : pixmap->height();
    const QRect src(vertical ? 0 : section * sw, vertical ? section * sh : 0, sw, sh);
    blit(painter, QRect(px, py, sw, sh), src);
}

void tcGuiImage::draw_section_part(QPainter* painter, int px, int py, int section, int sx, int sy, int pw,
                                   int ph)
{
    if (!pixmap || section < 0 || section >= sections)
    {
        draw_placeholder(painter, px, py);
        return;
    }
    if (pw <= 0 || ph <= 0) return;
    const int n = std::max(sections, 1);
    const int sw = vertical ? pixmap->width() : pixmap->width() / n;
    const int sh = vertical ? pixmap->height() / n : pixmap->height();
    // Kept inside the section: a part reaching past it would show the neighbouring section.
    const long long left = std::max<long long>(sx, 0), top = std::max<long long>(sy, 0);
    const long long right = std::min<long long>((long long)sx + pw, sw);
    const long long bottom = std::min<long long>((long long)sy + ph, sh);
    if (right <= left || bottom <= top) return;
    const int cw = (int)(right - left), ch = (int)(bottom - top);
    const QRect src((vertical ? 0 : section * sw) + (int)left, (vertical ? section * sh : 0) + (int)top, cw,
                    ch);
    blit(painter, QRect(px + (int)(left - sx), py + (int)(top - sy), cw, ch), src);
}

void tcGuiImage::draw_placeholder(QPainter* painter, int px, int py)
{
    painter->save();
    painter->setPen(QPen(Qt::red));
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->drawRect(px, py, 15, 15); // 16 x 16 pixels with the outline
    painter->drawLine(px, py, px + 15, py + 15);
    painter->drawLine(px + 15, py, px, py + 15);
    painter->restore();
}

void tcGuiImage::blit(QPainter* painter, const QRect& target, const QRect& source)
{
    const QTransform t = painter->worldTransform();
    if (t.type() != QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
    {
        painter->drawPixmap(target, *pixmap, source);
        return;
    }
    // A scaled painter: draw from a copy of the picture scaled once for this scale, 1:1 in
    // device pixels, instead of having the painter scale the picture on every paint.
    const double sx = t.m11(), sy = t.m22();
    if (!scaled_ || scaled_sx_ != sx || scaled_sy_ != sy) make_scaled(sx, sy);
    const double fx = (double)scaled_->width() / pixmap->width();
    const double fy = (double)scaled_->height() / pixmap->height();
    const int sl = (int)std::lround(source.left() * fx), st = (int)std::lround(source.top() * fy);
    const int sr = (int)std::lround((source.left() + source.width()) * fx);
    const int sb = (int)std::lround((source.top() + source.height()) * fy);
    const QPointF origin = t.map(QPointF(target.left(), target.top()));
    const QPoint dst((int)std::lround(origin.x()), (int)std::lround(origin.y()));
    painter->save();
    painter->setWorldTransform(QTransform());
    if (target.size() == source.size())
        painter->drawPixmap(dst, *scaled_, QRect(sl, st, sr - sl, sb - st));
    else
    {
        const QRectF dt = t.mapRect(QRectF(target));
        painter->drawPixmap(dt, *scaled_, QRectF(sl, st, sr - sl, sb - st));
    }
    painter->restore();
}

void tcGuiImage::make_scaled(double sx, double sy)
{
    delete scaled_;
    scaled_ = nullptr;
    scaled_sx_ = sx;
    scaled_sy_ = sy;
    const int pw = pixmap->width(), ph = pixmap->height();
    const int cw = std::max(1, (int)std::lround(pw * sx));
    const int ch = std::max(1, (int)std::lround(ph * sy));
    QImage out = picture_.isNull() ? QImage() : tc_aligned_image(cw, ch, picture_.format());
    if (out.isNull())
    {
        scaled_ = new QPixmap(pixmap->scaled(cw, ch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return;
    }
    out.fill(Qt::transparent);
    // Each section is scaled on its own, so that none takes pixels of its neighbours, into the
    // span that blit maps it to.
    const int n = std::max(sections, 1);
    const int len = vertical ? ph : pw;
    const int step = len / n;
    const double f = vertical ? (double)ch / ph : (double)cw / pw;
    auto piece = [&](int from, int to)
    {
        const int d0 = (int)std::lround(from * f), d1 = (int)std::lround(to * f);
        if (d1 <= d0) return;
        const QRect src = vertical ? QRect(0, from, pw, to - from) : QRect(from, 0, to - from, ph);
        const QSize dst = vertical ? QSize(cw, d1 - d0) : QSize(d1 - d0, ch);
        const QImage part = picture_.copy(src)
                                .scaled(dst, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(out.format());
        const int x0 = vertical ? 0 : d0, y0 = vertical ? d0 : 0;
        const size_t bytes = (size_t)part.width() * 4;
        for (int row = 0; row < part.height(); row++)
            memcpy(out.scanLine(y0 + row) + (size_t)x0 * 4, part.constScanLine(row), bytes);
    };
    const int count = step > 0 ? n : 0;
    for (int i = 0; i < count; i++)
        piece(i * step, (i + 1) * step);
    if (count * step < len) piece(count * step, len); // the pixels the division leaves over
    scaled_ = new QPixmap(tc_pixmap_adopt(std::move(out)));
}
