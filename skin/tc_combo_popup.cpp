/*
 * Shows a combo's items in a popup window and hands the picked one back. open copies its
 * parameters into p and resets the scroll and drag state, so one window can serve opening after
 * opening. The mouse handlers and paintEvent share that state: first turns a window row into an
 * item index, and dragging the strip moves thumb_pos, from which first is worked out. A left press
 * on an item ends in combo->set_index.
 */
#include "skin/tc_combo_popup.h"

#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

#include <QMouseEvent>
#include <QPainter>

tcComboPopup::tcComboPopup(tcGuiCombo* c, QWidget* host)
    : QFrame(host, Qt::Popup | Qt::FramelessWindowHint), combo(c)
{
    setMouseTracking(true);
}

void tcComboPopup::open(const tsComboPopupParams& params)
{
    p = params;
    // Skin numbers: kept to sizes a list can have, so the list height cannot overflow.
    p.row_h = tcGuiInput::clamp(p.row_h, 1, 1024);
    p.rows = tcGuiInput::clamp(p.rows, 1, 256);
    chosen = p.selected;
    hot_row = 0;
    first = 0;
    thumb_pos = 0;
    dragging = false;
    // A list that scrolls has at least 3 rows: rows 1 with 5 items becomes 3. With 2 items it also
    // becomes 3, but then nothing scrolls and the third row stays blank.
    if (p.rows < p.items.size()) p.rows = qMax(p.rows, 3);
    scrolls = p.rows < p.items.size();
    resize(p.width, p.row_h * p.rows);
    QWidget* host = parentWidget();
    move(host ? host->mapToGlobal(QPoint(p.x, p.y)) : QPoint(p.x, p.y));
    show();
}

void tcComboPopup::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->pos()))
    {
        QFrame::mousePressEvent(event); // a popup closes on a press outside it
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (on_strip(event->pos().x()))
    {
        dragging = true;
        last_y = event->pos().y();
        return;
    }
    // The row under the press: a touch press comes without a move before it.
    hot_row = row_at(event->pos().y());
    // The list is hidden before set_index, which can run the owner's callback. A press on a blank
    // row closes it with no choice made.
    hide();
    if (hot_row >= 0 && hot_row < p.items.size())
    {
        chosen = hot_row;
        if (combo) combo->set_index(chosen, true);
    }
}

void tcComboPopup::mouseMoveEvent(QMouseEvent* event)
{
    int py = event->pos().y();
    if (dragging)
    {
        int span = (p.rows - 1) * p.row_h;
        thumb_pos = tcGuiInput::clamp(thumb_pos + py - last_y, 0, span);
        last_y = py;
        int n = p.items.size();
        // With 10 items and 4 rows of 20 pixels, span is 60. A thumb at 30 gives 6 * 30 / 60 = 3,
        // and one at 60 gives 6, so the bottom row shows item 9.
        first = span > 0 ? tcGuiInput::clamp((n - p.rows) * thumb_pos / span, 0, n) : 0;
        update();
        return;
    }
    if (on_strip(event->pos().x())) return;
    int row = row_at(py);
    if (row != hot_row)
    {
        hot_row = row;
        update();
    }
}

void tcComboPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    else if (event->button() == Qt::RightButton)
        hide();
}

void tcComboPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(p.font);
    const tsGuiListColors& c = p.colors;
    for (int r = 0; r < p.rows; r++)
    {
        int item = first + r;
        QColor fg = c.fg_list, bg = c.bg_list;
        // When the pointer is on the chosen item, the hover colours win.
        if (item == hot_row)
        {
            fg = c.fg_hilite;
            bg = c.bg_hilite;
        }
        else if (item == chosen)
        {
            fg = c.fg_select;
            bg = c.bg_select;
        }
        QRect row(0, r * p.row_h, p.width, p.row_h);
        painter.fillRect(row, bg);
        if (item >= 0 && item < p.items.size())
        {
            painter.setPen(fg);
            painter.drawText(QRect(3, row.y(), p.width - 3, p.row_h), Qt::AlignLeft | Qt::AlignTop,
                             p.items[item]);
        }
    }
    if (scrolls && p.arrow)
    {
        int sx = p.width - p.strip_w;
        int sh = p.rows * p.row_h;
        painter.fillRect(QRect(sx, 0, p.strip_w, sh), c.bg_list);
        if (p.strip_w > 10) painter.fillRect(QRect(sx + 5, 5, p.strip_w - 10, sh - 10), c.bg_rail);
        p.arrow->draw_section_part(&painter, sx, thumb_pos, dragging ? 6 : 5, 0, 0, p.strip_w, p.row_h);
    }
}
