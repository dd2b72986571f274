/*
 * Draws a list of equal-height rows with a caption and turns pointer events into selection
 * changes. create() settles fonts, row height and list width, which paint() and row_at() rely on.
 * Hovering stores the row under the pointer in hot_row; a release after an accepted press runs the
 * double-click path, which hands that row to set_selected(). SINGLE mode keeps the selection as
 * one index, MULTI mode as a flag in each item, and each mode reports through its own callback.
 */
#include "skin/tc_gui_list_box.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"

#include <QPainter>
#include <cstring>

namespace
{
// The caption's alignment: left and top.
const int k_caption_align = 33;
} // namespace

tcGuiListbox::tcGuiListbox(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_LISTBOX)
{
    w = 50;
    h = 20;
}

tcGuiListbox::~tcGuiListbox() = default;

int tcGuiListbox::set_mode(const char* mode_name)
{
    if (mode_name && strcmp(mode_name, "SINGLE") == 0)
        mode = LISTBOX_SINGLE;
    else if (mode_name && strcmp(mode_name, "MULTI") == 0)
        mode = LISTBOX_MULTI;
    else
        return 1;
    return 0;
}

void tcGuiListbox::set_list_font(tcGuiFont* f)
{
    list_font = f;
    // paint() reads only this QFont pointer, so it has to change together with list_font.
    list_qfont = f ? f->font : nullptr;
}

void tcGuiListbox::inherit_listbox(const tcGuiObject* from)
{
    inherit(from);
    // A source of another type gives only the base settings, since the cast below needs a real
    // list box. Items, selection and callbacks are not copied here.
    if (!from || from->type_code != type_code) return;
    const tcGuiListbox* l = static_cast<const tcGuiListbox*>(from);
    mode = l->mode;
    sclickable = l->sclickable;
    set_list_font(l->list_font);
    colors = l->colors;
    image = l->image;
}

tcGuiObject* tcGuiListbox::clone(tcBench* b)
{
    tcGuiListbox* c = new tcGuiListbox(name.buf, b, serial);
    c->inherit_listbox(this);
    return c;
}

void tcGuiListbox::create()
{
    tcGuiObject::create();
    if (bench)
    {
        if (!font) set_font(bench->get_font(HBGUI_HFONT));
        if (!list_font) set_list_font(bench->get_font(HBGUI_HFONT));
    }
    if (image)
    {
        image->create();
        strip_w = image->section_w();
    }
    // At least 1, because rows and row_at() divide by it. With h = 50 and space = 12, rows is 4
    // and the last 2 pixels stay background.
    row_h = list_font && list_font->space > 0 ? list_font->space : 1;
    list_w = w - strip_w;
    rows = h / row_h;
    obj_rect = QRect(x, y, w, h);
    // The caption stands 12 pixels above unless the skin placed it. It is laid out as it
    // is painted (left and top), so that its bounds are where it is drawn.
    if (!text_x_given) text_x = 0;
    if (!text_y_given) text_y = -12;
    layout_text(k_caption_align);
}

void tcGuiListbox::set_text_x(int v)
{
    tcGuiObject::set_text_x(v);
    text_x_given = true;
}

void tcGuiListbox::set_text_y(int v)
{
    tcGuiObject::set_text_y(v);
    text_y_given = true;
}

int tcGuiListbox::row_at(int px, int py) const
{
    if (!(px >= x && px <= x + w && py >= y && py <= y + h)) return -1;
    // With first = 3 and row_h = 12, a point 25 pixels below y gives 3 + 2 = item 5.
    int row = first + (py - y) / row_h;
    return row >= 0 && row < items.size() ? row : -1;
}

void tcGuiListbox::mouse_hover(int px, int py, int)
{
    int row = visible ? row_at(px, py) : -1;
    if (row == hot_row) return;
    hot_row = row;
    invalidate();
}

bool tcGuiListbox::mouse_press(int, int)
{
    if (!sclickable) return false;
    click_pending = true;
    return true;
}

void tcGuiListbox::mouse_release(int px, int py)
{
    if (click_pending && sclickable) mouse_dclick(px, py);
    click_pending = false;
}

void tcGuiListbox::mouse_dclick(int px, int py)
{
    // Any bit of disable_state blocks selecting, while paint() leaves the rows out only for bit 2.
    if (disable_state) return;
    // The row under the pointer, brought up to date for a click without a hover before it.
    mouse_hover(px, py, 0);
    if (hot_row < 0 || hot_row >= items.size()) return;
    if (mode == LISTBOX_SINGLE)
        set_selected(hot_row, true, true);
    else
        set_selected(hot_row, !items[hot_row].selected, true);
}

void tcGuiListbox::set_selected(int index, bool on, bool notify)
{
    if (index < 0 || index >= items.size()) return;
    if (mode == LISTBOX_MULTI)
    {
        if (items[index].selected == on) return;
        items[index].selected = on;
        if (notify && item_cb) item_cb(cb_context, control_id, index, on ? 1 : 0);
    }
    else
    {
        // With selected at 2, turning 4 on reports 4 and turning 4 off again reports -1. Turning 3
        // off instead returns early, with no callback and no repaint.
        if (on && index != selected)
            selected = index;
        else if (!on && index == selected)
            selected = -1;
        else
            return;
        if (notify && select_cb) select_cb(cb_context, control_id, selected);
    }
    if (visible) invalidate();
}

void tcGuiListbox::paint(QPainter* painter)
{
    if (!visible) return;
    painter->save();
    painter->setClipRect(QRect(x, y, w, h));
    if (list_qfont) painter->setFont(*list_qfont);
    painter->fillRect(QRect(x, y, list_w, h), colors.bg_list);
    if (!(disable_state & 2))
        for (int r = 0; r < rows && first + r < items.size(); r++)
        {
            int item = first + r;
            bool sel = mode == LISTBOX_SINGLE ? item == selected : items[item].selected;
            QColor fg = colors.fg_list, bg = colors.bg_list;
            if (sel)
            {
                fg = colors.fg_select;
                bg = colors.bg_select;
            }
            else if (item == hot_row)
            {
                fg = colors.fg_hilite;
                bg = colors.bg_hilite;
            }
            QRect row(x, y + r * row_h, list_w, row_h);
            painter->fillRect(row, bg);
            painter->setPen(fg);
            painter->drawText(QRect(x + 3, row.y(), list_w - 3, row_h),
                              Qt::AlignLeft | Qt::TextIncludeTrailingSpaces, items[item].text);
        }
    // The caption stands above the box by default, so the clip to the box must end before it is
    // drawn.
    painter->setClipping(false);
    QColor caption = text_color;
    // paint_text() is given no colour, so text_color holds the caption colour for this one call
    // and is then put back.
    text_color = colors.fg;
    paint_text(painter, k_caption_align, 0, 0, 0);
    text_color = caption;
    paint_focus(painter);
    painter->restore();
}
