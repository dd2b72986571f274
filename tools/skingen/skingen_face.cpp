// The program's look: the front of a dark broadcast processor. One palette (graphite panels,
// a blue accent, amber and LED colours), everything antialiased, and sections drawn on the
// pixel grid so that strips stay crisp when the toolkit scales them section by section.
#include "skingen.h"
#include "skingen_palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace
{
// Makes the blank picture for sections of w by h laid side by side, so section i begins at x = i *
// w. The painters below position everything by that rule.
QImage strip(int w, int h, int sections)
{
    QImage img(w * sections, h, QImage::Format_ARGB32_Premultiplied);
    // QImage does not clear its pixels when it is made, so without this fill the margins and
    // rounded corners that are left unpainted would show leftover memory.
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to one painter, so this is called again for each new QPainter. The two meter
// painters leave it out, as they only fill whole pixels.
void smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// QColor ignores the alpha byte of a QRgb and starts out opaque, so the opacity has to be given
// separately. Gradients use this to fade a colour to alpha 0 while keeping its hue.
QColor rgb(QRgb c, int alpha = 255)
{
    QColor q(c);
    q.setAlpha(alpha);
    return q;
}

// The gradient ends of a key in one of its looks (0 normal, 1 hovered: lighter, 2 held:
// turned over).
void key_look(QColor& top, QColor& bottom, int look)
{
    // Both colours are changed in place, so the caller's base colours must be set afresh for each
    // section. Look 0 leaves them as they are.
    if (look == 1)
    {
        top = top.lighter(128);
        bottom = bottom.lighter(128);
    }
    if (look == 2) std::swap(top, bottom);
}

// A rounded box with a vertical gradient, a dark outline and a light top edge; sunk swaps the
// light to the bottom.
void face_box(QPainter& p, QRectF r, double radius, QColor top, QColor bottom, bool sunk)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(rgb(k_pal_outline), 1));
    p.setBrush(g);
    // The half-pixel inset puts the centre of the one-pixel pen in the middle of a pixel. On whole
    // coordinates antialiasing would spread the outline over two paler rows.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QPainterPath edge;
    // An inset of 1.5 is the pixel row just inside the outline. The line covers only the straight
    // part between the corners: with radius 4 and r.left() = 1 it starts at 2.5 + 4 - 1 = 5.5,
    // where the outline's curve ends.
    const QRectF in = r.adjusted(1.5, 1.5, -1.5, -1.5);
    if (!sunk)
    {
        edge.moveTo(in.left() + radius - 1, in.top());
        edge.lineTo(in.right() - radius + 1, in.top());
    }
    else
    {
        edge.moveTo(in.left() + radius - 1, in.bottom());
        edge.lineTo(in.right() - radius + 1, in.bottom());
    }
    // The pen and the gradient brush stay set on the painter after this, so a caller that draws on
    // must choose its own.
    p.setPen(QPen(QColor(255, 255, 255, sunk ? 18 : 34), 1));
    p.drawPath(edge);
}

// A recess cut into the panel: dark inside, shadow at the top, light lip at the bottom.
void well(QPainter& p, QRectF r, double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    // The lip is a faint slab, larger than the well by one pixel at the left, top and right and by
    // two at the bottom. It has to come first: the well then covers its middle and leaves only the
    // rim, widest below.
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 2), radius + 1, radius + 1);
    p.setBrush(rgb(k_pal_well));
    p.setPen(QPen(rgb(k_pal_outline), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The shadow runs from alpha 90 at the top edge to 0 eight pixels lower. A gradient keeps its
    // end colour past its last point, so the rest of the well is not darkened.
    QLinearGradient shade(r.topLeft(), r.topLeft() + QPointF(0, 8));
    shade.setColorAt(0, QColor(0, 0, 0, 90));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// A raised panel of the front plate.
void panel(QPainter& p, QRectF r)
{
    face_box(p, r, 6, rgb(k_pal_panel_hi), rgb(k_pal_panel), false);
}

// A rack screw head.
void screw(QPainter& p, QPointF c)
{
    // The bright centre lies up and to the left of the middle, so the head looks lit from the
    // upper left, as the LEDs and knob caps do.
    QRadialGradient g(c - QPointF(1.5, 1.5), 6);
    g.setColorAt(0, QColor(120, 128, 138));
    g.setColorAt(1, QColor(46, 50, 56));
    p.setPen(QPen(rgb(k_pal_outline), 1));
    p.setBrush(g);
    p.drawEllipse(c, 5, 5);
    p.setPen(QPen(QColor(24, 26, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-2.6, -1.2), c + QPointF(2.6, 1.2));
}

// The signal-flow arrow between two page buttons.
void flow_arrow(QPainter& p, QRectF r)
{
    // Only the middle of the rectangle's height matters here. For {146, 60, 22, 34} the line lies
    // at y = 77 and runs from x = 149 to 164, with the tip at 165 and the head reaching back to
    // 160.
    const double y = r.center().y();
    p.setPen(QPen(rgb(k_pal_text_dim, 170), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 4, y));
    const QPointF tip(r.right() - 3, y);
    p.drawLine(tip, tip + QPointF(-5, -4));
    p.drawLine(tip, tip + QPointF(-5, 4));
}

// Paints the whole background in layers: the plate, then the layout's panels in table order, then
// the border. Later panels cover earlier ones, so a well has to follow the raised panel it is cut
// into.
QImage face_background(const tsGenLayout& L)
{
    QImage img(L.w, L.h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    smooth(p);
    // The plate: a quiet vertical gradient, darker towards the bottom.
    QLinearGradient plate(0, 0, 0, L.h);
    plate.setColorAt(0, rgb(k_pal_plate_top));
    plate.setColorAt(1, rgb(k_pal_plate_bottom));
    // This opaque fill reaches every pixel, which is why the image needs no clearing beforehand.
    p.fillRect(img.rect(), plate);
    for (int i = 0; i < L.panel_count; i++)
    {
        const tsGenPanel& a = L.panels[i];
        const QRectF r(a.x, a.y, a.w, a.h);
        switch (a.style)
        {
        case GEN_PANEL_RAISED:
            panel(p, r);
            break;
        case GEN_PANEL_WELL:
            well(p, r, 4);
            break;
        case GEN_PANEL_BAR:
        {
            // The title bar across the top, with a thin accent line under it.
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, rgb(k_pal_bar_top));
            g.setColorAt(1, rgb(k_pal_bar_bottom));
            p.fillRect(r, g);
            // The outline takes the last row of the bar and the accent line the row below the
            // rectangle. For a bar 46 high these are y = 45 and y = 46, so the accent falls
            // outside the panel's own height.
            p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), rgb(k_pal_outline));
            QLinearGradient line(r.bottomLeft(), r.bottomRight());
            // The accent fades in and out at the ends. On a bar 1280 wide it has full strength
            // from x = 192 to x = 1088.
            line.setColorAt(0, rgb(k_pal_accent, 0));
            line.setColorAt(0.15, rgb(k_pal_accent, 200));
            line.setColorAt(0.85, rgb(k_pal_accent, 200));
            line.setColorAt(1, rgb(k_pal_accent, 0));
            p.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), line);
            break;
        }
        case GEN_PANEL_ARROW:
            flow_arrow(p, r);
            break;
        case GEN_PANEL_SCREWS:
            // The corners are the centres of the screws, so each head reaches a little over 5
            // pixels beyond the rectangle.
            for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                screw(p, c);
            break;
        case GEN_PANEL_RULE:
            // A dark row with a light row beneath it reads as a groove. The rule is two pixels
            // high whatever height the table gives.
            p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(0, 0, 0, 110));
            p.fillRect(QRectF(r.left(), r.top() + 1, r.width(), 1), QColor(255, 255, 255, 20));
            break;
        }
    }
    // The plate's own edge.
    p.setPen(QPen(rgb(k_pal_outline), 1));
    p.setBrush(Qt::NoBrush);
    // Drawn last so that panels running to the border, such as the title bar, do not cover it. The
    // right-hand line lies at L.w - 0.5, the middle of the last pixel column.
    p.drawRect(QRectF(0.5, 0.5, L.w - 1, L.h - 1));
    return img;
}

// The colour is ignored, as panels take theirs from the palette; the parameter is there to fit the
// painter's type in tsGenLook.
QImage face_panel(int w, int h, QColor)
{
    QImage img = strip(w, h, 1);
    QPainter p(&img);
    smooth(p);
    panel(p, QRectF(0, 0, w, h));
    return img;
}

// A status LED, lit in colour c (or dark when c is invalid), centred at ctr with radius r.
void led(QPainter& p, QPointF ctr, double r, QColor c)
{
    if (!c.isValid())
    {
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.setBrush(QColor(52, 56, 62));
        p.drawEllipse(ctr, r, r);
        return;
    }
    // The glow reaches 2.4 times the radius and is painted before the body, which then covers its
    // bright middle.
    QRadialGradient glow(ctr, r * 2.4);
    glow.setColorAt(0, rgb(c.rgb(), 120));
    glow.setColorAt(1, rgb(c.rgb(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(ctr, r * 2.4, r * 2.4);
    QRadialGradient body(ctr - QPointF(r * 0.3, r * 0.3), r * 1.2);
    body.setColorAt(0, c.lighter(160));
    body.setColorAt(1, c);
    p.setPen(QPen(c.darker(220), 0.8));
    p.setBrush(body);
    p.drawEllipse(ctr, r, r);
}

QImage face_button(int w, int h, QColor c, int states)
{
    // Per state three sections: normal, hovered, held. Odd states are the chosen look (lit in
    // the accent). With four states, states 0 and 1 carry a green LED: the block the button
    // stands for is switched in (2 and 3: switched out, or a page without a block).
    QImage img = strip(w, h, 3 * states);
    QPainter p(&img);
    smooth(p);
    for (int s = 0; s < states; s++)
    {
        // The low bit of the state is the chosen look. For the page buttons, n = 2 x (switched
        // out) + (page shown), so states 1 and 3 are lit.
        const bool lit = s & 1;
        for (int i = 0; i < 3; i++)
        {
            // Section 3 * s + i, less a transparent margin of one pixel on each side. With w =
            // 122, state 1 held is section 5, and its box runs from x = 611 to 731.
            const QRectF r((3 * s + i) * w + 1, 1, w - 2, h - 2);
            QColor top = rgb(k_pal_key_top), bottom = rgb(k_pal_key_bottom);
            if (lit)
            {
                top = c.darker(190);
                bottom = c.darker(290);
            }
            key_look(top, bottom, i);
            // A held key is shown in two ways: key_look has turned its gradient over, and the sunk
            // flag moves the light edge to the bottom.
            face_box(p, r, 4, top, bottom, i == 2);
            if (lit)
            {
                // A lit rim in the accent.
                p.setPen(QPen(rgb(c.rgb(), 200), 1));
                p.setBrush(Qt::NoBrush);
                // This follows the same path as the outline in face_box, so the accent lies over
                // the dark line and the key keeps its size.
                p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            }
            // The LED belongs to buttons with exactly four states; one with two states has the lit
            // look but no LED.
            if (states == 4 && s < 2)
                led(p, QPointF(r.left() + 10.5, r.center().y()), 2.6, rgb(k_pal_led_green));
        }
    }
    return img;
}

// Lit colours of a lamp's states: the lamp's colour, then amber, then red.
QColor lamp_colour(QColor c, int n)
{
    // State 0 does not come here from face_lamp, which paints the dark glass itself. States from 3
    // upwards are all red.
    if (n <= 1) return c;
    return n == 2 ? rgb(k_pal_amber) : rgb(k_pal_red);
}

QImage face_lamp(int w, int h, QColor c, int states)
{
    QImage img = strip(w, h, states);
    QPainter p(&img);
    smooth(p);
    // The 3 pixels leave room for the bezel, which is 2 wider than the glass, and half its pen. A
    // 16 x 16 lamp gets glass of radius 5 and a bezel of radius 7, ending 7.5 from the centre,
    // inside the section's 8.
    const double r = std::min(w, h) / 2.0 - 3;
    for (int i = 0; i < states; i++)
    {
        const QPointF ctr(i * w + w / 2.0, h / 2.0);
        // Bezel, then the glass.
        p.setPen(QPen(rgb(k_pal_outline), 1));
        p.setBrush(QColor(30, 33, 37));
        p.drawEllipse(ctr, r + 2, r + 2);
        if (i == 0)
        {
            QRadialGradient g(ctr - QPointF(r * 0.3, r * 0.3), r * 1.3);
            g.setColorAt(0, QColor(70, 74, 80));
            g.setColorAt(1, QColor(38, 41, 46));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(ctr, r, r);
        }
        else
            led(p, ctr, r, lamp_colour(c, i));
    }
    return img;
}

QImage face_checkbox(int w, int h, QColor c, bool round)
{
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 6; i++)
    {
        // The index holds two things: i >= 3 means on, and i % 3 is the look. Section 4, for
        // example, is on and hovered.
        const bool on = i >= 3;
        const int look = i % 3; // normal, hovered, held
        const QRectF r(i * w + 1, 1, w - 2, h - 2);
        // An unticked box is darkest at the top, like a recess, while a ticked one is filled with
        // the widget's colour.
        QColor top = on ? c.darker(120) : rgb(k_pal_well);
        QColor bottom = on ? c.darker(170) : rgb(k_pal_key_top);
        key_look(top, bottom, look);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(on ? c.darker(200) : rgb(k_pal_outline), 1));
        p.setBrush(g);
        if (round)
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        if (!on) continue;
        // The tick's pen grows with the box but is at least 1.6 wide: a 16 pixel box gives about
        // 1.8, while one below about 14 pixels gets the minimum.
        p.setPen(QPen(QColor(255, 255, 255, look == 2 ? 200 : 240), std::max(1.6, w / 9.0), Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        if (round)
        {
            p.setPen(Qt::NoPen);
            p.drawEllipse(r.center(), r.width() / 5.0, r.height() / 5.0);
        }
        else
        {
            // The corners of the tick are fractions of the box, so its shape stays the same at any
            // size.
            const QPointF tick[] = {{r.left() + r.width() * 0.24, r.top() + r.height() * 0.52},
                                    {r.left() + r.width() * 0.43, r.top() + r.height() * 0.72},
                                    {r.left() + r.width() * 0.77, r.top() + r.height() * 0.30}};
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(tick, 3);
        }
    }
    return img;
}

// Knob geometry: LEDs on a 270 degree arc around a cap.
const int k_leds = 21;
// The offset has to match the ring section the toolkit shows for a given position. The last LED,
// 20, lands in section 22, within the 24 that face_led_ring makes.
const int k_first_led = 2; // LED i is section i + 2 of the ring strip

// Turns a fraction of the knob's travel into a point on the arc, clockwise from lower left. f = 0
// is 225 degrees, 0.5 is 90 (straight up) and 1 is -45 (lower right). The sine is subtracted
// because y grows downwards in a picture.
QPointF on_arc(QPointF centre, double radius, double f)
{
    const double rad = qDegreesToRadians(225.0 - 270.0 * f);
    return centre + QPointF(radius * qCos(rad), -radius * qSin(rad));
}

double led_radius(int size)
{
    // About 4 percent of the knob's size: 2.52 for a knob of 60 pixels. Below about 38 pixels the
    // minimum of 1.6 applies, so that the dots stay visible.
    return std::max(1.6, size * 0.042);
}

// Gives an LED's centre within the first section; callers add the section's x offset. Both the
// knob and the ring strip use it, so a lit LED falls exactly on its unlit one. For size 60, LED 10
// stands at (30, 4.52), top centre, with its edge 2 pixels from the border.
QPointF led_point(int size, int led_index)
{
    return on_arc(QPointF(size / 2.0, size / 2.0), size / 2.0 - led_radius(size) - 2.0,
                  double(led_index) / (k_leds - 1));
}

QImage face_knob(int size, int sections, QColor c)
{
    QImage img = strip(size, size, sections);
    QPainter p(&img);
    smooth(p);
    // The same radius as in led_point, so the two must change together. The cap is then sized to
    // leave 4 pixels between itself and the LEDs: for size 60 the ring is 25.48 and the cap 18.96.
    const double ring = size / 2.0 - led_radius(size) - 2.0;
    const double cap = ring - led_radius(size) - 4.0;
    for (int i = 0; i < sections; i++)
    {
        const QPointF centre(i * size + size / 2.0, size / 2.0);
        // The unlit LEDs: the ring strip lights them over the knob.
        p.setPen(QPen(QColor(0, 0, 0, 150), 0.8));
        p.setBrush(QColor(62, 68, 77));
        for (int l = 0; l < k_leds; l++)
            p.drawEllipse(led_point(size, l) + QPointF(i * size, 0), led_radius(size), led_radius(size));
        // Shadow, skirt, then the cap.
        QRadialGradient shadow(centre + QPointF(0, 2), cap + 4);
        shadow.setColorAt(0.75, QColor(0, 0, 0, 140));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(shadow);
        p.drawEllipse(centre + QPointF(0, 2), cap + 4, cap + 4);
        QLinearGradient skirt(centre - QPointF(0, cap), centre + QPointF(0, cap));
        skirt.setColorAt(0, QColor(92, 98, 108));
        skirt.setColorAt(1, QColor(26, 28, 32));
        p.setPen(QPen(QColor(12, 13, 15), 1));
        p.setBrush(skirt);
        p.drawEllipse(centre, cap, cap);
        QRadialGradient top(centre - QPointF(cap * 0.35, cap * 0.45), cap * 1.1);
        top.setColorAt(0, QColor(84, 90, 99));
        top.setColorAt(1, QColor(40, 43, 48));
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(top);
        p.drawEllipse(centre, cap * 0.82, cap * 0.82);
        // The pointer.
        const double f = sections > 1 ? double(i) / (sections - 1) : 0.0;
        p.setPen(QPen(QColor(236, 240, 244), std::max(1.5, size / 22.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(on_arc(centre, cap * 0.30, f), on_arc(centre, cap * 0.78, f));
    }
    // The knob itself is neutral; its colour appears only in the LED ring strip.
    Q_UNUSED(c);
    return img;
}

QImage face_led_ring(int size, QColor c)
{
    // Each LED has a section of its own with nothing else in it, so the knob shows through when
    // the ring is laid over it. Sections 0, 1 and 23 are given no LED.
    QImage img = strip(size, size, 24);
    QPainter p(&img);
    smooth(p);
    const double r = led_radius(size);
    for (int l = 0; l < k_leds; l++)
    {
        const QPointF ctr = led_point(size, l) + QPointF((l + k_first_led) * size, 0);
        QRadialGradient glow(ctr, r * 2.2);
        glow.setColorAt(0, rgb(c.rgb(), 110));
        glow.setColorAt(1, rgb(c.rgb(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(ctr, r * 2.2, r * 2.2);
        p.setBrush(c.lighter(125));
        p.drawEllipse(ctr, r, r);
    }
    return img;
}

QImage face_arrows(int w, int h, QColor c)
{
    // 0 idle, 1 upper hovered, 2 lower hovered, 3 upper held, 4 lower held, 5 scroll thumb,
    // 6 scroll thumb dragged.
    QImage img = strip(w, h, 7);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 7; i++)
    {
        const double x = i * w;
        if (i >= 5)
        {
            // The scroll thumb fills the whole section and has no arrows, so the rest of the loop
            // is skipped.
            face_box(p, QRectF(x, 0, w, h), 3, i == 6 ? c.lighter(130) : c, c.darker(160), false);
            continue;
        }
        const double half = h / 2.0;
        face_box(p, QRectF(x, 0, w, h), 3, rgb(k_pal_key_top), rgb(k_pal_key_bottom), false);
        // Tints one half of the box, staying inside the outline. With h = 22 the upper tint covers
        // y = 1 to 11 and the lower 11 to 21. It goes on before the triangles so that the arrows
        // keep their full brightness.
        auto shade = [&](double y0, bool hover, bool held)
        {
            if (!hover && !held) return;
            p.setPen(Qt::NoPen);
            p.setBrush(held ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 26));
            p.drawRect(QRectF(x + 1, y0, w - 2, half - 1));
        };
        shade(1, i == 1, i == 3);
        shade(half, i == 2, i == 4);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(k_pal_text));
        const double cx = x + w / 2.0, a = std::min(w, h) / 5.0;
        // Each triangle is centred in its half, 2a wide and a high. For a 22 x 22 section a is
        // 4.4, so the upper one runs from y = 3.3 to 7.7.
        const QPointF up[] = {{cx, half / 2 - a / 2}, {cx + a, half / 2 + a / 2}, {cx - a, half / 2 + a / 2}};
        const QPointF down[] = {{cx - a, half + half / 2 - a / 2},
                                {cx + a, half + half / 2 - a / 2},
                                {cx, half + half / 2 + a / 2}};
        p.drawPolygon(up, 3);
        p.drawPolygon(down, 3);
    }
    return img;
}

QImage face_rail(int w, int h, bool vertical, QColor c)
{
    QImage img = strip(w, h, 2);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 2; i++)
    {
        // The groove is 4 pixels thick, centred across the slider, and stops 4 pixels short of
        // both ends. Both sections use the same shape, so only the fill colour differs between
        // them.
        const QRectF groove =
            vertical ? QRectF(i * w + w / 2.0 - 2, 4, 4, h - 8) : QRectF(i * w + 4, h / 2.0 - 2, w - 8, 4);
        p.setPen(QPen(rgb(k_pal_outline), 1));
        p.setBrush(i ? c.darker(150) : rgb(k_pal_well));
        p.drawRoundedRect(groove, 2, 2);
    }
    return img;
}

QImage face_thumb(int w, int h, bool vertical, QColor c)
{
    QImage img = strip(w, h, 2);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 2; i++)
    {
        const QRectF r(i * w, 0, w, h);
        face_box(p, r, 3, rgb(k_pal_key_top).lighter(i ? 140 : 115), rgb(k_pal_key_bottom), false);
        p.setPen(QPen(c, 1.5));
        // The mark lies across the direction of travel: a horizontal line on a vertical slider's
        // thumb, an upright one on a horizontal slider's.
        if (vertical)
            p.drawLine(QPointF(r.left() + 3, h / 2.0), QPointF(r.right() - 3, h / 2.0));
        else
            p.drawLine(QPointF(r.center().x(), 3), QPointF(r.center().x(), h - 3));
    }
    return img;
}

QImage face_meter_bar(int w, int h)
{
    // 0 lit / 1 unlit (VU, modulation), 2 lit / 3 unlit (60 dB), 4 lit / 5 unlit (gain
    // reduction). Segments of 3 pixels with a gap of one.
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    for (int i = 0; i < 6; i++)
    {
        // Lit and unlit sections alternate in pairs. The first two pairs are painted alike; only
        // the gain reduction pair differs, being amber throughout.
        const bool lit = i % 2 == 0;
        for (int y = 0; y < h; y++)
        {
            QColor c;
            if (i >= 4)
                c = rgb(k_pal_amber);
            else if (y < h / 6)
                c = rgb(k_pal_red);
            else if (y < h / 3)
                c = rgb(k_pal_yellow);
            else
                c = rgb(k_pal_led_green);
            // An unlit row keeps a sixth of its colour over a dark grey, so the zones can still be
            // told apart.
            if (!lit) c = QColor(c.red() / 6 + 18, c.green() / 6 + 20, c.blue() / 6 + 22);
            // The gap is set after the dimming, so it has the same colour in lit and unlit
            // sections and the segments line up when both are shown in one bar.
            if (y % 4 == 3) c = rgb(k_pal_well);
            p.fillRect(i * w, y, w, 1, c);
        }
    }
    return img;
}

QImage face_meter_over(int w, int h)
{
    // clipped: 0, 2, 4; not clipped: 1, 3, 5.
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    for (int i = 0; i < 6; i++)
        p.fillRect(i * w, 0, w, h, i % 2 == 0 ? rgb(k_pal_red) : QColor(60, 24, 26));
    return img;
}

QImage face_dragger(int w, int h, QColor c)
{
    // 0 plain, 1 selected, 2 independent, 3 independent and selected: a round handle, amber
    // when independent, with a light ring when selected.
    QImage img = strip(w, h, 4);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 4; i++)
    {
        const QPointF ctr(i * w + w / 2.0, h / 2.0);
        // Leaves room for the selection ring. A 16 pixel handle gets a ring of radius 6.5 and a
        // body of 5.5, and the body keeps that size whether selected or not.
        const double r = std::min(w, h) / 2.0 - 1.5;
        // The section number is read as two bits: 2 for independent, 1 for selected. Section 3
        // therefore gets both the amber body and the white ring.
        const QColor body = i & 2 ? rgb(k_pal_amber) : c;
        QRadialGradient g(ctr - QPointF(r * 0.3, r * 0.3), r * 1.3);
        g.setColorAt(0, body.lighter(150));
        g.setColorAt(1, body.darker(130));
        p.setPen(QPen(QColor(0, 0, 0, 200), 1));
        p.setBrush(g);
        p.drawEllipse(ctr, r - 1, r - 1);
        if (i & 1)
        {
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ctr, r, r);
        }
    }
    return img;
}

QImage face_cell(int w, int h, QColor c)
{
    // 0 off, 1 off hovered, 2 off held; 3 to 5 the same when on.
    QImage img = strip(w, h, 6);
    QPainter p(&img);
    smooth(p);
    for (int i = 0; i < 6; i++)
    {
        const bool on = i >= 3;
        const int look = i % 3;
        QColor top = on ? c.darker(110) : rgb(k_pal_key_top),
               bottom = on ? c.darker(180) : rgb(k_pal_key_bottom);
        key_look(top, bottom, look);
        // Unlike a button, a cell fills its section to the edge with no transparent margin.
        face_box(p, QRectF(i * w, 0, w, h), 3, top, bottom, look == 2);
    }
    return img;
}
} // namespace

// The values are matched to the members of tsGenLook by position alone. Several painters share a
// signature, button and lamp for example, and the colours are all QRgb, so two entries in the
// wrong order would still compile. The extern declaration in skingen.h gives this constant
// external linkage; without it, a const here would be visible in this source file only.
const tsGenLook g_gen_face_look = {
    face_background, face_panel,       face_button,      face_lamp,     face_checkbox,  face_knob,
    face_led_ring,   face_arrows,      face_rail,        face_thumb,    face_meter_bar, face_meter_over,
    face_dragger,    face_cell,        k_pal_display_bg, k_pal_outline, k_pal_plot_bg,  k_pal_gutter_bg,
    k_pal_text_dim,  k_pal_axis_major, k_pal_axis_minor,
};
