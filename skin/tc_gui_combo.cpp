/*
 * Runs a value box whose arrow strip acts by type: DROP opens the popup on release, ROLL moves
 * selected, and USER reports a step and leaves the value to the owner. mouse_press notes which
 * half was hit and starts rolling; tick then steps through roll while the arrow is held, and
 * mouse_release adds one step after a short hold. The popup answers through set_index with notify
 * on. create takes arrow_w and h from the arrow image, and the hit tests depend on both.
 */
#include "skin/tc_gui_combo.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_combo_popup.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_input.h"

#include <QPainter>
#include <cstring>

namespace
{
// The caption's alignment: left and top.
const int k_caption_align = 33;
} // namespace

tcGuiCombo::tcGuiCombo(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_COMBO), user_text("--------"),
      pattern(tcGuiDisplay::k_default_pattern)
{
    w = 50;
    h = 20;
}

tcGuiCombo::~tcGuiCombo()
{
    // popup is null if the host widget has already deleted it, and deleting null does nothing.
    delete popup.data();
}

void tcGuiCombo::set_index(int index, bool notify)
{
    index = tcGuiInput::clamp(index, 0, items.size() - 1);
    // Picking the item already selected ends here, with no callback and no repaint.
    if (index == selected) return;
    selected = index;
    if (notify && select_cb) select_cb(cb_context, control_id, index);
    if (visible) invalidate();
}

void tcGuiCombo::set_user_text(const char* t)
{
    if (type != COMBO_USER) return;
    if (user_text == (t ? t : "")) return;
    user_text = t;
    if (visible) invalidate();
}

int tcGuiCombo::set_type(const char* type_name)
{
    // The order must match COMBO_DROP, COMBO_ROLL and COMBO_USER, since the position found becomes
    // type.
    static const char* const names[] = {"DROP", "ROLL", "USER"};
    for (int i = 0; i < 3; i++)
        if (type_name && strcmp(type_name, names[i]) == 0)
        {
            type = i;
            return 0;
        }
    return 1;
}

void tcGuiCombo::set_list_font(tcGuiFont* f)
{
    list_font = f;
    list_qfont = f ? f->font : nullptr;
}

void tcGuiCombo::inherit_combo(const tcGuiObject* from)
{
    inherit(from);
    // The cast below needs the same type. Items, selected, user_text and the callbacks are not
    // taken over.
    if (!from || from->type_code != type_code) return;
    const tcGuiCombo* c = static_cast<const tcGuiCombo*>(from);
    type = c->type;
    set_list_font(c->list_font);
    colors = c->colors;
    rows = c->rows;
    reverse = c->reverse;
    animate = c->animate;
    editable = c->editable;
    dclickable = c->dclickable;
    units = c->units;
    pattern = c->pattern;
    arrow = c->arrow;
}

tcGuiObject* tcGuiCombo::clone(tcBench* b)
{
    tcGuiCombo* c = new tcGuiCombo(name.buf, b, serial);
    c->inherit_combo(this);
    return c;
}

void tcGuiCombo::create()
{
    tcGuiObject::create();
    if (bench)
    {
        if (!font) set_font(bench->get_font(HBGUI_HFONT));
        if (!list_font) set_list_font(bench->get_font(HBGUI_HFONT));
    }
    if (arrow)
    {
        arrow->create();
        arrow_w = arrow->section_w();
        h = arrow->section_h();
    }
    obj_rect = QRect(x, y, w, h);
    // The caption stands 12 pixels above unless the skin placed it. It is laid out as it
    // is painted (left and top), so that its bounds are where it is drawn.
    if (!text_x_given) text_x = 0;
    if (!text_y_given) text_y = -12;
    layout_text(k_caption_align);
}

void tcGuiCombo::hide()
{
    // The popup is a window of its own and would stay on screen without this.
    if (popup) popup->hide();
    tcGuiObject::hide();
}

void tcGuiCombo::set_text_x(int v)
{
    tcGuiObject::set_text_x(v);
    // Once this is set, create keeps the given position instead of writing its default.
    text_x_given = true;
}

void tcGuiCombo::set_text_y(int v)
{
    tcGuiObject::set_text_y(v);
    text_y_given = true;
}

bool tcGuiCombo::on_strip(int px, int py) const
{
    return px >= x + w - arrow_w && px <= x + w && py >= y && py <= y + h;
}

bool tcGuiCombo::mouse_press(int px, int py)
{
    if (!on_strip(px, py) || !tcGuiInput::may_change(this)) return false;
    if (!pressed)
    {
        // The halves share the middle pixel and upper wins: with y 0 and h 20, a press at 10 is
        // upper.
        upper = in_upper(py);
        lower = !upper && in_lower(py);
        roll_count = 0;
        rolling = true;
        hover = true;
        pressed = true;
        invalidate();
    }
    return true;
}

void tcGuiCombo::mouse_drag(int px, int py, int)
{
    if (!pressed) return;
    bool on = on_strip(px, py) && (in_upper(py) || in_lower(py));
    if (rolling && !on)
    {
        rolling = false;
        invalidate();
    }
    else if (!rolling && on)
    {
        rolling = true;
        // Coming back restarts the count, so a quick release afterwards still counts as a short
        // click.
        roll_count = 0;
        invalidate();
    }
}

void tcGuiCombo::mouse_hover(int px, int py, int)
{
    bool on = on_strip(px, py);
    bool u = on && in_upper(py);
    bool l = on && !u && in_lower(py);
    bool hv = u || l;
    if (hv == hover && u == upper && l == lower) return;
    hover = hv;
    upper = u;
    lower = l;
    invalidate();
}

void tcGuiCombo::roll(int step)
{
    if (reverse) step = -step;
    if (step == 0) return;
    if (type == COMBO_ROLL)
    {
        // Rolling stops at the ends without wrapping, and a step that changes nothing calls no
        // callback.
        int i = tcGuiInput::clamp(selected + step, 0, items.size() - 1);
        if (i == selected || items.isEmpty()) return;
        selected = i;
        invalidate();
        if (select_cb) select_cb(cb_context, control_id, selected);
    }
    else if (type == COMBO_USER && select_cb)
        select_cb(cb_context, control_id, step);
}

void tcGuiCombo::tick()
{
    if (!rolling || !animate || type == COMBO_DROP) return;
    roll_count++;
    int s = tcGuiInput::roll_step(roll_count);
    // The upper arrow steps towards item 0, unless reverse turns the step round in roll.
    roll(upper ? -s : s);
}

void tcGuiCombo::mouse_release(int px, int py)
{
    rolling = false;
    pressed = false;
    if (on_strip(px, py))
    {
        // With animate on, a hold of 6 ticks or more is left to tick; a shorter one, or any
        // release without animate, steps once here.
        if (type == COMBO_DROP)
        {
            if (get_widget()) open_list();
        }
        else if (!animate || roll_count < 6)
            roll(in_upper(py) ? -1 : 1);
    }
    hover = upper = lower = false;
    invalidate();
}

void tcGuiCombo::open_list()
{
    QWidget* host = get_widget();
    if (!host) return;
    tsComboPopupParams p;
    p.x = skin_to_host_x(bench, x);
    p.y = skin_to_host_y(bench, y + h);
    p.width = skin_to_host_x(bench, w);
    p.row_h = skin_to_host_y(bench, h);
    p.rows = rows;
    // The popup works on a copy, so a change to items shows only at the next opening. set_index
    // clamps the picked row against the current items.
    p.items = items;
    p.selected = selected;
    p.strip_w = arrow_w;
    if (list_qfont) p.font = *list_qfont;
    p.colors = colors;
    p.arrow = arrow;
    if (!popup) popup = new tcComboPopup(this, host);
    popup->open(p);
}

void tcGuiCombo::mouse_dclick(int px, int py)
{
    (void)py;
    // The arrow strip is left out, so two quick clicks on an arrow do not open the entry dialog.
    if (!visible || disable_state || px < x || px >= x + w - arrow_w) return;
    bool can_edit = editable && text_cb;
    bool can_click = dclickable && click_cb;
    if (!can_edit && !can_click) return;
    if (bench && bench->check_access(control_id) != 0) return;
    if (can_edit && get_widget())
    {
        tcString typed = run_value_entry(this, y + h, units, pattern);
        // A cancelled entry comes back empty and reports nothing.
        if (typed.len && text_cb) text_cb(cb_context, control_id, typed.buf);
    }
    if (dclickable && click_cb) click_cb(cb_context, control_id);
}

int tcGuiCombo::arrow_section() const
{
    // The lower arrow held gives 2 + 2 = 4. The popup draws its thumb from sections 5 and 6 of the
    // same strip.
    return (hover ? (upper ? 1 : 2) : 0) + (rolling ? 2 : 0);
}

void tcGuiCombo::paint(QPainter* painter)
{
    if (!visible) return;
    painter->save();
    QRect box(x, y, w, h);
    painter->setClipRect(box);
    fill_rect(painter, box, colors.bg);
    if (!(disable_state & 2))
    {
        QString shown;
        if (type == COMBO_USER)
            shown = user_text.to_qstring();
        else if (selected >= 0 && selected < items.size())
            shown = items[selected];
        tsTextLook look;
        look.text = shown;
        look.font = list_qfont ? *list_qfont : painter->font();
        look.color = colors.fg;
        look.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextIncludeTrailingSpaces;
        look.box = QRect(0, 0, w - 3, h);
        value_cache_.paint(painter, QPoint(x + 3, y), look);
    }
    if (arrow) arrow->draw_section(painter, x + w - arrow_w, y, arrow_section());
    // The caption stands above the box by default, where the clip would cut it off.
    painter->setClipping(false);
    paint_text(painter, k_caption_align, 0, 0, 0);
    paint_focus(painter);
    painter->restore();
}
