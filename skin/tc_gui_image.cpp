#include "skin/tc_gui_image.h"

#include "skin/tc_bench.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace
{
const int k_max_side = 65535;
const qint64 k_max_pixels = 64ll * 1024 * 1024;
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
    const QString first = QFileInfo(QDir(skin_folder).filePath(rel)).absoluteFilePath();
    file = first;
    if (QFileInfo(first).isFile()) return;
    QDir shared(skin_folder);
    shared.cdUp();
    shared.cdUp();
    shared.cd(QStringLiteral("skin_images")); // stays two levels up when it is missing
    const QString second = QFileInfo(shared.filePath(rel)).absoluteFilePath();
    if (QFileInfo(second).isFile()) file = second;
}

void tcGuiImage::create()
{
    if (created) return;
    tcGuiObject::create();
    delete pixmap;
    pixmap = nullptr;
    delete scaled_;
    scaled_ = nullptr;

    QImage img;
    if (!file.isEmpty())
    {
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        // A picture is outside input: one whose header asks for more than any skin needs is
        // not decoded at all.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > k_max_side || size.height() > k_max_side ||
                               (qint64)size.width() * size.height() > k_max_pixels))
        {
            if (bench)
            {
                const tcString path(file);
                bench->print(
                    "WARNING: The picture \"%s\" of image \"%s\" is too large (%d x %d); it is not loaded.",
                    path.buf, name.buf, size.width(), size.height());
            }
        }
        else
            img = reader.read();
    }
    if (!img.isNull() && img.width() > 0 && img.height() > 0)
    {
        w = img.width();
        h = img.height();
        if (transparent)
        {
            // Pixels of exactly the transparency colour become see-through.
            img = img.convertToFormat(QImage::Format_ARGB32);
            const QRgb key = trans_color.rgb();
            for (int row = 0; row < img.height(); row++)
            {
                QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(row));
                for (int col = 0; col < img.width(); col++)
                    if (line[col] == key) line[col] = 0;
            }
        }
        pixmap = new QPixmap(QPixmap::fromImage(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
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
    if (!scaled_ || scaled_sx_ != sx || scaled_sy_ != sy)
    {
        delete scaled_;
        const int cw = std::max(1, (int)std::lround(pixmap->width() * sx));
        const int ch = std::max(1, (int)std::lround(pixmap->height() * sy));
        scaled_ = new QPixmap(pixmap->scaled(cw, ch, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_sx_ = sx;
        scaled_sy_ = sy;
    }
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
