/*
 * Turns presses, drags, wheel turns and keys into state changes and signed steps for the controls
 * that call it. The functions keep nothing themselves: the press point and the pressed mark live
 * in the object, and a two-state flag belongs to the caller. A rotary drag needs begin_press
 * first, since rotary_drag measures from the point stored there. Only tcCountdown holds state, its
 * remaining ticks.
 */
#include "skin/tc_gui_input.h"

#include "skin/tc_bench.h"
#include "skin/tc_gui_image.h"

#include <cstdlib>

bool tcGuiInput::may_change(tcGuiObject* object)
{
    if (object->disable_state != 0) return false;
    return !object->bench || object->bench->check_access(object->control_id) == 0;
}

void tcGuiInput::size_to_section(tcGuiObject* object, tcGuiImage* image)
{
    if (!image) return;
    image->create();
    object->w = image->section_w();
    object->h = image->section_h();
}

bool tcGuiInput::begin_press(tcGuiObject* object, int px, int py, bool repaint)
{
    if (!may_change(object)) return false;
    object->lpress_x = px;
    object->lpress_y = py;
    // A repeated press still moves the stored point, but repaints nothing because the mark is
    // already set.
    if (!object->pressed)
    {
        object->pressed = true;
        if (repaint) object->invalidate();
    }
    return true;
}

bool tcGuiInput::end_press(tcGuiObject* object, int px, int py, bool repaint)
{
    // There is no may_change check here, so an object disabled during the press still loses its
    // mark.
    if (!object->pressed) return false;
    object->pressed = false;
    object->hover = object->contains(px, py);
    if (repaint) object->invalidate();
    return true;
}

bool tcGuiInput::press_down(tcGuiObject* object, bool* down)
{
    if (!may_change(object)) return false;
    if (!*down)
    {
        *down = true;
        object->invalidate();
    }
    return true;
}

void tcGuiInput::track_down(tcGuiObject* object, bool* down, int px, int py)
{
    const bool inside = object->contains(px, py);
    if (*down == inside) return;
    *down = inside;
    object->invalidate();
}

bool tcGuiInput::rotary_drag(tcGuiObject* object, int px, int py, int modifiers, int* step)
{
    if (!may_change(object)) return false;
    const bool ok = drag_step(object->lpress_x, object->lpress_y, px, py, modifiers, step);
    // The point moves on even when drag_step refused the move, so refused travel does not add up
    // into the next step.
    object->lpress_x = px;
    object->lpress_y = py;
    return ok;
}

int tcGuiInput::clamp(int v, int lo, int hi)
{
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

int tcGuiInput::limit_fine(int step, int modifiers)
{
    if (modifiers & MOD_CONTROL) step = clamp(step, -1, 1);
    return step;
}

bool tcGuiInput::drag_step(int last_x, int last_y, int x, int y, int modifiers, int* step)
{
    int dx = x - last_x;
    int dy = last_y - y;
    if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0)) return false;
    // From (10, 10) to (13, 8) dx is 3 and dy is 2, so the step is 3, or 15 with Shift and 1 with
    // Control.
    int s = std::abs(dx) > std::abs(dy) ? dx : dy;
    if (modifiers & MOD_SHIFT) s *= 5;
    *step = limit_fine(s, modifiers);
    return true;
}

int tcGuiInput::wheel_step(int delta, int modifiers, int shift_factor, int factor, bool fine_limit)
{
    int s = delta * ((modifiers & MOD_SHIFT) ? shift_factor : factor);
    return fine_limit ? limit_fine(s, modifiers) : s;
}

int tcGuiInput::key_step(int key)
{
    switch (key)
    {
    case SKIN_KEY_PAGEUP:
        return 10;
    case SKIN_KEY_PAGEDOWN:
        return -10;
    case SKIN_KEY_UP:
    case SKIN_KEY_RIGHT:
        return 1;
    case SKIN_KEY_DOWN:
    case SKIN_KEY_LEFT:
        return -1;
    default:
        return 0;
    }
}

bool tcGuiInput::repeat_fires(int count)
{
    return count > 10 && (count & 1);
}

int tcGuiInput::roll_step(int count)
{
    if (count < 5) return 0;
    if (count < 15) return 1;
    if (count < 25) return 5;
    return 10;
}

// start(250) gives (250 + 99) / 100 = 3 ticks; a new start replaces whatever was left.
void tcGuiInput::tcCountdown::start(int ms)
{
    // Rounded up to whole ticks, so a time-out never ends early.
    m_left = ms > 0 ? (ms + TICK_MS - 1) / TICK_MS : 0;
}

bool tcGuiInput::tcCountdown::tick()
{
    if (m_left <= 0) return false;
    return --m_left == 0;
}
