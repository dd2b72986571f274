/*
 * Shows a state as one section of an image strip, with a text beside it.
 */
#include "skin/tc_gui_lamp.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

tcGuiLamp::tcGuiLamp(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_LAMP)
{
    w = 16;
    h = 16;
    text_x = 20; // the text stands to the right of the lamp
}

void tcGuiLamp::set_state(int s)
{
    if (s == state) return;
    state = s;
    if (visible) invalidate();
}

void tcGuiLamp::inherit_lamp(const tcGuiObject* from)
{
    inherit(from);
    // The type code guards the cast; both lamps then share one image.
    if (from && from->type_code == type_code) image = static_cast<const tcGuiLamp*>(from)->image;
}

tcGuiObject* tcGuiLamp::clone(tcBench* b)
{
    tcGuiLamp* c = new tcGuiLamp(name.buf, b, serial);
    c->inherit_lamp(this);
    return c;
}

void tcGuiLamp::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    // Sets the size before obj_rect is built from it.
    tcGuiInput::size_to_section(this, image);
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

int tcGuiLamp::section() const
{
    // A state outside the strip shows section 0: with three sections, state 3 does so, while the
    // stored state stays 3.
    if (!image || state < 0 || state >= image->sections) return 0;
    return state;
}

void tcGuiLamp::paint(QPainter* painter)
{
    if (!visible) return;
    if (image) image->draw_section(painter, x, y, section());
    paint_text(painter, alignment, 0, 0, 0);
}
