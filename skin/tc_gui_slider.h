// A linear control: a rail image with a thumb image that follows the pointer pixel by pixel.
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiSlider : public tcGuiObject
{
public:
    tcGuiImage* rail = nullptr;
    tcGuiImage* thumb = nullptr;
    int thumb_w = 0, thumb_h = 0;
    bool thumb_lit = false; // the thumb strip has a second, lit section
    int value = 0;
    int thumb_pos = 0; // thumb centre along the axis, from x (horizontal) or y (vertical)
    bool horizontal = false;
    tcGuiValueCallback value_cb = nullptr;

    tcGuiSlider(const char* name, tcBench* bench, int serial);
    ~tcGuiSlider() override;

    // The owner's setter: clamped, no callback.
    void set_value(int v);
    void inherit_slider(const tcGuiObject* from);
    // Thumb position of a value and value of a thumb position.
    int position_of(int v) const;
    int value_of(int pos) const;
    // A user step: pixels of thumb travel, or one value step with Control.
    void step(int delta, int modifiers);

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override { rail = img; }
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    void mouse_wheel(int delta, int modifiers) override;
    bool accepts_wheel() override { return true; }
    bool accepts_hover() override { return true; }
    void paint(QPainter* painter) override;
};
