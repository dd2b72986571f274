/*
 * Connects one page's skin widgets to the page's handlers and to its parameter bindings. The
 * constructor looks up each table row on the bench and attaches it, which gives the widget a
 * control id and static callbacks; bind then fills the maps from control id to binding row, first
 * from the page's tables and then from the skin's records. Input travels from the widget through a
 * callback, with the group as context, into a virtual on_ handler. In the other direction, setters
 * look a widget up by control id and act only if its type fits. Widgets belong to the bench, so
 * the group keeps plain pointers to them.
 */
#include "pages/tc_control_group.h"

#include "pages/tc_kp_bench.h"
#include "params/tc_live_settings.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_meter.h"
#include "skin/tc_gui_nav_button.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_gui_slider.h"

#include <QPainter>
#include <cstring>

namespace
{
// The widget callbacks: the context is the group, so page overrides are reached.
tcControlGroup* group_of(void* context)
{
    // attach_control stores its own this pointer as the context, so the cast must name
    // tcControlGroup and not a derived page. Virtual calls then reach the page.
    return static_cast<tcControlGroup*>(context);
}

void cb_button(void* c, int id)
{
    // The hook runs before the handler so that a page override can act while its state is still as
    // it was before this input. The base hook is empty.
    group_of(c)->pre_input();
    group_of(c)->on_button(id);
}

void cb_checkbox(void* c, int id, int value)
{
    group_of(c)->pre_input();
    group_of(c)->on_checkbox(id, value);
}

void cb_display_text(void* c, int id, const char* text)
{
    group_of(c)->pre_input();
    group_of(c)->on_display_text(id, text);
}

void cb_display_click(void* c, int id)
{
    group_of(c)->pre_input();
    group_of(c)->on_display_click(id);
    // A click may change what the page shows without a parameter write.
    group_of(c)->eval_setting_guards(PARAM_ID_END);
    group_of(c)->eval_global_guards(PARAM_ID_END);
}

// Serves sliders as well as knobs, so on_knob receives both kinds and tells them apart only by
// control id.
void cb_knob(void* c, int id, int value)
{
    group_of(c)->pre_input();
    group_of(c)->on_knob(id, value);
}

void cb_knombo_commit(void* c, int id, int index)
{
    // Goes straight to the handler. The two knombo callbacks and the pick in a combo do not run
    // pre_input, so an override of that hook must not count on seeing them.
    group_of(c)->on_knombo_select(id, index);
}

void cb_knombo_preview(void* c, int id, int index)
{
    group_of(c)->on_knombo(id, index);
}

void cb_combo_select(void* c, int id, int value)
{
    group_of(c)->on_combo_select(id, value);
}

void cb_combo_text(void* c, int id, const char* text)
{
    group_of(c)->pre_input();
    group_of(c)->on_combo_text(id, text);
}

void cb_radio(void* c, int id, int value)
{
    group_of(c)->pre_input();
    group_of(c)->on_radio(id, value);
    // A radio choice may be plain page state with no parameter behind it, so no parameter change
    // would bring the guards up to date. PARAM_ID_END asks for the page's guards as a whole
    // instead of those of one parameter.
    group_of(c)->eval_setting_guards(PARAM_ID_END);
    group_of(c)->eval_global_guards(PARAM_ID_END);
}

void cb_meter(void* c, int id)
{
    group_of(c)->pre_input();
    group_of(c)->on_meter_event(id);
}

int combo_mode_of(const tcString& type)
{
    if (type == "user") return COMBO_MODE_USER;
    if (type == "roll") return COMBO_MODE_ROLL;
    // "drop", and any type the binding does not know: a list combo.
    return COMBO_MODE_LIST;
}
} // namespace

tcControlGroup::tcControlGroup(tcKPBench* b, const tsControlDef* controls, const char* n) : bench(b), name(n)
{
    // The table ends at the row whose name is null, and a null table attaches nothing.
    for (const tsControlDef* row = controls; row && row->name; row++)
    {
        // The container lookup comes first, so a name that is both a container and an object is
        // attached as the container.
        tsSkinContainer* container = bench->find_container(row->name);
        if (container)
            attach_container(container, row->ctrl_id, row->name);
        else
            attach_control(row->ctrl_id, row->name);
    }
}

tcControlGroup::~tcControlGroup() = default;

// Attaching the same object again overwrites its context and control id, while the earlier entry
// stays in control_list. Callbacks therefore report the id given last, although find_control still
// finds the widget under either id. A container member that needs its own id must be attached
// after its container, which gives it id 0.
void tcControlGroup::attach_control(int ctrl_id, const char* n)
{
    tcGuiObject* o = bench->find_object(n);
    if (!o) return;
    o->cb_context = this;
    o->control_id = ctrl_id;
    switch (o->type_code)
    {
    case GUI_TYPE_BUTTON:
        static_cast<tcGuiButton*>(o)->click_cb = cb_button;
        // Clears the press callback, so the group hears of a button only through its click.
        static_cast<tcGuiButton*>(o)->press_cb = nullptr;
        break;
    case GUI_TYPE_NAVBUTTON:
        static_cast<tcGuiNavButton*>(o)->click_cb = cb_button;
        break;
    case GUI_TYPE_CHECKBOX:
        static_cast<tcGuiCheckBox*>(o)->value_cb = cb_checkbox;
        break;
    case GUI_TYPE_DISPLAY:
        static_cast<tcGuiDisplay*>(o)->text_cb = cb_display_text;
        static_cast<tcGuiDisplay*>(o)->click_cb = cb_display_click;
        break;
    case GUI_TYPE_KNOB:
    case GUI_TYPE_NAVKNOB:
        static_cast<tcGuiKnob*>(o)->value_cb = cb_knob;
        break;
    case GUI_TYPE_SLIDER:
        // Has the same signature and meaning as a knob's value callback, so one handler covers
        // both.
        static_cast<tcGuiSlider*>(o)->value_cb = cb_knob;
        break;
    case GUI_TYPE_KNOMBO:
    case GUI_TYPE_NAVKNOMBO:
        // Commit and preview lead to different handlers: on_knombo_select takes the committed
        // item, on_knombo the one merely being shown.
        static_cast<tcGuiKnombo*>(o)->commit_cb = cb_knombo_commit;
        static_cast<tcGuiKnombo*>(o)->preview_cb = cb_knombo_preview;
        break;
    case GUI_TYPE_COMBO:
        static_cast<tcGuiCombo*>(o)->select_cb = cb_combo_select;
        static_cast<tcGuiCombo*>(o)->text_cb = cb_combo_text;
        static_cast<tcGuiCombo*>(o)->click_cb = nullptr;
        break;
    case GUI_TYPE_RADIOGROUP:
        static_cast<tcGuiRadioGroup*>(o)->value_cb = cb_radio;
        break;
    case GUI_TYPE_METER:
        static_cast<tcGuiMeter*>(o)->click_callback = cb_meter;
        break;
    // Labels and other types without input get no callback, but they still enter the list below,
    // so they can be found, shown and painted with the page.
    default:
        break;
    }
    control_list.append({ctrl_id, tcString(n), o});
}

void tcControlGroup::attach_container(tsSkinContainer* container, int ctrl_id, const char* n)
{
    // Members share id 0 because they are handled as a set through the container. They still get
    // callbacks and list entries, so the page paints and shows them one by one.
    for (int i = 0; i < container->members.count(); i++)
        attach_control(0, container->members[i].buf);
    container_list.append({ctrl_id, tcString(n), container});
}

int tcControlGroup::skin_control_id(const tcGuiObject* object)
{
    // For example, serial 10001 gives control id 1010001, far above the static ids, so a
    // skin-declared row cannot replace a static row in the maps.
    return SKIN_CONTROL_ID_BASE + object->serial;
}

// Returns the id under which the caller must file its binding row. For a container that id belongs
// to the container entry, and the members get 0.
int tcControlGroup::attach_declared(tcGuiObject* object)
{
    const int id = skin_control_id(object);
    tsSkinContainer* container = bench->find_container(object->name.buf);
    if (container)
        attach_container(container, id, object->name.buf);
    else
        attach_control(id, object->name.buf);
    return id;
}

u16 tcControlGroup::declared_setting_id(const tcString& key) const
{
    // The active slot's store is used only to translate the key into an id; no value is read from
    // it.
    SETTINGS* live =
        g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
    if (live) return live->get_id(key.buf);
    // No live slots (a bench outside the program): the keys are the same in every store.
    static SETTINGS scratch;
    // The scratch store is static, so it is built once, on the first call that finds no live slot,
    // and reused afterwards.
    return scratch.get_id(key.buf);
}

const char* tcControlGroup::keep_units(const tcString& units)
{
    // Binding rows hold a bare pointer to their units, so the text is copied into a string the
    // group owns. Each string is allocated separately, which keeps its address when the vector
    // grows.
    skin_unit_texts.push_back(std::make_unique<tcString>(units.buf ? units.buf : ""));
    const tcString& kept = *skin_unit_texts.back();
    // Null never comes back: missing units become an empty text. As a non-null units pointer makes
    // a row typeable, a skin-declared knob with a display is typeable even without units.
    return kept.buf ? kept.buf : "";
}

void tcControlGroup::bind(const tsSwitchBinding* switches, const tsComboBinding* combos,
                          const tsKnobBinding* knobs, const tsKnomboBinding* knombos)
{
    // The maps keep pointers to the rows, not copies, so the page's tables must live as long as
    // the group. The row with id -1 ends the table, and a null table is skipped.
    for (const tsSwitchBinding* r = switches; r && r->ctrl_id != -1; r++)
        switch_map.insert(r->ctrl_id, r);
    for (tsSkinControl* rec : bench->get_control_cboxes())
    {
        // The bench hands out the records of the whole skin; those of other pages are passed over,
        // as are records whose object does not exist.
        if (!(rec->page == name.buf)) continue;
        tcGuiObject* o = bench->find_object(rec->id.buf);
        if (!o) continue;
        const int id = attach_declared(o);
        // The row gets global id 0 and so can only bind a setting. It is allocated on its own
        // because switch_map keeps its address while the vector may still grow.
        skin_switch_rows.push_back(
            std::make_unique<tsSwitchBinding>(tsSwitchBinding{id, declared_setting_id(rec->setting), 0}));
        switch_map.insert(id, skin_switch_rows.back().get());
    }

    for (const tsComboBinding* r = combos; r && r->ctrl_id != -1; r++)
    {
        combo_map.insert(r->ctrl_id, r);
        // Comes after the insert, so the row can already be found by its control id while the
        // combo is being set up.
        setup_combo(r);
    }
    for (tsSkinControl* rec : bench->get_control_combos())
    {
        if (!(rec->page == name.buf)) continue;
        tcGuiObject* o = bench->find_object(rec->id.buf);
        if (!o) continue;
        const int id = attach_declared(o);
        skin_combo_rows.push_back(std::make_unique<tsComboBinding>(tsComboBinding{
            id, declared_setting_id(rec->setting), combo_mode_of(rec->type), keep_units(rec->units)}));
        combo_map.insert(id, skin_combo_rows.back().get());
        setup_combo(skin_combo_rows.back().get());
    }

    for (const tsKnobBinding* r = knobs; r && r->knob_ctrl_id != -1; r++)
    {
        knob_map.insert(r->knob_ctrl_id, r);
        init_knob_row(r->knob_ctrl_id, r->display_ctrl_id, r->param_id, r->units);
    }
    for (tsSkinControl* rec : bench->get_control_knobs())
    {
        if (!(rec->page == name.buf)) continue;
        tcGuiObject* o = bench->find_object(rec->id.buf);
        if (!o) continue;
        // Knobs are attached directly rather than through attach_declared, so a container of the
        // same name plays no part here.
        const int id = skin_control_id(o);
        attach_control(id, o->name.buf);
        // 0 means the knob has no display. It stays 0 both when the record names none and when the
        // named object is not found; the knob itself is still bound.
        int display = 0;
        if (tcGuiObject* d = rec->display_id.len ? bench->find_object(rec->display_id.buf) : nullptr)
        {
            display = skin_control_id(d);
            attach_control(display, d->name.buf);
        }
        skin_knob_rows.push_back(std::make_unique<tsKnobBinding>(
            tsKnobBinding{id, display, declared_setting_id(rec->setting), keep_units(rec->units)}));
        knob_map.insert(id, skin_knob_rows.back().get());
        const tsKnobBinding* row = skin_knob_rows.back().get();
        init_knob_row(row->knob_ctrl_id, row->display_ctrl_id, row->param_id, row->units);
    }

    // Knombos come from the static table alone; the skin's records add none.
    for (const tsKnomboBinding* r = knombos; r && r->ctrl_id != -1; r++)
    {
        knombo_map.insert(r->ctrl_id, r);
        on_knombo_row(r);
    }
}

tcGuiObject* tcControlGroup::find_control(int ctrl_id) const
{
    // The list is searched in the order of attachment and the first match wins. Id 0 is shared by
    // container members, so it cannot address a particular widget.
    for (const tsControlEntry& e : control_list)
        if (e.ctrl_id == ctrl_id) return e.widget;
    return nullptr;
}

tcGuiObject* tcControlGroup::find_control(int ctrl_id, int type) const
{
    tcGuiObject* o = find_control(ctrl_id);
    // This comparison is what permits the static_casts in the setters below: a widget of another
    // type comes back as null, and the setter then does nothing.
    return o && o->type_code == type ? o : nullptr;
}

tcGuiObject* tcControlGroup::find_knombo(int ctrl_id) const
{
    tcGuiObject* o = find_control(ctrl_id);
    return o && (o->type_code == GUI_TYPE_KNOMBO || o->type_code == GUI_TYPE_NAVKNOMBO) ? o : nullptr;
}

void tcControlGroup::set_label_text(int ctrl_id, const char* text)
{
    if (tcGuiObject* o = find_control(ctrl_id, GUI_TYPE_LABEL)) o->set_text(text);
}

tcString tcControlGroup::get_label_text(int ctrl_id) const
{
    tcGuiObject* o = find_control(ctrl_id, GUI_TYPE_LABEL);
    // A label that is missing or has no text yields an empty string, so callers cannot tell the
    // two apart.
    return o && o->text.buf ? o->text : tcString("");
}

void tcControlGroup::set_display_text(int ctrl_id, const char* text)
{
    if (tcGuiObject* o = find_control(ctrl_id, GUI_TYPE_DISPLAY)) o->set_text(text);
}

void tcControlGroup::set_display_color(int ctrl_id, int state)
{
    if (auto* d = static_cast<tcGuiDisplay*>(find_control(ctrl_id, GUI_TYPE_DISPLAY)))
        d->set_error_state(state);
}

void tcControlGroup::set_display_animate(int ctrl_id, bool on)
{
    if (tcGuiObject* o = find_control(ctrl_id, GUI_TYPE_DISPLAY)) o->set_animate(on);
}

void tcControlGroup::set_display_edit_label(int ctrl_id, const char* text)
{
    if (auto* d = static_cast<tcGuiDisplay*>(find_control(ctrl_id, GUI_TYPE_DISPLAY))) d->units = text;
}

void tcControlGroup::set_display_editable(int ctrl_id, bool on)
{
    if (auto* d = static_cast<tcGuiDisplay*>(find_control(ctrl_id, GUI_TYPE_DISPLAY))) d->editable = on;
}

void tcControlGroup::set_display_dclickable(int ctrl_id, bool on)
{
    if (auto* d = static_cast<tcGuiDisplay*>(find_control(ctrl_id, GUI_TYPE_DISPLAY))) d->dclickable = on;
}

void tcControlGroup::set_combo_type(int ctrl_id, int type)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO))) c->type = type;
}

void tcControlGroup::set_combo_index(int ctrl_id, int index)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO))) c->set_index(index, false);
}

void tcControlGroup::set_combo_text(int ctrl_id, const QString& text)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO)))
        c->set_user_text(text.toUtf8().constData());
}

void tcControlGroup::set_combo_reverse(int ctrl_id, bool on)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO))) c->reverse = on;
}

void tcControlGroup::set_combo_edit_label(int ctrl_id, const char* text)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO))) c->units = text;
}

void tcControlGroup::set_combo_editable(int ctrl_id, bool on)
{
    if (auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO))) c->editable = on;
}

void tcControlGroup::set_combo_animate(int ctrl_id, bool on)
{
    if (tcGuiObject* o = find_control(ctrl_id, GUI_TYPE_COMBO)) o->set_animate(on);
}

void tcControlGroup::set_combo_items(int ctrl_id, const QStringList& items)
{
    auto* c = static_cast<tcGuiCombo*>(find_control(ctrl_id, GUI_TYPE_COMBO));
    // Compares the identity of the shared data, not the contents: passing the same list again
    // costs nothing, while an equal list built separately is assigned and repainted.
    if (!c || c->items.isSharedWith(items)) return;
    c->items = items;
    if (c->visible) c->invalidate();
}

namespace
{
// Accepts null, so callers can pass the result of find_control unchecked.
bool is_knob_kind(const tcGuiObject* o)
{
    return o && (o->type_code == GUI_TYPE_KNOB || o->type_code == GUI_TYPE_NAVKNOB ||
                 o->type_code == GUI_TYPE_SLIDER);
}
} // namespace

// Sets only the limits; the value the widget currently shows is left alone.
void tcControlGroup::set_knob_range(int ctrl_id, int min, int max)
{
    tcGuiObject* o = find_control(ctrl_id);
    if (!is_knob_kind(o)) return;
    o->min_value = min;
    o->max_value = max;
}

void tcControlGroup::set_knob_widget_value(int ctrl_id, int raw)
{
    tcGuiObject* o = find_control(ctrl_id);
    if (!is_knob_kind(o)) return;
    // Slider and knob are separate classes, so the type code must choose the cast. A nav knob
    // takes the knob branch.
    if (o->type_code == GUI_TYPE_SLIDER)
        static_cast<tcGuiSlider*>(o)->set_value(raw);
    else
        static_cast<tcGuiKnob*>(o)->set_value(raw);
}

bool tcControlGroup::get_knob_value(int ctrl_id, int* out) const
{
    tcGuiObject* o = find_control(ctrl_id);
    // On false, out is left untouched, so the caller must check the result before using it.
    if (!is_knob_kind(o)) return false;
    *out = o->type_code == GUI_TYPE_SLIDER ? static_cast<tcGuiSlider*>(o)->value
                                           : static_cast<tcGuiKnob*>(o)->value;
    return true;
}

bool tcControlGroup::get_switch_state(int ctrl_id, u8* out) const
{
    auto* c = static_cast<tcGuiCheckBox*>(find_control(ctrl_id, GUI_TYPE_CHECKBOX));
    if (!c) return false;
    *out = c->checked ? 1 : 0;
    return true;
}

void tcControlGroup::paint(QPainter* painter, const QRect& area)
{
    if (!shown) return;
    painter->save();
    // Widgets are painted in the order of attachment, so a later one covers an earlier one where
    // they overlap. The surrounding save and restore keep their painter changes from the caller.
    for (const tsControlEntry& e : control_list)
        if (e.widget && e.widget->intersects(area)) e.widget->paint(painter);
    painter->restore();
}

void tcControlGroup::show_group(bool on)
{
    // The flag must be set before the guards run, because show and group guards act only on a
    // shown page. When hiding, it is cleared after the widgets have been hidden.
    if (on) shown = true;
    for (const tsControlEntry& e : control_list)
        if (e.widget) e.widget->show(on);
    if (on)
    {
        // Hides again what the show guards keep hidden.
        eval_setting_guards(PARAM_ID_END);
        eval_global_guards(PARAM_ID_END);
    }
    else
        shown = false;
}

// These do nothing here, so a page without meters or lockable controls need not override them.
void tcControlGroup::disable_controls(bool) {}
void tcControlGroup::clear_meters() {}
void tcControlGroup::update_meters(const tsMeterMsg*) {}

void tcControlGroup::nav_turn(int delta)
{
    // Every focused navigable widget gets the turn, whereas nav_press stops at the first one.
    for (const tsControlEntry& e : control_list)
        if (e.widget && e.widget->is_navigable() && e.widget->has_focus()) e.widget->nav_turn(delta);
}

int tcControlGroup::nav_press(bool pressed)
{
    for (const tsControlEntry& e : control_list)
        if (e.widget && e.widget->is_navigable() && e.widget->has_focus())
        {
            e.widget->nav_press(pressed);
            return 0;
        }
    // Tells the caller that no widget of this page took the press.
    return -1;
}

void tcControlGroup::setup_graph(tcGuiKpGraph* graph)
{
    if (!graph) return;
    // Null for title, axes and dragger clears what a page set earlier, so its dragger does not
    // stay on the graph after the page changes.
    graph->set_title_append(nullptr, false);
    graph->set_axes(nullptr, nullptr, false);
    graph->set_dragger(nullptr, false);
}

// Empty defaults let the callbacks call the handlers without asking whether the page has such a
// control.
void tcControlGroup::on_button(int) {}
void tcControlGroup::on_meter_event(int) {}
void tcControlGroup::on_radio(int, int) {}
void tcControlGroup::on_display_click(int) {}
void tcControlGroup::pre_input() {}

// The two conversions and drag_set_value belong together: a page with a band dragger overrides all
// three, since a conversion left at the default turns every input into 0.
int tcControlGroup::drag_value_to_raw(float)
{
    return 0;
}

float tcControlGroup::drag_raw_to_value(int)
{
    return 0.0f;
}

void tcControlGroup::drag_set_value(int, int) {}
