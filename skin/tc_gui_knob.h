// A rotary control over a value range, drawn as a knob image strip and an optional ring of
// 21 LEDs.
#pragma once

#include "cmn/util/tc_types.h"
#include "skin/tc_gui_object.h"

class tcGuiImage;

// LED ring types ("type" attribute of knobs and knombos).
enum
{
    RING_SIMPLE = 0,
    RING_DOT = 1,
    RING_BAR = 2,
    RING_REBAR = 3,
    RING_SPREAD = 4,
    RING_Q = 5,
    RING_PAN = 6,
};

class tcGuiKnob : public tcGuiObject
{
public:
    tcGuiImage* kimage = nullptr; // knob strip
    tcGuiImage* limage = nullptr; // LED strip: section i is bit i of the mask
    int value = 0;
    int ring_type = RING_SIMPLE;
    u32 led_mask = 0;
    tcGuiValueCallback value_cb = nullptr;

    tcGuiKnob(const char* name, tcBench* bench, int serial, int type_code = GUI_TYPE_KNOB);

    // The owner's setter: clamped, no callback.
    void set_value(int v);
    // 0 when the name is a ring type, non-zero otherwise (the type is then unchanged).
    int set_type(const char* type_name);
    void inherit_knob(const tcGuiObject* from);
    // A user step: clamped, the callback reports a changed value.
    void step(int delta);

    // The ring type of a name, or -1.
    static int ring_code(const char* type_name);
    // LEDs lit for a value: bits 2 to 22, bit 12 the centre.
    static u32 ring_mask(int type, int value, int minimum, int maximum);
    // The section of a strip of n sections for a fraction 0..1 of the range.
    static int strip_section(int sections, double fraction);
    // Paints the knob strip at fraction and, for ring types, the lit LEDs of mask.
    static void paint_ring(tcGuiObject* o, QPainter* painter, tcGuiImage* kimage, tcGuiImage* limage,
                           int ring_type, u32 mask, double fraction);
    // Creates the images and takes the size of one section (the LED strip wins).
    static void size_from_images(tcGuiObject* o, tcGuiImage* kimage, tcGuiImage* limage);

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    void mouse_wheel(int delta, int modifiers) override;
    void key_press(int px, int py, int key) override;
    bool accepts_wheel() override { return true; }
    bool accepts_hover() override { return true; }
    bool accepts_keys() override { return true; }
    void paint(QPainter* painter) override;

    // The value as a fraction of the range; 0 for a range without width.
    double fraction() const;
};
