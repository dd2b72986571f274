/*
 * Turns encoder movement into knob steps, multiplied by 10 while nav_press() keeps coarse on; a
 * pointer press here only takes the focus on release and leaves the value alone.
 */
#include "skin/tc_gui_nav_knob.h"

#include "skin/tc_bench.h"
#include "skin/tc_gui_input.h"

tcGuiNavKnob::tcGuiNavKnob(const char* name, tcBench* bench, int serial)
    : tcGuiKnob(name, bench, serial, GUI_TYPE_NAVKNOB)
{
}

tcGuiObject* tcGuiNavKnob::clone(tcBench* b)
{
    tcGuiNavKnob* c = new tcGuiNavKnob(name.buf, b, serial);
    c->inherit_knob(this);
    return c;
}

bool tcGuiNavKnob::mouse_press(int, int)
{
    if (!tcGuiInput::may_change(this)) return false;
    if (!pressed)
    {
        pressed = true;
        invalidate();
    }
    return true;
}

void tcGuiNavKnob::mouse_release(int, int)
{
    if (!pressed) return;
    pressed = false;
    if (bench) bench->set_focus(name.buf);
}

void tcGuiNavKnob::set_focus(bool on)
{
    // Coarse steps end with the focus, so a knob focused again starts with single steps.
    if (!on) coarse = false;
    focused = on;
    invalidate();
}

void tcGuiNavKnob::nav_turn(int delta)
{
    if (tcGuiInput::may_change(this)) step(coarse ? delta * 10 : delta);
}
