// A text of the skin; also used as a child label of other objects.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiLabel : public tcGuiObject
{
public:
    tcGuiLabel(const char* name, tcBench* bench, int serial);

    void inherit_label(const tcGuiObject* from) { inherit(from); }
    // Paints at an origin: (0, 0) for a label of its own, the parent's position for a child.
    // Paints at an origin whether shown or not: a child is drawn by its parent.
    void paint_at(QPainter* painter, int dx, int dy) override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void paint(QPainter* painter) override;
    bool accepts_press() override { return false; }
};
