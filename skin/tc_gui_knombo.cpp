/*
 * Keeps two positions in a list of items, the one shown and the one committed. Turning by mouse,
 * wheel or key goes through step_preview(), which moves the preview, starts the countdown and
 * tells the owner. set_index() commits, and revert_preview() goes back when the countdown ends, on
 * Escape or when the focus is lost. The LED mask is derived from the preview, so update_mask()
 * must follow each change of it.
 */
#include "skin/tc_gui_knombo.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_skin_env.h"

tcGuiKnombo::tcGuiKnombo(const char* name, tcBench* bench, int serial, int type_code)
    : tcGuiObject(name, bench, serial, type_code)
{
    w = 20;
    h = 20;
}

tcGuiKnombo::~tcGuiKnombo() = default;

void tcGuiKnombo::update_mask()
{
    led_mask = tcGuiKnob::ring_mask(ring_type, preview, 0, get_max());
}

double tcGuiKnombo::fraction() const
{
    // The first item gives 0 and the last 1: with five items, preview 1 gives 1 / 4 = 0.25.
    int m = items.size - 1;
    return m > 0 ? (double)preview / m : 0.0;
}

tcString tcGuiKnombo::get_item_text(int index) const
{
    if (index < 0 || index >= items.size) return tcString();
    return items[index];
}

void tcGuiKnombo::set_preview(int index)
{
    if (items.size == 0) return;
    index = tcGuiInput::clamp(index, 0, get_max());
    if (index == preview) return;
    preview = index;
    update_mask();
    if (visible) invalidate();
}

void tcGuiKnombo::step_preview(int delta)
{
    if (items.size == 0 || !tcGuiInput::may_change(this)) return;
    int p = tcGuiInput::clamp(preview + delta, 0, get_max());
    // At either end of the list a further turn changes nothing, so it neither starts the countdown
    // nor calls the owner.
    if (p == preview) return;
    preview = p;
    update_mask();
    // With a time-out of 0 or less no countdown starts, and the preview stays until it is
    // committed or reverted.
    if (g_knombo_timeout > 0) preview_timer.start(g_knombo_timeout);
    invalidate();
    if (preview_cb) preview_cb(cb_context, control_id, preview);
}

void tcGuiKnombo::revert_preview(bool notify)
{
    preview = committed;
    preview_timer.stop();
    update_mask();
    if (notify && preview_cb) preview_cb(cb_context, control_id, preview);
    if (visible) invalidate();
}

void tcGuiKnombo::set_index(int index, bool notify)
{
    // An empty list has no item to commit.
    if (items.size == 0) return;
    index = tcGuiInput::clamp(index, 0, items.size - 1);
    if (index == committed) return;
    // Must be set first, because revert_preview() copies it into the preview. With committed 1 and
    // preview 3, a release sets committed to 3, stops the countdown and reports preview 3, then
    // commit 3.
    committed = index;
    // The preview callback tells the owner what is shown, also for a value from the model.
    revert_preview(true);
    if (notify && commit_cb) commit_cb(cb_context, control_id, committed);
    if (visible) invalidate();
}

void tcGuiKnombo::inherit_knombo(const tcGuiObject* from)
{
    inherit(from);
    // The type code guards the cast below. The images are shared by pointer, not copied.
    if (!from || from->type_code != type_code) return;
    const tcGuiKnombo* k = static_cast<const tcGuiKnombo*>(from);
    ring_type = k->ring_type;
    kimage = k->kimage;
    limage = k->limage;
}

tcGuiObject* tcGuiKnombo::clone(tcBench* b)
{
    tcGuiKnombo* c = new tcGuiKnombo(name.buf, b, serial, type_code);
    c->inherit_knombo(this);
    return c;
}

void tcGuiKnombo::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));
    // Comes before obj_rect, which is built from the w and h set here.
    tcGuiKnob::size_from_images(this, kimage, limage);
    update_mask();
    obj_rect = QRect(x, y, w, h);
    layout_text(alignment);
}

bool tcGuiKnombo::mouse_press(int px, int py)
{
    return tcGuiInput::begin_press(this, px, py, true);
}

void tcGuiKnombo::mouse_drag(int px, int py, int modifiers)
{
    int s = 0;
    if (tcGuiInput::rotary_drag(this, px, py, modifiers, &s)) step_preview(s);
}

void tcGuiKnombo::mouse_wheel(int delta, int modifiers)
{
    step_preview(tcGuiInput::wheel_step(delta, modifiers, 10, 1, true));
}

void tcGuiKnombo::mouse_release(int px, int py)
{
    // A press without a turn leaves the preview equal to the committed item, so set_index()
    // returns without a callback.
    if (tcGuiInput::end_press(this, px, py, true)) set_index(preview, true);
}

void tcGuiKnombo::key_press(int, int, int key)
{
    if (key == SKIN_KEY_ESCAPE)
    {
        // Reverting takes nothing back from the model, so it needs no permission.
        revert_preview(true);
        return;
    }
    if (key == SKIN_KEY_RETURN)
    {
        if (tcGuiInput::may_change(this)) set_index(preview, true);
        return;
    }
    int s = tcGuiInput::key_step(key);
    if (s) step_preview(s);
}

void tcGuiKnombo::tick()
{
    if (preview_timer.tick()) revert_preview(true);
}

void tcGuiKnombo::set_focus(bool on)
{
    if (focused && !on) revert_preview(true);
    focused = on;
    invalidate();
}

void tcGuiKnombo::paint(QPainter* painter)
{
    if (!visible) return;
    tcGuiKnob::paint_ring(this, painter, kimage, limage, ring_type, led_mask, fraction());
    paint_text(painter, alignment, 0, 0, 0);
    paint_focus(painter);
}
