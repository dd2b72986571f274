/*
 * Turns mouse events and ticks into press reports and clicks. pressed lasts from the press to the
 * release, while down holds only as long as the pointer is inside, so mouse_drag can report
 * leaving and coming back. A click comes on release, or from tick during the hold when animate is
 * set. section picks the image from down, hover and state.
 */
#include "skin/tc_gui_button.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

tcGuiButton::tcGuiButton(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_BUTTON)
{
    w = 50;
    h = 20;
    alignment = 132;
}

void tcGuiButton::set_state(int n)
{
    if (n == state) return;
    state = n;
    if (visible) invalidate();
}

void tcGuiButton::inherit_button(const tcGuiObject* from)
{
    inherit(from);
    // The cast needs the same type code; any other source gives only the base settings. The image
    // pointer is shared, not copied.
    if (from && from->type_code == type_code) set_bitmap(static_cast<const tcGuiButton*>(from)->image);
}

tcGuiObject* tcGuiButton::clone(tcBench* b)
{
    tcGuiButton* c = new tcGuiButton(name.buf, b, serial);
    c->inherit_button(this);
    return c;
}

void tcGuiButton::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    // obj_rect is built after this call, which gets the object and can change w and h.
    tcGuiInput::size_to_section(this, image);
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

void tcGuiButton::set_bitmap(tcGuiImage* img)
{
    image = img;
}

void tcGuiButton::report_press(int what)
{
    if (press_cb) press_cb(cb_context, control_id, what);
}

bool tcGuiButton::mouse_press(int, int)
{
    if (!tcGuiInput::may_change(this)) return false;
    if (!pressed)
    {
        repeat_count = 0;
        pressed = true;
        down = true;
        report_press(0);
        invalidate();
    }
    return true;
}

void tcGuiButton::mouse_drag(int px, int py, int)
{
    if (!pressed || disable_state) return;
    bool inside = contains(px, py);
    if (down && !inside)
    {
        down = false;
        report_press(2);
        invalidate();
    }
    else if (!down && inside)
    {
        down = true;
        repeat_count = 0;
        report_press(3);
        invalidate();
    }
}

void tcGuiButton::mouse_release(int px, int py)
{
    pressed = false;
    bool was_hover = hover;
    if (hover) hover = contains(px, py);
    if (down)
    {
        down = false;
        report_press(1);
        // When repeat_clicked finds from the tick count that the hold has clicked already, the
        // release adds no click of its own.
        bool repeated = animate && tcGuiInput::repeat_clicked(repeat_count);
        if (!repeated && click_cb) click_cb(cb_context, control_id);
        invalidate();
    }
    else if (was_hover)
        invalidate();
}

void tcGuiButton::tick()
{
    if (!down || !animate) return;
    repeat_count++;
    if (tcGuiInput::repeat_fires(repeat_count) && click_cb) click_cb(cb_context, control_id);
}

int tcGuiButton::section() const
{
    int look = down ? 2 : hover ? 1 : 0;
    // State 1 held down gives 3 + 2 = 5. A strip of 5 sections has no section 5, so base drops to
    // 0 and section 2 is drawn.
    int base = 3 * state;
    // A strip without the sections of this state falls back to those of state 0.
    if (state < 0 || !image || base + 2 >= image->sections) base = 0;
    return base + look;
}

void tcGuiButton::paint(QPainter* painter)
{
    if (!visible) return;
    if (image) image->draw_section(painter, x, y, section());
    paint_text(painter, alignment, (down && dip) ? press_offset : 0, 0, 0);
    paint_focus(painter);
}
