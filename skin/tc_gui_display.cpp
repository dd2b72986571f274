/*
 * Shows a text cut to visible_chars, padded if asked and scrolled by tick when it is too long.
 * text keeps the full string and shown the part on view; set_text, create and tick go through
 * derive_shown, which repaints only when that part changes. visible_chars takes its value from
 * max_chars in create. The free functions turn skin coordinates into host pixels and run the entry
 * dialog, for the combo as well.
 */
#include "skin/tc_gui_display.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_display_edit_dlg.h"
#include "skin/tc_gui_input.h"

#include <QPainter>
#include <QPointer>

// Needs a point with a digit after it: -.5 and 3.25 match, 3 and 3. do not.
const char* const tcGuiDisplay::k_default_pattern = "-?\\d*\\.\\d+";
const char* const tcGuiDisplay::k_marquee_gap = "  ...  ";

int skin_to_host_x(tcBench* bench, int v)
{
    // Adding 0.5 before the cast rounds: 15 at a scale of 1.5 is 22.5 and gives 23.
    return bench && bench->scaled ? (int)(v * (double)bench->scale_x + 0.5) : v;
}

int skin_to_host_y(tcBench* bench, int v)
{
    return bench && bench->scaled ? (int)(v * (double)bench->scale_y + 0.5) : v;
}

tcString run_value_entry(tcGuiObject* o, int below_y, const tcString& units, const tcString& pattern)
{
    QWidget* host = o->get_widget();
    if (!host) return tcString();
    QPointer<tcDisplayEditDlg> dlg = new tcDisplayEditDlg(host, units.buf, pattern.buf);
    dlg->move_to(skin_to_host_x(o->bench, o->x), skin_to_host_y(o->bench, below_y));
    bool accepted = dlg->exec() == QDialog::Accepted;
    // The dialog may have gone with its parent while it ran.
    if (!dlg) return tcString();
    // Cancel gives an empty string, which the callers take as nothing entered.
    tcString typed(accepted ? dlg->text() : QString());
    // Without this the closed dialog would stay a child of the host until the host is deleted.
    delete dlg;
    return typed;
}

tcGuiDisplay::tcGuiDisplay(const char* name, tcBench* bench, int serial)
    : tcGuiObject(name, bench, serial, GUI_TYPE_DISPLAY), shown("        "), pattern(k_default_pattern)
{
    w = 10;
    h = 10;
    alignment = 132;
    text_flags |= Qt::TextIncludeTrailingSpaces;
}

tcGuiDisplay::~tcGuiDisplay() = default;

void tcGuiDisplay::set_error_state(int state)
{
    if (state == error_state) return;
    error_state = state;
    if (visible) invalidate();
}

void tcGuiDisplay::inherit_display(const tcGuiObject* from)
{
    inherit(from);
    if (!from || from->type_code != type_code) return;
    const tcGuiDisplay* d = static_cast<const tcGuiDisplay*>(from);
    max_chars = d->max_chars;
    pad = d->pad;
    fg_color = d->fg_color;
    bg_color = d->bg_color;
    error_fg = d->error_fg;
    error_bg = d->error_bg;
    warn_fg = d->warn_fg;
    warn_bg = d->warn_bg;
    frame_color = d->frame_color;
    bg_transparent = d->bg_transparent;
    error_bg_transparent = d->error_bg_transparent;
    warn_bg_transparent = d->warn_bg_transparent;
    frame_transparent = d->frame_transparent;
    animate = d->animate;
    editable = d->editable;
    dclickable = d->dclickable;
    units = d->units;
    pattern = d->pattern;
}

tcGuiObject* tcGuiDisplay::clone(tcBench* b)
{
    tcGuiDisplay* c = new tcGuiDisplay(name.buf, b, serial);
    c->inherit_display(this);
    return c;
}

void tcGuiDisplay::derive_shown(const tcString& source)
{
    tcString s = source.left(visible_chars);
    // With visible_chars 6, the text 12.5 gets two spaces.
    if (pad)
        while (s.len < visible_chars)
            s += " ";
    if (s == shown) return;
    shown = s;
    if (visible) invalidate();
}

void tcGuiDisplay::set_text(const char* t)
{
    // Setting the same text again must not send the marquee back to its start.
    if (text == (t ? t : "")) return;
    text = t;
    marquee_pos = 0;
    marquee_period = gap_len + text.len;
    derive_shown(text);
}

void tcGuiDisplay::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_MONOFONT));
    obj_rect = QRect(x, y, w, h);
    // The frame is drawn one pixel outside the box, so the object's bounds grow with it.
    if (!frame_transparent) obj_rect.adjust(-1, -1, 1, 1);
    if (max_chars != visible_chars)
    {
        visible_chars = max_chars;
        marquee_pos = 0;
        marquee_period = gap_len + text.len;
        derive_shown(text);
    }
    layout_text(alignment);
}

void tcGuiDisplay::tick()
{
    if (!animate || text.len <= visible_chars) return;
    // From 2 it takes two ticks to reach 0, so the text moves one character every second tick.
    marquee_divider = tcGuiInput::clamp(marquee_divider - 1, 0, 2);
    if (marquee_divider == 0)
    {
        marquee_pos++;
        marquee_divider = 2;
        if (marquee_pos >= marquee_period) marquee_pos = 0;
    }
    tcString source = text;
    source += k_marquee_gap;
    source += text;
    // The text stands on both sides of the gap, so the view runs on into the next round: ABCDEF
    // with 4 characters on view shows F, two spaces and a dot at position 5.
    derive_shown(source.mid(marquee_pos, source.len));
}

void tcGuiDisplay::paint(QPainter* painter)
{
    if (!visible) return;
    painter->save();
    QRect box(x, y, w, h);
    painter->setClipRect(box);
    QColor fg = fg_color, bg = bg_color;
    bool transparent = bg_transparent;
    if (error_state == 1)
    {
        fg = error_fg;
        bg = error_bg;
        transparent = error_bg_transparent;
    }
    else if (error_state == 2)
    {
        fg = warn_fg;
        bg = warn_bg;
        transparent = warn_bg_transparent;
    }
    if (!transparent) fill_rect(painter, box, bg);
    if (!frame_transparent)
    {
        painter->setClipRect(box.adjusted(-1, -1, 1, 1));
        painter->setPen(QPen(frame_color, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen covers one pixel more than the rectangle's size, so with w 10 the frame
        // is 12 pixels wide and encloses the box.
        painter->drawRect(QRect(x - 1, y - 1, w + 1, h + 1));
        painter->setClipRect(box);
    }
    if (!(disable_state & 2))
    {
        // paint_text takes its string and colour from the members, so they are swapped for the
        // call. Without putting them back, text would keep only the part on view.
        tcString full = text;
        QColor color = text_color;
        text = shown;
        text_color = fg;
        paint_text(painter, alignment, 0, 0, 0);
        text = full;
        text_color = color;
    }
    paint_focus(painter);
    painter->restore();
}

void tcGuiDisplay::mouse_dclick(int, int)
{
    bool can_edit = editable && text_cb;
    bool can_click = dclickable && click_cb;
    if (!can_edit && !can_click) return;
    if (!tcGuiInput::may_change(this)) return;
    if (can_edit && get_widget())
    {
        tcString typed = run_value_entry(this, y + h, units, pattern);
        if (typed.len && text_cb) text_cb(cb_context, control_id, typed.buf);
    }
    // With both flags on, click_cb follows the entry dialog, even a cancelled one.
    if (dclickable && click_cb) click_cb(cb_context, control_id);
}
