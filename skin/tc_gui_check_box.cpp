/*
 * Flips checked on a release that finds down still set, then reports the new value. The press and
 * drag handlers pass the address of down to the tcGuiInput helpers, and a release with down
 * cleared changes nothing but the hover look.
 */
#include "skin/tc_gui_check_box.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

tcGuiCheckBox::tcGuiCheckBox(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_CHECKBOX)
{
    w = 20;
    h = 20;
}

void tcGuiCheckBox::set_checked(bool on)
{
    if (on == checked) return;
    checked = on;
    if (visible) invalidate();
}

void tcGuiCheckBox::inherit_check_box(const tcGuiObject* from)
{
    inherit(from);
    if (from && from->type_code == type_code) image = static_cast<const tcGuiCheckBox*>(from)->image;
}

tcGuiObject* tcGuiCheckBox::clone(tcBench* b)
{
    tcGuiCheckBox* c = new tcGuiCheckBox(name.buf, b, serial);
    c->inherit_check_box(this);
    return c;
}

void tcGuiCheckBox::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    tcGuiInput::size_to_section(this, image);
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

bool tcGuiCheckBox::mouse_press(int, int)
{
    return tcGuiInput::press_down(this, &down);
}

void tcGuiCheckBox::mouse_drag(int px, int py, int)
{
    tcGuiInput::track_down(this, &down, px, py);
}

void tcGuiCheckBox::mouse_release(int px, int py)
{
    bool was_hover = hover;
    if (hover) hover = contains(px, py);
    if (down)
    {
        // checked is already flipped when the callback runs, and the repaint is asked for after
        // it, so a set_checked call made in the callback is what gets drawn.
        checked = !checked;
        down = false;
        if (value_cb) value_cb(cb_context, control_id, checked ? 1 : 0);
        invalidate();
    }
    else if (was_hover)
        invalidate();
}

int tcGuiCheckBox::section() const
{
    // With this bit set the off look is used even when checked is true. Without it, checked and
    // held gives 3 + 2 = 5.
    if (disable_state & 2) return hover ? 1 : 0;
    return (checked ? 3 : 0) + (down ? 2 : hover ? 1 : 0);
}

void tcGuiCheckBox::paint(QPainter* painter)
{
    if (!visible) return;
    if (image) image->draw_section(painter, x, y, section());
    paint_text(painter, alignment, 0, 0, 0);
    paint_focus(painter);
}
