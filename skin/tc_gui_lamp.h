// A lamp: an image strip showing one section per state; display only.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiLamp : public tcGuiObject
{
public:
    int state = 0;
    tcGuiImage* image = nullptr;

    tcGuiLamp(const char* name, tcBench* bench, int serial);

    void set_state(int s);
    void inherit_lamp(const tcGuiObject* from);
    // The section drawn: the state, or 0 when the strip has no such section.
    int section() const;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override { image = img; }
    void paint(QPainter* painter) override;
};
