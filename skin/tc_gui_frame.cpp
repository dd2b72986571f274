/*
 * Draws a box in one of two ways: a picture stretched over it, or a rounded rectangle with a
 * gradient or plain fill and an optional border. create settles the size and builds the gradient,
 * so it has to run before the first paint; a clone copies only the stop texts and builds its own
 * gradient there. Children are painted last, on top of the box.
 */
#include "skin/tc_gui_frame.h"

#include "skin/tc_gui_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <cstdlib>

tcGuiFrame::tcGuiFrame(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_FRAME)
{
    w = 0;
    h = 0;
    fg_color = QColor(0, 0, 0);
}

tcGuiFrame::~tcGuiFrame()
{
    delete gradient;
}

void tcGuiFrame::inherit_frame(const tcGuiObject* from)
{
    inherit(from);
    // An object of another type hands over only the base properties, and the cast below relies on
    // this test.
    if (!from || from->type_code != type_code) return;
    const tcGuiFrame* f = static_cast<const tcGuiFrame*>(from);
    fg_color = f->fg_color;
    fill = f->fill;
    radius = f->radius;
    border = f->border;
    vgrad_stops = f->vgrad_stops;
    hgrad_stops = f->hgrad_stops;
    // The picture is shared, not owned: the destructor frees the gradient alone.
    image = f->image;
}

tcGuiObject* tcGuiFrame::clone(tcBench* b)
{
    tcGuiFrame* c = new tcGuiFrame(name.buf, b, serial);
    c->inherit_frame(this);
    return c;
}

void tcGuiFrame::create()
{
    tcGuiObject::create();
    if (image)
    {
        image->create();
        // A size of 0, the constructor's default, means the picture's own size, known only after
        // its create.
        if (w == 0) w = image->w;
        if (h == 0) h = image->h;
    }
    else
        build_gradient();
    obj_rect = QRect(x, y, w, h);
    text_bounds = obj_rect; // a frame has no text layout
}

void tcGuiFrame::build_gradient()
{
    delete gradient;
    gradient = nullptr;
    if (w <= 0 || h <= 0) return;
    const tcString& stops = vgrad_stops.len ? vgrad_stops : hgrad_stops;
    if (!stops.len) return;
    // Vertical stops win when both are set. Position 0 is the top edge for vertical stops but the
    // right edge for horizontal ones.
    QLinearGradient* g = vgrad_stops.len ? new QLinearGradient(0, 0, 0, h) : new QLinearGradient(w, 0, 0, 0);
    const QStringList pieces = QString::fromUtf8(stops.buf).split(';');
    for (const QString& piece : pieces)
    {
        const QStringList f = piece.split(',');
        if (f.size() != 2) continue;
        // atof gives 0 for text that is no number; the negated test below also catches NaN.
        double pos = atof(f[0].toUtf8().constData());
        // Qt refuses stops outside 0..1; a skin's stray position is pulled to the nearer end.
        if (!(pos >= 0.0)) pos = 0.0;
        if (pos > 1.0) pos = 1.0;
        g->setColorAt(pos, hex_to_color(f[1].toUtf8().constData()));
    }
    gradient = g;
}

void tcGuiFrame::paint_at(QPainter* painter, int dx, int dy)
{
    if (image)
        image->draw_stretched(painter, x + dx, y + dy, w, h);
    else
    {
        painter->save();
        // The gradient was built from 0, 0, so the origin has to move to the frame's corner.
        painter->translate(x + dx, y + dy);
        QRect r(0, 0, w, h);
        if (gradient || fill)
        {
            painter->setPen(Qt::NoPen);
            if (gradient)
                painter->setBrush(QBrush(*gradient));
            else
                painter->setBrush(QBrush(fg_color));
            painter->drawRoundedRect(r, radius, radius);
        }
        if (border)
        {
            painter->setPen(QPen(fg_color, border));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r, radius, radius);
        }
        painter->restore();
    }
    paint_children(painter, dx, dy);
}

void tcGuiFrame::paint(QPainter* painter)
{
    if (visible) paint_at(painter, 0, 0);
}
