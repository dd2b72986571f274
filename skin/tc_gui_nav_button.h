// A button that can also be pressed through the navigation encoder; its image is stretched
// over the button and the whole button moves while held down.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiNavButton : public tcGuiObject
{
public:
    bool down = false;
    int image_slot = 0; // which of the four images the next set_bitmap fills
    int press_offset = 2;
    tcGuiImage* images[4] = {nullptr, nullptr, nullptr, nullptr}; // only state 0 is drawn
    tcGuiClickCallback click_cb = nullptr;

    tcGuiNavButton(const char* name, tcBench* bench, int serial);

    void inherit_nav_button(const tcGuiObject* from);

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap_state(int state) override;
    void set_bitmap(tcGuiImage* img) override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    bool accepts_hover() override { return true; }
    bool is_navigable() override { return true; }
    void nav_press(bool on) override;
    void paint(QPainter* painter) override;
    void paint_focus(QPainter* painter) override;

private:
    int offset() const { return down ? press_offset : 0; }
};
