/*
 * Turns a text into an image in device pixels and blits it on later paints. paint tries draw,
 * which rebuilds the image when the look, the scale or the anchor's pixel fraction differs from
 * the stored key; if draw refuses, paint renders the text straight to the painter. Both ways go
 * through render, so cached and direct text are laid out alike.
 */
#include "skin/tc_text_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace
{
// A text image larger than this is not kept: such a text is drawn directly.
const int k_max_side = 8192;

template <typename Each> void each_line(const tsTextLook& look, Each each)
{
    if (!look.by_line)
    {
        each(look.box, look.text);
        return;
    }
    const QStringList lines = look.text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); i++)
        each(look.box.translated(0, i * look.line_space), lines[i]);
}

// Painter units the drawing can reach, relative to the anchor: the laid-out lines and what
// glyphs reach past their advances (bearings, antialiasing, hinting at other scales). Kept
// tight: every pixel of it is blended on each paint.
QRect reach(const tsTextLook& look)
{
    QRect r;
    if (!(look.flags & Qt::TextDontClip))
    {
        each_line(look, [&](const QRect& box, const QString&) { r |= box; });
        return r;
    }
    const QFontMetrics fm(look.font);
    each_line(look,
              [&](const QRect& box, const QString& line) { r |= fm.boundingRect(box, look.flags, line); });
    // For a width of 200 and no negative bearings, mx is 0 + 2 + 10 = 12 units on each side.
    const int mx = std::max({0, -fm.minLeftBearing(), -fm.minRightBearing()}) + 2 + r.width() / 20;
    const int my = 2 + fm.height() / 8;
    return r.adjusted(-mx, -my, mx, my);
}
} // namespace

void tcTextCache::render(QPainter* painter, const tsTextLook& look)
{
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->setPen(look.color);
    painter->setFont(look.font);
    each_line(look, [&](const QRect& box, const QString& line) { painter->drawText(box, look.flags, line); });
}

void tcTextCache::clear()
{
    // A zero scale matches no painter, since draw accepts scales above zero, so the next draw
    // rebuilds.
    image_ = QImage();
    sx_ = sy_ = 0;
}

bool tcTextCache::draw(QPainter* painter, const QPoint& anchor, const tsTextLook& look)
{
    const QTransform t = painter->worldTransform();
    // Mirroring is refused too, through the sign of the scales.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
    const QPointF a = t.map(QPointF(anchor));
    // An anchor at device x 10.25 splits into pixel 10 and fraction 0.25. The fraction is part of
    // the key, so a move by whole pixels reuses the image.
    const double ax = std::floor(a.x()), ay = std::floor(a.y());
    const double fx = a.x() - ax, fy = a.y() - ay;
    if (!(look == look_) || t.m11() != sx_ || t.m22() != sy_ || fx != fx_ || fy != fy_)
    {
        look_ = look;
        sx_ = t.m11();
        sy_ = t.m22();
        fx_ = fx;
        fy_ = fy;
        image_ = QImage();
        const QRect e = reach(look);
        const int l = (int)std::floor(e.left() * sx_ + fx), top = (int)std::floor(e.top() * sy_ + fy);
        // QRect::right() is the last column inside, hence the + 1. Rounding outward keeps partly
        // covered pixels.
        const int r = (int)std::ceil((e.right() + 1) * sx_ + fx);
        const int b = (int)std::ceil((e.bottom() + 1) * sy_ + fy);
        if (r - l > k_max_side || b - top > k_max_side)
        {
            // Without this the stored key would match next time, and the null image would pass for
            // a text with nothing to draw.
            clear();
            return false;
        }
        offset_ = QPoint(l, top);
        if (r > l && b > top)
        {
            image_ = QImage(r - l, b - top, QImage::Format_ARGB32_Premultiplied);
            image_.fill(Qt::transparent);
            QPainter q(&image_);
            // A unit p lands on image pixel p * sx_ + fx - l, the same fraction of a pixel as on
            // the device.
            q.translate(fx - l, fy - top);
            q.scale(sx_, sy_);
            render(&q, look);
        }
    }
    if (image_.isNull()) return true; // nothing to draw
    const QPoint at((int)ax + offset_.x(), (int)ay + offset_.y());
    if (t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()))
    {
        // Device pixels are painter pixels moved by whole pixels: no transform to change.
        painter->drawImage(at - QPoint((int)t.dx(), (int)t.dy()), image_);
        return true;
    }
    painter->setWorldTransform(QTransform());
    painter->drawImage(at, image_);
    painter->setWorldTransform(t);
    return true;
}

void tcTextCache::paint(QPainter* painter, const QPoint& anchor, const tsTextLook& look)
{
    if (draw(painter, anchor, look)) return;
    // render changes the pen, font and background mode, which the caller gets back.
    painter->save();
    painter->translate(anchor);
    render(painter, look);
    painter->restore();
}
