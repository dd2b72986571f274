/*
 * Draws a rotary control as one section of a picture strip with lit LED sections over it. User
 * input becomes a signed step through tcGuiInput, and step() clamps it, repaints and reports the
 * new value through value_cb; set_value() changes the value without that callback. paint() only
 * reads led_mask, so create() computes it for the starting value and later changes refresh it
 * through ring_mask().
 */
#include "skin/tc_gui_knob.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

#include <algorithm>
#include <cstring>

// The index found here becomes ring_type, so the order has to match the RING_ constants.
static const char* const k_ring_names[] = {"SIMPLE",      "RING_DOT", "RING_BAR", "RING_REBAR",
                                           "RING_SPREAD", "RING_Q",   "RING_PAN"};

tcGuiKnob::tcGuiKnob(const char* name, tcBench* bench, int serial, int type_code)
    : tcGuiObject(name, bench, serial, type_code)
{
    w = 20;
    h = 20;
    min_value = 0;
    max_value = 255;
}

int tcGuiKnob::ring_code(const char* type_name)
{
    if (!type_name) return -1;
    for (int i = 0; i < 7; i++)
        if (strcmp(type_name, k_ring_names[i]) == 0) return i;
    return -1;
}

int tcGuiKnob::set_type(const char* type_name)
{
    int code = ring_code(type_name);
    if (code < 0) return 1;
    ring_type = code;
    return 0;
}

// Sets bits from..to, cut to positions 2 to 22; a range that ends before it starts gives 0, which
// is how an empty bar arises.
static u32 bits(int from, int to)
{
    from = std::max(from, 2);
    to = std::min(to, 22);
    u32 m = 0;
    for (int i = from; i <= to; i++)
        m |= 1u << i;
    return m;
}

u32 tcGuiKnob::ring_mask(int type, int value, int minimum, int maximum)
{
    // The differences are taken in 64 bits so that a wide int range cannot overflow.
    s64 p = (s64)value - minimum;
    s64 r = (s64)maximum - minimum;
    if (p < 0 || p > r || r == 0) return 0;
    switch (type)
    {
    case RING_DOT:
    {
        int n = (int)((float)p / (float)r * 20.0f + 0.5f);
        return n > 20 ? 0 : 1u << (n + 2);
    }
    case RING_BAR:
    {
        // 128 in 0..255 gives k = 11 + 2 = 13 and lights bits 2 to 12; at the minimum k is 2 and
        // nothing lights.
        int k = (int)((float)p / (float)r * 21.0f + 0.5f) + 2;
        return bits(2, k - 1);
    }
    case RING_REBAR:
    {
        int n = (int)((float)p / (float)r * 21.0f + 0.5f);
        return n < 21 ? bits(n + 2, 22) : 0;
    }
    case RING_SPREAD:
    case RING_Q:
    {
        // q is the reach to either side of bit 12: RING_SPREAD with 128 in 0..255 gives 1344 / 255
        // = 5, so bits 7 to 17. RING_Q measures from the maximum and narrows as the value rises.
        s64 q = type == RING_SPREAD ? ((p * 21) / 2) / r : (((r - p) * 21) / 2) / r;
        return bits((int)std::max<s64>(2, 12 - q), (int)std::min<s64>(22, 12 + q)) | (1u << 12);
    }
    case RING_PAN:
    {
        // The lit run joins bit 12 to t: the minimum lights bits 2 to 12, 128 in 0..255 lights bit
        // 12 alone, and the maximum gives t = 23, which bits() cuts to 22.
        int t = (int)((p * 21) / r + 2);
        return bits(std::min(t, 12), std::max(t, 12)) | (1u << 12);
    }
    default:
        return 0;
    }
}

int tcGuiKnob::strip_section(int sections, double fraction)
{
    int s = (int)(fraction * (sections - 1) + 0.5);
    return tcGuiInput::clamp(s, 0, sections - 1);
}

double tcGuiKnob::fraction() const
{
    if (max_value == min_value) return 0.0;
    return (double)(value - min_value) / ((double)max_value - min_value);
}

void tcGuiKnob::paint_ring(tcGuiObject* o, QPainter* painter, tcGuiImage* kimage, tcGuiImage* limage,
                           int ring_type, u32 mask, double fraction)
{
    // With this bit set the strip stays at section 0 and no LED is drawn, whatever the value.
    bool hide_value = o->disable_state & 2;
    if (kimage)
        kimage->draw_section(painter, o->x, o->y, hide_value ? 0 : strip_section(kimage->sections, fraction));
    if (ring_type == RING_SIMPLE || hide_value || !limage) return;
    for (int i = 0; i < 24; i++)
        if (mask & (1u << i)) limage->draw_section(painter, o->x, o->y, i);
}

void tcGuiKnob::size_from_images(tcGuiObject* o, tcGuiImage* kimage, tcGuiImage* limage)
{
    // limage comes last, so its section size wins when both are set; with neither, w and h stay
    // unchanged.
    tcGuiInput::size_to_section(o, kimage);
    tcGuiInput::size_to_section(o, limage);
}

void tcGuiKnob::set_value(int v)
{
    v = tcGuiInput::clamp(v, min_value, max_value);
    if (v == value) return;
    value = v;
    led_mask = ring_mask(ring_type, value, min_value, max_value);
    if (visible) invalidate();
}

void tcGuiKnob::inherit_knob(const tcGuiObject* from)
{
    inherit(from);
    // The cast below relies on equal type codes. The images are then shared by pointer, not
    // copied.
    if (!from || from->type_code != type_code) return;
    const tcGuiKnob* k = static_cast<const tcGuiKnob*>(from);
    ring_type = k->ring_type;
    kimage = k->kimage;
    limage = k->limage;
}

tcGuiObject* tcGuiKnob::clone(tcBench* b)
{
    tcGuiKnob* c = new tcGuiKnob(name.buf, b, serial, type_code);
    c->inherit_knob(this);
    return c;
}

void tcGuiKnob::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    size_from_images(this, kimage, limage);
    led_mask = ring_mask(ring_type, value, min_value, max_value);
    // The rectangle uses the w and h that size_from_images may have just replaced, so it has to
    // follow that call.
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

void tcGuiKnob::step(int delta)
{
    int v = tcGuiInput::clamp(value + delta, min_value, max_value);
    led_mask = ring_mask(ring_type, v, min_value, max_value);
    // A step against either end of the range clamps back to the same value, so it neither repaints
    // nor calls value_cb.
    if (v == value) return;
    value = v;
    invalidate();
    if (value_cb) value_cb(cb_context, control_id, value);
}

bool tcGuiKnob::mouse_press(int px, int py)
{
    return tcGuiInput::begin_press(this, px, py, true);
}

void tcGuiKnob::mouse_drag(int px, int py, int modifiers)
{
    int s = 0;
    if (tcGuiInput::rotary_drag(this, px, py, modifiers, &s)) step(s);
}

void tcGuiKnob::mouse_wheel(int delta, int modifiers)
{
    if (tcGuiInput::may_change(this)) step(tcGuiInput::wheel_step(delta, modifiers, 10, 1, true));
}

void tcGuiKnob::key_press(int, int, int key)
{
    int s = tcGuiInput::key_step(key);
    if (s && tcGuiInput::may_change(this)) step(s);
}

void tcGuiKnob::mouse_release(int px, int py)
{
    tcGuiInput::end_press(this, px, py, true);
}

void tcGuiKnob::paint(QPainter* painter)
{
    if (!visible) return;
    paint_ring(this, painter, kimage, limage, ring_type, led_mask, fraction());
    paint_text(painter, alignment, 0, 0, 0);
    paint_focus(painter);
}
