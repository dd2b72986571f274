/*
 * Draws one stretched image that shifts while held and reports clicks from two inputs. A pointer
 * press sets down, dragging recomputes it from the pointer position, and a release calls click_cb
 * only if down still holds. The encoder path, nav_press(), reports when its button is let go. To
 * fill an image slot, call set_bitmap_state() before set_bitmap().
 */
#include "skin/tc_gui_nav_button.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

tcGuiNavButton::tcGuiNavButton(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_NAVBUTTON)
{
    w = 50;
    h = 20;
    alignment = 132;
}

void tcGuiNavButton::inherit_nav_button(const tcGuiObject* from)
{
    inherit(from);
    if (!from || from->type_code != type_code) return;
    const tcGuiNavButton* b = static_cast<const tcGuiNavButton*>(from);
    // set_bitmap() writes to the slot that image_slot names, so the loop has to move it; this
    // button's own choice is put back afterwards.
    int slot = image_slot;
    for (int i = 0; i < 4; i++)
    {
        set_bitmap_state(i);
        set_bitmap(b->images[i]);
    }
    image_slot = slot;
}

tcGuiObject* tcGuiNavButton::clone(tcBench* b)
{
    tcGuiNavButton* c = new tcGuiNavButton(name.buf, b, serial);
    c->inherit_nav_button(this);
    return c;
}

void tcGuiNavButton::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    for (tcGuiImage* img : images)
        if (img) img->create();
    // Grown by the press offset so that the moved button is repainted.
    obj_rect = QRect(x, y, w + press_offset, h + press_offset);
    layout_text(alignment);
}

void tcGuiNavButton::set_bitmap_state(int state)
{
    image_slot = state;
}

void tcGuiNavButton::set_bitmap(tcGuiImage* img)
{
    if (image_slot >= 0 && image_slot < 4) images[image_slot] = img;
}

bool tcGuiNavButton::mouse_press(int, int)
{
    if (!tcGuiInput::may_change(this)) return false;
    if (!pressed)
    {
        pressed = true;
        down = true;
        invalidate();
    }
    return true;
}

void tcGuiNavButton::mouse_drag(int px, int py, int)
{
    if (!pressed || disable_state) return;
    down = contains(px, py);
}

void tcGuiNavButton::mouse_release(int px, int py)
{
    pressed = false;
    if (down)
    {
        // Cleared before the callback, so that the repaint shows the button at rest and a nested
        // release cannot click twice.
        down = false;
        invalidate();
        if (bench) bench->set_focus(name.buf);
        if (click_cb) click_cb(cb_context, control_id);
    }
    tcGuiObject::mouse_release(px, py);
}

void tcGuiNavButton::nav_press(bool on)
{
    if (!on && click_cb) click_cb(cb_context, control_id);
}

void tcGuiNavButton::paint(QPainter* painter)
{
    if (!visible) return;
    int o = offset();
    if (images[0]) images[0]->draw_stretched(painter, x + o, y + o, w, h);
    paint_text(painter, alignment, (down && dip) ? press_offset : 0, 0, 0);
    paint_focus(painter);
}

void tcGuiNavButton::paint_focus(QPainter* painter)
{
    if (!has_focus() || !focus.defined || !focus.image) return;
    // The focus image follows the held button: with press_offset 2 it is drawn 2 pixels further
    // right and down.
    int o = offset();
    focus.image->draw_stretched(painter, x + o + focus.x, y + o + focus.y, w, h);
}
