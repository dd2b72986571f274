/*
 * Turns drags and wheel turns into value changes of a rail-and-thumb control and draws the result.
 * User input goes through step, which moves the thumb or the value, repaints and reports through
 * value_cb; set_value is the silent way in. position_of and value_of convert between a value and
 * the thumb's centre, and both rely on the thumb sizes that create reads from the thumb image.
 */
#include "skin/tc_gui_slider.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

#include <cmath>

tcGuiSlider::tcGuiSlider(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_SLIDER)
{
    w = 40;
    h = 100;
    min_value = 0;
    max_value = 255;
}

tcGuiSlider::~tcGuiSlider() = default;

// The centre stays half a thumb away from either end, and a vertical slider has its maximum at the
// top. With h 100, thumb_h 20 and a range of 0 to 255, value 128 gives 80 * 0.502 + 0.5, cut to
// 40, so the centre is 100 - 10 - 40 = 50.
int tcGuiSlider::position_of(int v) const
{
    float f = max_value == min_value ? 0.0f : (float)(v - min_value) / (float)(max_value - min_value);
    float round = v < 0 ? -0.5f : 0.5f;
    if (horizontal) return thumb_w / 2 + (int)((w - thumb_w) * f + round);
    return h - thumb_h / 2 - (int)((h - thumb_h) * f + round);
}

int tcGuiSlider::value_of(int pos) const
{
    // A thumb that fills its rail leaves no travel: the slider shows its minimum.
    int travel = horizontal ? w - thumb_w : h - thumb_h;
    if (travel == 0) return min_value;
    int along = horizontal ? pos - thumb_w / 2 : h - thumb_h / 2 - pos;
    // Position 50 of a vertical slider with h 100, thumb_h 20 and range 0 to 255: along is 40, and
    // 40 * 255 / 80 = 127.5 rounds to 128. Value 127 sits on pixel 50 too, so a pixel can stand
    // for several values.
    float v = (float)along * (float)(max_value - min_value) / (float)travel + (float)min_value;
    return (int)std::lround(v);
}

void tcGuiSlider::set_value(int v)
{
    v = tcGuiInput::clamp(v, min_value, max_value);
    if (v == value) return;
    value = v;
    thumb_pos = position_of(value);
    if (visible) invalidate();
}

void tcGuiSlider::step(int delta, int modifiers)
{
    int old = value;
    if (modifiers & tcGuiInput::MOD_CONTROL)
    {
        // Steps the value itself, since a thumb move skips values where there are more of them
        // than pixels.
        value += tcGuiInput::clamp(delta, -1, 1);
        thumb_pos = position_of(value);
    }
    else
    {
        // thumb_pos keeps pixels that do not change the value yet, so slow drags add up: with 80
        // pixels for a range of 0 to 10, the fourth pixel from 0 reaches 0.5 and gives 1.
        thumb_pos += horizontal ? delta : -delta;
        value = value_of(thumb_pos);
    }
    if (value < min_value || value > max_value)
    {
        value = tcGuiInput::clamp(value, min_value, max_value);
        thumb_pos = position_of(value);
    }
    if (value == old) return;
    invalidate();
    if (created && value_cb) value_cb(cb_context, control_id, value);
}

void tcGuiSlider::inherit_slider(const tcGuiObject* from)
{
    inherit(from);
    // The type check is what makes the cast below valid.
    if (!from || from->type_code != type_code) return;
    const tcGuiSlider* s = static_cast<const tcGuiSlider*>(from);
    horizontal = s->horizontal;
    set_bitmap(s->rail);
    thumb = s->thumb;
}

tcGuiObject* tcGuiSlider::clone(tcBench* b)
{
    tcGuiSlider* c = new tcGuiSlider(name.buf, b, serial);
    c->inherit_slider(this);
    return c;
}

void tcGuiSlider::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    tcGuiInput::size_to_section(this, rail);
    if (thumb)
    {
        thumb->create();
        thumb_w = thumb->section_w();
        thumb_h = thumb->section_h();
        thumb_lit = thumb->sections > 1;
    }
    value = tcGuiInput::clamp(value, min_value, max_value);
    // Has to follow the thumb sizes: a set_value before the first create placed the thumb with
    // sizes of 0.
    thumb_pos = position_of(value);
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
    created = true;
}

bool tcGuiSlider::mouse_press(int px, int py)
{
    return tcGuiInput::begin_press(this, px, py, thumb_lit);
}

void tcGuiSlider::mouse_drag(int px, int py, int modifiers)
{
    if (!tcGuiInput::may_change(this)) return;
    int delta = horizontal ? px - lpress_x : lpress_y - py;
    // Moves the reference point, so the next delta counts from this event and not from the press.
    lpress_x = px;
    lpress_y = py;
    if (modifiers & tcGuiInput::MOD_SHIFT) delta *= 5;
    step(delta, modifiers);
}

void tcGuiSlider::mouse_wheel(int delta, int modifiers)
{
    if (tcGuiInput::may_change(this)) step(tcGuiInput::wheel_step(delta, modifiers, 10, 3, false), modifiers);
}

void tcGuiSlider::mouse_release(int px, int py)
{
    tcGuiInput::end_press(this, px, py, thumb_lit);
}

void tcGuiSlider::paint(QPainter* painter)
{
    if (!visible || !rail) return;
    bool lit = pressed || hover;
    rail->draw_section(painter, x, y, lit ? tcGuiInput::clamp(1, 0, rail->sections - 1) : 0);
    if (thumb)
    {
        // With bit value 2 set in disable_state the thumb is drawn at the minimum, while value
        // itself stays as it is.
        int pos = position_of((disable_state & 2) ? min_value : value);
        int section = (thumb_lit && lit) ? 1 : 0;
        if (horizontal)
            thumb->draw_section(painter, x + pos - thumb_w / 2, y, section);
        else
            thumb->draw_section(painter, x, y + pos - thumb_h / 2, section);
    }
    paint_text(painter, alignment, 0, 0, 0);
    paint_focus(painter);
}
