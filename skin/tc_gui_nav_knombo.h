// A knombo turned by the navigation encoder; the encoder's press commits the preview.
#pragma once

#include "skin/tc_gui_knombo.h"

class tcGuiNavKnombo : public tcGuiKnombo
{
public:
    tcGuiNavKnombo(const char* name, tcBench* bench, int serial);

    tcGuiObject* clone(tcBench* bench) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int, int, int) override {}
    bool is_navigable() override { return true; }
    void nav_turn(int delta) override { step_preview(delta); }
    void nav_press(bool on) override;
};
