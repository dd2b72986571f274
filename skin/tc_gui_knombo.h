// A knob-style chooser over a list of items: turning previews an item, a release, Return or
// the encoder's press commits it, and an uncommitted preview reverts after a time-out.
#pragma once

#include "cmn/util/tc_gvector.h"
#include "cmn/util/tc_types.h"
#include "skin/tc_gui_input.h"
#include "skin/tc_gui_object.h"

class tcGuiImage;

class tcGuiKnombo : public tcGuiObject
{
public:
    tcGuiImage* kimage = nullptr;
    tcGuiImage* limage = nullptr;
    int preview = 0; // the item shown
    int ring_type = 0;
    u32 led_mask = 0;
    int committed = 0; // the item last committed
    tcGVector<tcString> items;
    tcGuiInput::tcCountdown preview_timer; // counted in bench ticks
    tcGuiValueCallback commit_cb = nullptr;
    tcGuiValueCallback preview_cb = nullptr;

    tcGuiKnombo(const char* name, tcBench* bench, int serial, int type_code = GUI_TYPE_KNOMBO);
    ~tcGuiKnombo() override;

    // Commits an item; the preview callback always reports the new preview, the commit
    // callback only with notify.
    void set_index(int index, bool notify);
    tcString get_item_text(int index) const;
    void revert_preview(bool notify);
    // A user turn of the preview.
    void step_preview(int delta);
    void inherit_knombo(const tcGuiObject* from);
    // The preview as a fraction of the list; 0 for a list of one item or none.
    double fraction() const;

    // The owner's preview setter: no callback, no time-out.
    virtual void set_preview(int index);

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
    bool accepts_escape() override { return true; }
    int get_min() override { return 0; }
    int get_max() override { return items.size - 1; }
    void tick() override;
    void set_focus(bool on) override;
    void paint(QPainter* painter) override;

protected:
    void update_mask();
};
