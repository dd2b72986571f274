// A knob turned by the navigation encoder; its push button switches to coarse steps.
#pragma once

#include "skin/tc_gui_knob.h"

class tcGuiNavKnob : public tcGuiKnob
{
public:
    bool coarse = false; // the encoder's button is held: steps of 10

    tcGuiNavKnob(const char* name, tcBench* bench, int serial);

    tcGuiObject* clone(tcBench* bench) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int, int, int) override {}
    void mouse_wheel(int, int) override {}
    void key_press(int, int, int) override {}
    bool accepts_wheel() override { return false; }
    bool accepts_hover() override { return false; }
    bool accepts_keys() override { return false; }
    void set_focus(bool on) override;
    bool is_navigable() override { return true; }
    void nav_turn(int delta) override;
    void nav_press(bool on) override { coarse = on; }
};
