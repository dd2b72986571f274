/*
 * Draws a text together with its child objects at a given origin, once create() has set a font and
 * laid the text out.
 */
#include "skin/tc_gui_label.h"

#include "skin/tc_bench_master.h"

tcGuiLabel::tcGuiLabel(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_LABEL)
{
    w = 50;
    h = 20;
}

tcGuiObject* tcGuiLabel::clone(tcBench* b)
{
    tcGuiLabel* c = new tcGuiLabel(name.buf, b, serial);
    c->inherit_label(this);
    return c;
}

void tcGuiLabel::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

void tcGuiLabel::paint_at(QPainter* painter, int dx, int dy)
{
    // The children are painted first, so the label's own text lies on top of them.
    paint_children(painter, dx, dy);
    paint_text(painter, alignment, 0, dx, dy);
}

void tcGuiLabel::paint(QPainter* painter)
{
    if (visible) paint_at(painter, 0, 0);
}
