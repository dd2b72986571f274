// The value paths of tcControlGroup: widget edits write the bound parameters, store changes
// refresh the bound widgets.
#include "pages/tc_control_group.h"

#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_knombo.h"

#include <QByteArray>
#include <algorithm>
#include <climits>

namespace
{
bool is_digit(char c)
{
    // Independent of the locale. The terminating null is not a digit, so the digit loops stop at
    // the end of the text.
    return c >= '0' && c <= '9';
}

// The number at the start of text, C locale: blanks, a sign, digits and, with a fraction, a
// decimal point and an exponent; parsing stops at the first character that does not fit, and
// nothing that fits reads 0. Never NaN; too large a number is an infinity.
double parse_number(const char* text, bool with_fraction)
{
    if (!text) return 0.0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    QByteArray number;
    // The sign is kept in the collected text and applied by the final conversion.
    if (*p == '+' || *p == '-') number += *p++;
    // Counts digits on both sides of the point, so ".5" reads as 0.5 while "-" or "." alone gives
    // 0.
    int digits = 0;
    for (; is_digit(*p); p++, digits++)
        number += *p;
    if (with_fraction && *p == '.')
        for (number += *p++; is_digit(*p); p++, digits++)
            number += *p;
    if (digits == 0) return 0.0;
    if (with_fraction && (*p == 'e' || *p == 'E'))
    {
        // Looks ahead before taking the exponent, because an 'e' without digits would spoil the
        // conversion: "3e+" reads as 3, "3e+2" as 300.
        const char* q = p + 1;
        if (*q == '+' || *q == '-') q++;
        if (is_digit(*q))
        {
            while (is_digit(*q))
                q++;
            number.append(p, int(q - p));
        }
    }
    // The C-locale conversion: an infinity beyond the double range, 0 below it.
    return number.toDouble();
}

double clamped(double v, double a, double b)
{
    // The bounds may come in either order, so a range given as 10 and 0 works like 0 and 10.
    const double lo = std::min(a, b), hi = std::max(a, b);
    return v < lo ? lo : v > hi ? hi : v;
}

// Widgets take an int. A raw value of 3000000000 becomes INT_MAX here; a plain cast would not keep
// it positive.
int to_widget(u32 raw)
{
    return raw > (u32)INT_MAX ? INT_MAX : (int)raw;
}

// Takes sums worked out in 64 bits and limits them to the raw range: -1 becomes 0 and does not
// wrap to the largest raw value.
u32 to_raw(long long v)
{
    return v < 0 ? 0u : v > (long long)UINT_MAX ? UINT_MAX : (u32)v;
}
} // namespace

double tcControlGroup::typed_number(const char* text, bool with_fraction)
{
    return parse_number(text, with_fraction);
}

// The result is null until live settings exist, so the callers test it.
SETTINGS* tcControlGroup::active_settings()
{
    return g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
}

// The globals are asked first: an id with a type there is a global, and any other id goes to the
// active settings. The result can be null. is_global is set in both cases and tells eval_guards
// which kind of id it has.
tcParamStore* tcControlGroup::param_store(u16 param_id, bool* is_global)
{
    *is_global = g_globals && g_globals->get_type(param_id) != MAP_TYPE_NONE;
    if (*is_global) return g_globals;
    return active_settings();
}

u32 tcControlGroup::typed_raw(const tcParamStore* store, u16 id, const char* text)
{
    if (!store) return 0;
    switch (store->get_type(id))
    {
    case MAP_TYPE_FLOAT:
    {
        // A float is limited in its own units and only then turned into raw steps by the store.
        const double v =
            clamped(parse_number(text, true), store->get_float_min(id), store->get_float_max(id));
        return store->float_to_raw(id, (f32)v);
    }
    case MAP_TYPE_INT:
    case MAP_TYPE_BOOL:
        // No fraction is read, so "2.9" gives 2. Limiting comes before the cast, because
        // converting a negative or oversized double to u32 is undefined in C++.
        return (u32)clamped(parse_number(text, false), store->get_raw_min(id), store->get_raw_max(id));
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- knobs

const tsKnobBinding* tcControlGroup::knob_row_of(int ctrl_id) const
{
    // Either the knob or its display finds the row. A display id of 0 means the row has no display
    // and must not match.
    for (const tsKnobBinding* r : knob_map)
        if (r->knob_ctrl_id == ctrl_id || (r->display_ctrl_id != 0 && r->display_ctrl_id == ctrl_id))
            return r;
    return nullptr;
}

void tcControlGroup::init_knob_row(int knob, int display, u16 param, const char* units)
{
    bool is_global = false;
    tcParamStore* store = param_store(param, &is_global);
    if (store)
    {
        // The range is set before the value, so that the widget receives the value under its new
        // limits.
        set_knob_range(knob, to_widget(store->get_raw_min(param)), to_widget(store->get_raw_max(param)));
        set_knob_widget_value(knob, to_widget(store->get_raw(param)));
        if (display) set_display_text(display, store->get_text(param).buf);
    }
    // This does not depend on the store: a row with units gets an editable display even when there
    // is no value to show yet.
    if (units && display)
    {
        set_display_editable(display, true);
        set_display_edit_label(display, units);
    }
}

// Shows a value without writing it, which lets a refresh run without causing another edit.
// apply_knob_row is the version that writes.
void tcControlGroup::show_knob_row(const tsKnobBinding* row, tcParamStore* store, bool is_global, u32 raw)
{
    set_knob_widget_value(row->knob_ctrl_id, to_widget(raw));
    if (row->display_ctrl_id) set_display_text(row->display_ctrl_id, store->get_text(row->param_id).buf);
    eval_guards(row->param_id, is_global);
}

void tcControlGroup::apply_knob_row(const tsKnobBinding* row, int raw)
{
    if (raw < 0) raw = 0; // the store's clamp would take it as a huge value
    // The knob moves before the store is looked up, so it follows the user even when there is
    // none.
    set_knob_widget_value(row->knob_ctrl_id, raw);
    bool is_global = false;
    tcParamStore* store = param_store(row->param_id, &is_global);
    if (!store) return;
    store->set_raw(row->param_id, (u32)raw, CHANGE_SRC_EDIT);
    // The text is read back after the write, so the display shows what the store kept.
    if (row->display_ctrl_id) set_display_text(row->display_ctrl_id, store->get_text(row->param_id).buf);
    eval_guards(row->param_id, is_global);
}

void tcControlGroup::refresh_knob(const tsKnobBinding* row)
{
    bool is_global = false;
    tcParamStore* store = param_store(row->param_id, &is_global);
    if (store) show_knob_row(row, store, is_global, store->get_raw(row->param_id));
}

void tcControlGroup::refresh_knobs()
{
    for (const tsKnobBinding* r : knob_map)
        refresh_knob(r);
}

void tcControlGroup::set_knob_value(int ctrl_id, int raw)
{
    // A knob without a row has no parameter; it is moved and nothing is stored.
    if (const tsKnobBinding* row = knob_row_of(ctrl_id))
        apply_knob_row(row, raw);
    else
        set_knob_widget_value(ctrl_id, raw);
}

void tcControlGroup::on_knob(int ctrl_id, int raw)
{
    // Goes through the virtual set_knob_value, so a page that overrides it, as the Parametric EQ
    // page does, also sees knob movements.
    set_knob_value(ctrl_id, raw);
}

void tcControlGroup::on_display_text(int ctrl_id, const char* text)
{
    const tsKnobBinding* row = knob_row_of(ctrl_id);
    if (!row) return;
    bool is_global = false;
    tcParamStore* store = param_store(row->param_id, &is_global);
    if (!store) return;
    // typed_raw limits the number to the parameter's range. refresh_knob then reads it back, so
    // the knob and the display agree even when the typed number was out of range.
    store->set_raw(row->param_id, typed_raw(store, row->param_id, text), CHANGE_SRC_EDIT);
    refresh_knob(row);
}

// ---------------------------------------------------------------- check boxes

void tcControlGroup::show_switch_value(int ctrl_id, int value)
{
    // find_control is asked for a check box, which is what the static cast relies on. The guards
    // below run even if there is no such box.
    if (auto* box = static_cast<tcGuiCheckBox*>(find_control(ctrl_id, GUI_TYPE_CHECKBOX)))
        box->set_checked(value != 0);
    const tsSwitchBinding* row = switch_map.value(ctrl_id);
    if (!row) return;
    if (row->setting_id)
        eval_setting_guards(row->setting_id);
    else if (row->global_id)
        eval_global_guards(row->global_id);
}

// The store is written before show_switch_value, because that call evaluates the guards for the
// new value. A setting id takes precedence over a global id.
void tcControlGroup::set_switch_value(int ctrl_id, int value)
{
    if (const tsSwitchBinding* row = switch_map.value(ctrl_id))
    {
        if (row->setting_id)
        {
            if (SETTINGS* s = active_settings()) s->set_bool(row->setting_id, value != 0, CHANGE_SRC_EDIT);
        }
        else if (row->global_id && g_globals)
            g_globals->set_bool(row->global_id, value != 0, CHANGE_SRC_EDIT);
    }
    show_switch_value(ctrl_id, value);
}

void tcControlGroup::sync_switch(const tsSwitchBinding* row)
{
    if (row->setting_id)
    {
        // Calls show_switch_value and not set_switch_value, so bringing the box up to date writes
        // nothing back.
        if (SETTINGS* s = active_settings()) show_switch_value(row->ctrl_id, s->get_bool(row->setting_id));
    }
    else if (row->global_id && g_globals)
        show_switch_value(row->ctrl_id, g_globals->get_bool(row->global_id));
}

void tcControlGroup::sync_switches()
{
    for (const tsSwitchBinding* r : switch_map)
        sync_switch(r);
}

void tcControlGroup::on_checkbox(int ctrl_id, int value)
{
    set_switch_value(ctrl_id, value);
}

// ---------------------------------------------------------------- combos

void tcControlGroup::setup_combo(const tsComboBinding* row)
{
    // A list combo drops down fixed items and can't be typed into. The other kind steps through
    // values and takes typed text if its row has units.
    if (row->mode == COMBO_MODE_LIST)
    {
        set_combo_type(row->ctrl_id, COMBO_DROP);
        set_combo_editable(row->ctrl_id, false);
        fill_combo_list(row);
        return;
    }
    set_combo_type(row->ctrl_id, COMBO_USER);
    set_combo_reverse(row->ctrl_id, true);
    set_combo_animate(row->ctrl_id, true);
    if (row->units)
    {
        set_combo_editable(row->ctrl_id, true);
        set_combo_edit_label(row->ctrl_id, row->units);
    }
}

// Empty here: a page with list combos overrides it to supply the items.
void tcControlGroup::fill_combo_list(const tsComboBinding*) {}

// A list combo's item is the raw value counted from the minimum (the value itself for an int,
// the step for a float), as a choice writes it.
void tcControlGroup::refresh_combo(const tsComboBinding* row)
{
    // The index is worked out in 64 bits and is the inverse of what on_combo_select writes: raw 7
    // with a minimum of 5 is item 2.
    SETTINGS* s = active_settings();
    if (!s) return;
    if (row->mode == COMBO_MODE_LIST)
        set_combo_index(row->ctrl_id,
                        (int)((long long)s->get_raw(row->setting_id) - s->get_raw_min(row->setting_id)));
    else
        set_combo_text(row->ctrl_id, s->get_text(row->setting_id).to_qstring());
}

void tcControlGroup::refresh_combos()
{
    for (const tsComboBinding* r : combo_map)
        refresh_combo(r);
}

// The meaning of value depends on the row. In a list it is an item: minimum 5 and item 2 write 7.
// Otherwise it is a signed step: raw 7 and a step of -1 write 6.
void tcControlGroup::on_combo_select(int ctrl_id, int value)
{
    const tsComboBinding* row = combo_map.value(ctrl_id);
    SETTINGS* s = active_settings();
    if (!row || !s) return;
    const u16 id = row->setting_id;
    // A step below 0 stops at 0; the store then holds its own minimum.
    const long long base = row->mode == COMBO_MODE_LIST ? s->get_raw_min(id) : s->get_raw(id);
    // The sum is 64-bit, so a step below 0 reaches to_raw as a negative number and becomes 0. The
    // refresh that follows shows what the store made of it.
    s->set_raw(id, to_raw(base + value), CHANGE_SRC_EDIT);
    refresh_combo(row);
    if (id) eval_setting_guards(id);
}

void tcControlGroup::on_combo_text(int ctrl_id, const char* text)
{
    const tsComboBinding* row = combo_map.value(ctrl_id);
    SETTINGS* s = active_settings();
    if (!row || !s) return;
    // Text without a number reads as 0 and is then limited to the parameter's range, so it can end
    // up as the minimum.
    s->set_raw(row->setting_id, typed_raw(s, row->setting_id, text), CHANGE_SRC_EDIT);
    refresh_combo(row);
    eval_setting_guards(row->setting_id);
}

// ---------------------------------------------------------------- knombos

void tcControlGroup::on_knombo_row(const tsKnomboBinding*) {}

void tcControlGroup::update_knombo_display(const tsKnomboBinding* row)
{
    auto* k = static_cast<tcGuiKnombo*>(find_knombo(row->ctrl_id));
    if (!k || !find_control(row->display_ctrl_id, GUI_TYPE_DISPLAY)) return;
    set_display_text(row->display_ctrl_id, k->get_item_text(k->preview).buf);
    // Colour 2 marks a preview that differs from the committed item; colour 0 returns once they
    // agree.
    set_display_color(row->display_ctrl_id, k->preview != k->committed ? 2 : 0);
}

void tcControlGroup::knombo_changed(int ctrl_id)
{
    if (const tsKnomboBinding* row = knombo_map.value(ctrl_id)) update_knombo_display(row);
}

// Turning a knombo changes the preview alone. The parameter is written in on_knombo_select.
void tcControlGroup::on_knombo(int ctrl_id, int)
{
    knombo_changed(ctrl_id);
}

// A setting's item is its raw value counted from the raw minimum, as a commit writes it.
void tcControlGroup::refresh_knombo(const tsKnomboBinding* row)
{
    long long index = 0;
    if (row->setting_id)
    {
        SETTINGS* s = active_settings();
        if (!s) return;
        // Both operands are unsigned, so the first is widened before subtracting; a raw value
        // below the minimum then gives a negative index, not a huge one.
        index = (long long)s->get_raw(row->setting_id) - s->get_raw_min(row->setting_id);
    }
    else
    {
        if (!g_globals) return;
        index = (long long)g_globals->get_int(row->global_id) - g_globals->get_int_min(row->global_id);
    }
    // The index is set before the display is updated, because the display takes its text and
    // colour from the widget.
    if (auto* k = static_cast<tcGuiKnombo*>(find_knombo(row->ctrl_id))) k->set_index((int)index, false);
    update_knombo_display(row);
}

void tcControlGroup::refresh_knombos()
{
    for (const tsKnomboBinding* r : knombo_map)
        refresh_knombo(r);
}

void tcControlGroup::on_knombo_select(int ctrl_id, int index)
{
    const tsKnomboBinding* row = knombo_map.value(ctrl_id);
    if (!row) return;
    // A negative index counts as the first item.
    if (index < 0) index = 0;
    if (row->setting_id)
    {
        if (SETTINGS* s = active_settings())
            s->set_raw(row->setting_id, to_raw((long long)s->get_raw_min(row->setting_id) + index),
                       CHANGE_SRC_EDIT);
        eval_setting_guards(row->setting_id);
    }
    else if (g_globals)
    {
        // The reverse of refresh_knombo: with a minimum of 5, item 2 is stored as 7.
        g_globals->set_int(row->global_id, to_raw((long long)g_globals->get_int_min(row->global_id) + index),
                           CHANGE_SRC_EDIT);
        eval_global_guards(row->global_id);
    }
    update_knombo_display(row);
}

// ---------------------------------------------------------------- refresh from the stores

void tcControlGroup::refresh_all()
{
    refresh_knobs();
    sync_switches();
    refresh_combos();
    refresh_knombos();
}

void tcControlGroup::on_setting_changed(u16 id, u16 live_slot)
{
    // The widgets show the active slot, so a change in another slot must not touch them.
    if (!g_live_settings || live_slot != g_live_settings->get_active_slot()) return;
    // For combos and switches the first matching row is refreshed and the search ends. Knobs and
    // knombos go on, so several of them may share one parameter.
    for (const tsComboBinding* r : combo_map)
        if (r->setting_id == id)
        {
            refresh_combo(r);
            break;
        }
    for (const tsSwitchBinding* r : switch_map)
        if (r->setting_id == id)
        {
            sync_switch(r);
            break;
        }
    for (const tsKnobBinding* r : knob_map)
        if (r->param_id == id) refresh_knob(r);
    for (const tsKnomboBinding* r : knombo_map)
        if (r->setting_id == id) refresh_knombo(r);
}

void tcControlGroup::on_global_changed(u16 id)
{
    // Rows with a setting id are skipped because sync_switch would read the setting and ignore the
    // global. Combo rows are not searched, as they are bound to settings.
    for (const tsSwitchBinding* r : switch_map)
        if (!r->setting_id && r->global_id == id)
        {
            sync_switch(r);
            break;
        }
    for (const tsKnobBinding* r : knob_map)
        if (r->param_id == id) refresh_knob(r);
    for (const tsKnomboBinding* r : knombo_map)
        if (!r->setting_id && r->global_id == id) refresh_knombo(r);
}
