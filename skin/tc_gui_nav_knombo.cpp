/*
 * Takes a mouse press without changing the value; the release asks the bench for focus by name,
 * and an encoder press then commits the preview.
 */
#include "skin/tc_gui_nav_knombo.h"

#include "skin/tc_bench.h"

tcGuiNavKnombo::tcGuiNavKnombo(const char* name, tcBench* bench, int serial)
    : tcGuiKnombo(name, bench, serial, GUI_TYPE_NAVKNOMBO)
{
}

tcGuiObject* tcGuiNavKnombo::clone(tcBench* b)
{
    tcGuiNavKnombo* c = new tcGuiNavKnombo(name.buf, b, serial);
    c->inherit_knombo(this);
    return c;
}

bool tcGuiNavKnombo::mouse_press(int, int)
{
    if (!tcGuiInput::may_change(this)) return false;
    if (!pressed)
    {
        pressed = true;
        invalidate();
    }
    return true;
}

void tcGuiNavKnombo::mouse_release(int, int)
{
    if (!pressed) return;
    pressed = false;
    if (bench) bench->set_focus(name.buf);
}

void tcGuiNavKnombo::nav_press(bool on)
{
    // Only a call with on set commits; the one with on cleared does nothing.
    if (on && tcGuiInput::may_change(this)) set_index(preview, true);
}
