/*
 * Connects Qt's events to the bench it owns. Presses, releases and moves are offered to the bench
 * first; what it does not take may drag the window or open the context menu, or is ignored so that
 * Qt passes it to the parent widget. The pressed flags and the press position link a press with
 * the moves that follow it. The bench can be absent, before set_bench or after a close, so the
 * handlers test for it.
 */
#include "skin/tc_hb_gui_widget.h"

#include "skin/tc_bench.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>

namespace
{
const int k_max_paint_rects = 64;
} // namespace

tcHBGuiWidget::tcHBGuiWidget(QWidget* parent) : QWidget(parent)
{
    move_throttle.setSingleShot(true);
    // Lets moves arrive with no button held.
    setAttribute(Qt::WA_MouseTracking);
    // Qt then does not clear the area before a paint, so the bench has to cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
}

tcHBGuiWidget::~tcHBGuiWidget()
{
    // The bench is owned here also when the widget goes without a close event.
    delete bench;
    bench = nullptr;
}

void tcHBGuiWidget::set_bench(tcBench* b)
{
    // Setting the bench that is already held must not delete it.
    if (b == bench) return;
    delete bench;
    bench = b;
}

int tcHBGuiWidget::skin_key_code(int qt_key)
{
    switch (qt_key)
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0;
    case Qt::Key_Escape:
        return 1;
    case Qt::Key_PageUp:
        return 3;
    case Qt::Key_PageDown:
        return 4;
    case Qt::Key_Up:
        return 5;
    case Qt::Key_Down:
        return 6;
    case Qt::Key_Left:
        return 7;
    case Qt::Key_Right:
        return 8;
    default:
        return -1;
    }
}

int tcHBGuiWidget::modifier_bits(Qt::KeyboardModifiers mods)
{
    // Qt keeps Shift in bit 25 and Control in bit 26, so the shift brings them down to 1 and 2,
    // and the mask drops Alt and the others. Shift with Control, 0x06000000, gives 3.
    return (int)(((unsigned)mods >> 25) & 3u);
}

void tcHBGuiWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        left_pressed = true;
        press_x = event->pos().x();
        press_y = event->pos().y();
        if (bench)
        {
            // 0 ends the handling with left_pressed still set, 1 ends it with the flag cleared;
            // any other result goes on to the window drag.
            const int r = bench->mouse_press(press_x, press_y);
            if (r == 0) return;
            if (r == 1)
            {
                left_pressed = false;
                return;
            }
        }
        if (window_drag_allowed && press_y < drag_strip_height)
            window_dragging = true;
        else
            event->ignore();
    }
    else if (event->button() == Qt::RightButton)
    {
        right_pressed = true;
        press_x = event->pos().x();
        press_y = event->pos().y();
        if (bench)
        {
            const int r = bench->mouse_rpress(press_x, press_y);
            if (r == 0) return;
            if (r == 1)
            {
                right_pressed = false;
                return;
            }
        }
        right_pressed = false;
        // context_menu takes screen coordinates, while the event's position is relative to the
        // widget.
        const QPoint g = mapToGlobal(event->pos());
        context_menu(g.x(), g.y());
    }
    else
        event->ignore();
}

void tcHBGuiWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        left_pressed = false;
        window_dragging = false;
        if (!bench || !bench->mouse_release(event->pos().x(), event->pos().y())) event->ignore();
    }
    else if (event->button() == Qt::RightButton)
    {
        right_pressed = false;
        if (!bench || !bench->mouse_rrelease(event->pos().x(), event->pos().y())) event->ignore();
    }
    else
        event->ignore();
}

void tcHBGuiWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        // Qt sends a double click in place of the second press; clearing the flags keeps the moves
        // after it from dragging the window.
        left_pressed = false;
        window_dragging = false;
    }
    else if (event->button() == Qt::RightButton)
        right_pressed = false;
    if (!bench || !bench->mouse_dclick(event->pos().x(), event->pos().y())) event->ignore();
}

void tcHBGuiWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Dropped moves are not replayed, but positions are absolute, so the next handled move covers
    // the distance.
    if (move_throttle.isActive()) return; // at most one handled move per 100 ms
    move_throttle.start(100);
    if (bench && bench->mouse_move(event->pos().x(), event->pos().y(), modifier_bits(event->modifiers())))
        return;
    if (left_pressed && window_dragging)
    {
        QWidget* win = window();
        // The press position stays fixed because the widget moves along with its window. Pressed
        // at x 50 and now at 60, the window goes 10 to the right, which puts the pointer back at
        // 50 inside the widget.
        win->move(win->pos() + (event->pos() - QPoint(press_x, press_y)));
        return;
    }
    event->ignore();
}

void tcHBGuiWidget::wheelEvent(QWheelEvent* event)
{
    if (left_pressed || !bench)
    {
        event->ignore();
        return;
    }
    int delta = event->angleDelta().y();
    // Keeps just the direction of the turn: an angle of 120 becomes 1, and -240 becomes -1.
    if (delta > 1)
        delta = 1;
    else if (delta < -1)
        delta = -1;
    const QPoint p = event->position().toPoint();
    bench->mouse_wheel(p.x(), p.y(), delta, modifier_bits(event->modifiers()));
}

void tcHBGuiWidget::keyPressEvent(QKeyEvent* event)
{
    const int code = skin_key_code(event->key());
    // The tests run from left to right, so key_press is reached with a known code and a bench that
    // accepts keys.
    if (code < 0 || !bench || !bench->accepts_keys() || !bench->key_press(code)) event->ignore();
}

void tcHBGuiWidget::paintEvent(QPaintEvent* event)
{
    if (!bench) return;
    QPainter painter(this);
    const QRegion& region = event->region();
    // Each changed rectangle on its own under a plain clip: a paint clipped to a region of
    // many rectangles takes Qt off its fast blits. A region of very many rectangles is
    // painted whole, so that the objects are not walked once for each of them.
    const int n = region.rectCount();
    if (n <= 1 || n > k_max_paint_rects)
    {
        QRect area = event->rect();
        bench->paint(&painter, area);
    }
    else
        for (const QRect& r : region)
        {
            // Replaces the clip of the previous rectangle; the clips do not add up.
            painter.setClipRect(r);
            QRect area = r;
            bench->paint(&painter, area);
        }
    painter.end();
}

void tcHBGuiWidget::closeEvent(QCloseEvent* event)
{
    // A closed widget can live on hidden, so the pointer is cleared as well: later events find no
    // bench, and the destructor's delete does nothing.
    delete bench;
    bench = nullptr;
    event->accept();
}

void tcHBGuiWidget::center_window()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QRect r = rect();
    move(s.width() / 2 - r.width() / 2, s.height() / 2 - r.height() / 2);
}

void tcHBGuiWidget::context_menu(int, int) {}
