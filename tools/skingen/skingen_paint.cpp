// The gallery's strip painters. No antialiasing: every section is made of solid colours, so a pixel of the
// rendered skin can be compared exactly with the section it came from.
#include "skingen.h"

#include <QPainter>
#include <QtMath>

namespace
{
QImage strip(int w, int h, int sections, bool vertical = false)
{
    QImage img(vertical ? w : w * sections, vertical ? h * sections : h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Box of one section with a one-pixel outline.
void box(QPainter& p, int x, int y, int w, int h, QColor fill, QColor line)
{
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawRect(x, y, w, h);
    p.setBrush(fill);
    p.drawRect(x + 1, y + 1, w - 2, h - 2);
}

// The angle of knob position f (0 to 1): a 270 degree sweep from lower left to lower right.
QPointF on_circle(QPointF centre, double radius, double f)
{
    const double deg = 225.0 - 270.0 * f; // counter-clockwise from the right, y up
    const double rad = qDegreesToRadians(deg);
    return centre + QPointF(radius * qCos(rad), -radius * qSin(rad));
}

const int k_leds = 21;
const int k_first_led = 2; // LED i is section i of the ring strip

QPointF led_point(int size, int led)
{
    return on_circle(QPointF(size / 2.0, size / 2.0), size * 0.42, double(led) / (k_leds - 1));
}

QImage gen_background(const tsGenLayout& layout)
{
    const int w = layout.w, h = layout.h;
    const QColor c(layout.bg);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    QPainter p(&img);
    // A quiet grid so that misplaced widgets are easy to see.
    p.setPen(c.lighter(115));
    for (int x = 0; x < w; x += 20)
        p.drawLine(x, 0, x, h - 1);
    for (int y = 0; y < h; y += 20)
        p.drawLine(0, y, w - 1, y);
    p.setPen(c.lighter(160));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

QImage gen_panel(int w, int h, QColor c)
{
    QImage img = strip(w, h, 1);
    QPainter p(&img);
    box(p, 0, 0, w, h, c, c.darker(200));
    p.setPen(c.lighter(140));
    p.drawLine(1, 1, w - 2, 1);
    return img;
}

// The colour of lit state n (1 and up): the widget's colour, then its hue turned on.
QColor state_colour(QColor c, int n)
{
    if (n <= 1) return c;
    return QColor::fromHsv((c.hsvHue() + 120 * (n - 1)) % 360, c.hsvSaturation(), c.value());
}

QImage gen_button(int w, int h, QColor c, int states)
{
    // State 0 in the widget's colour, the others in turned hues, so that every state differs.
    QImage img = strip(w, h, 3 * states);
    QPainter p(&img);
    for (int s = 0; s < states; s++)
    {
        const QColor base = s == 0 ? c : state_colour(c, s + 1);
        const QColor fills[] = {base, base.lighter(130), base.darker(140)};
        for (int i = 0; i < 3; i++)
        {
            const int x = (3 * s + i) * w;
            box(p, x, 0, w, h, fills[i], base.darker(250));
            p.setPen(i == 2 ? base.darker(200) : base.lighter(150)); // raised, or sunk while held
            p.drawLine(x + 1, 1, x + w - 2, 1);
        }
    }
    return img;
}

QImage gen_lamp(int w, int h, QColor c, int states)
{
    // Section 0 off; section n lit in the colour of state n.
    QImage img = strip(w, h, states);
    QPainter p(&img);
    for (int i = 0; i < states; i++)
    {
        p.setPen(c.darker(400));
        p.setBrush(i == 0 ? c.darker(300) : state_colour(c, i));
        p.drawEllipse(i * w, 0, w - 1, h - 1);
    }
    return img;
}

QImage gen_checkbox(int w, int h, QColor c, bool round)
{
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    const QColor frame[] = {QColor(70, 70, 70), QColor(110, 110, 110), QColor(40, 40, 40)};
    for (int i = 0; i < 6; i++)
    {
        const int x = i * w;
        p.setPen(Qt::NoPen);
        p.setBrush(frame[i % 3]);
        if (round)
            p.drawEllipse(x, 0, w - 1, h - 1);
        else
            p.drawRect(x, 0, w, h);
        p.setBrush(QColor(20, 20, 20));
        if (round)
            p.drawEllipse(x + 3, 3, w - 7, h - 7);
        else
            p.drawRect(x + 2, 2, w - 4, h - 4);
        if (i >= 3) // on: the mark
        {
            p.setBrush(i == 4 ? c.lighter(130) : i == 5 ? c.darker(140) : c);
            if (round)
                p.drawEllipse(x + w / 4, h / 4, w / 2, h / 2);
            else
                p.drawRect(x + w / 4, h / 4, w - 2 * (w / 4), h - 2 * (h / 4));
        }
    }
    return img;
}

QImage gen_knob(int size, int sections, QColor c)
{
    QImage img = strip(size, size, sections);
    QPainter p(&img);
    const double r = size * 0.30;
    for (int i = 0; i < sections; i++)
    {
        const QPointF centre(i * size + size / 2.0, size / 2.0);
        // The unlit ring: the LED strip lights single dots over these.
        p.setPen(Qt::NoPen);
        p.setBrush(c.darker(350));
        for (int led = 0; led < k_leds; led++)
            p.drawEllipse(led_point(size, led) + QPointF(i * size, 0), 2.5, 2.5);
        p.setBrush(QColor(50, 50, 55));
        p.drawEllipse(centre, r + 2, r + 2);
        p.setBrush(QColor(90, 90, 100));
        p.drawEllipse(centre, r, r);
        const double f = sections > 1 ? double(i) / (sections - 1) : 0.0;
        p.setPen(QPen(c.lighter(150), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(on_circle(centre, r * 0.35, f), on_circle(centre, r * 0.9, f));
    }
    return img;
}

QImage gen_led_ring(int size, QColor c)
{
    QImage img = strip(size, size, 24);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int led = 0; led < k_leds; led++)
        p.drawEllipse(led_point(size, led) + QPointF((led + k_first_led) * size, 0), 2.5, 2.5);
    return img;
}

QImage gen_arrows(int w, int h, QColor c)
{
    // 0 idle, 1 upper hovered, 2 lower hovered, 3 upper held, 4 lower held, 5 scroll thumb,
    // 6 scroll thumb dragged.
    QImage img = strip(w, h, 7);
    QPainter p(&img);
    for (int i = 0; i < 7; i++)
    {
        const int x = i * w;
        if (i >= 5)
        {
            box(p, x, 0, w, h, i == 6 ? c.lighter(140) : c, c.darker(200));
            continue;
        }
        const int half = h / 2;
        QColor upper = i == 1 ? c.lighter(140) : i == 3 ? c.darker(150) : c;
        QColor lower = i == 2 ? c.lighter(140) : i == 4 ? c.darker(150) : c;
        box(p, x, 0, w, half, upper, c.darker(200));
        box(p, x, half, w, h - half, lower, c.darker(200));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 230));
        const QPointF up[] = {{x + w / 2.0, 2.0}, {x + w - 4.0, half - 2.0}, {x + 4.0, half - 2.0}};
        const QPointF down[] = {{x + 4.0, half + 2.0}, {x + w - 4.0, half + 2.0}, {x + w / 2.0, h - 2.0}};
        p.drawPolygon(up, 3);
        p.drawPolygon(down, 3);
    }
    return img;
}

QImage gen_rail(int w, int h, bool vertical, QColor c)
{
    QImage img = strip(w, h, 2);
    QPainter p(&img);
    for (int i = 0; i < 2; i++)
    {
        const QColor groove = i ? c.lighter(130) : c;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawRect(i * w, 0, w, h);
        p.setBrush(groove);
        if (vertical)
            p.drawRect(i * w + w / 2 - 2, 4, 4, h - 8);
        else
            p.drawRect(i * w + 4, h / 2 - 2, w - 8, 4);
    }
    return img;
}

QImage gen_thumb(int w, int h, bool vertical, QColor c)
{
    QImage img = strip(w, h, 2);
    QPainter p(&img);
    for (int i = 0; i < 2; i++)
    {
        box(p, i * w, 0, w, h, i ? c.lighter(140) : c, c.darker(250));
        p.setPen(c.darker(200));
        if (vertical)
            p.drawLine(i * w + 2, h / 2, i * w + w - 3, h / 2);
        else
            p.drawLine(i * w + w / 2, 2, i * w + w / 2, h - 3);
    }
    return img;
}

QImage gen_meter_bar(int w, int h)
{
    // 0 lit / 1 unlit (VU, modulation), 2 lit / 3 unlit (60 dB), 4 lit / 5 unlit (gain reduction).
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    for (int i = 0; i < 6; i++)
    {
        const int x = i * w;
        const bool lit = i % 2 == 0;
        for (int y = 0; y < h; y++)
        {
            QColor c;
            if (i >= 4)
                c = QColor(230, 140, 20);
            else if (y < h / 5)
                c = QColor(220, 40, 30);
            else if (y < h / 2)
                c = QColor(230, 210, 30);
            else
                c = QColor(40, 200, 60);
            if (!lit) c = c.darker(400);
            if (y % 4 == 3) // segment gaps
                c = QColor(15, 15, 15);
            p.setPen(c);
            p.drawLine(x, y, x + w - 1, y);
        }
    }
    return img;
}

QImage gen_dragger(int w, int h, QColor c)
{
    QImage img = strip(w, h, 4);
    QPainter p(&img);
    for (int i = 0; i < 4; i++)
    {
        p.setPen(QColor(10, 10, 10));
        p.setBrush(i & 1 ? c.lighter(150) : i & 2 ? state_colour(c, 2) : c);
        p.drawEllipse(i * w, 0, w - 1, h - 1);
    }
    return img;
}

QImage gen_cell(int w, int h, QColor c)
{
    return gen_checkbox(w, h, c, false);
}

QImage gen_meter_over(int w, int h)
{
    // clipped: 0, 2, 4; not clipped: 1, 3, 5.
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    for (int i = 0; i < 6; i++)
        box(p, i * w, 0, w, h, i % 2 == 0 ? QColor(255, 30, 30) : QColor(70, 10, 10), QColor(20, 0, 0));
    return img;
}
} // namespace

const tsGenLook g_gen_flat_look = {
    gen_background, gen_panel, gen_button, gen_lamp,      gen_checkbox,   gen_knob,    gen_led_ring,
    gen_arrows,     gen_rail,  gen_thumb,  gen_meter_bar, gen_meter_over, gen_dragger, gen_cell,
    0x101410,       0x808890,  0x0C100C,   0x181C18,      0xA0A0A0,       0x506050,    0x283028,
};
