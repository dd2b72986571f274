// A push button drawn from an image strip, with a click callback and optional auto-repeat.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiButton : public tcGuiObject
{
public:
    bool down = false;    // held down with the pointer inside
    int repeat_count = 0; // ticks counted while held down
    int press_offset = 2; // the text moves by it while held down (with dip)
    tcGuiImage* image = nullptr;
    // Image state n shows sections 3n (normal), 3n + 1 (hovered) and 3n + 2 (held down).
    int state = 0;
    tcGuiClickCallback click_cb = nullptr;
    // 0 press, 1 release while down, 2 pointer left while held, 3 pointer came back.
    tcGuiValueCallback press_cb = nullptr;

    tcGuiButton(const char* name, tcBench* bench, int serial);

    void set_state(int n);
    // The "inherit" form: the base settings and, from a button, the image.
    void inherit_button(const tcGuiObject* from);
    // The section that paint draws.
    int section() const;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    bool accepts_hover() override { return true; }
    void tick() override;
    void paint(QPainter* painter) override;

private:
    void report_press(int what);
};
