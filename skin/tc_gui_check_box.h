// A two-state switch drawn from a six-section strip (off: normal, hovered, held; on: the same).
#pragma once

#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiCheckBox : public tcGuiObject
{
public:
    bool checked = false;
    bool down = false; // held down with the pointer inside
    tcGuiImage* image = nullptr;
    tcGuiValueCallback value_cb = nullptr; // the new state, 0 or 1

    tcGuiCheckBox(const char* name, tcBench* bench, int serial);

    // The owner's setter: no callback.
    void set_checked(bool on);
    void inherit_check_box(const tcGuiObject* from);
    int section() const;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override { image = img; }
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    bool accepts_hover() override { return true; }
    void paint(QPainter* painter) override;
};
