// Schema rows of the skin's controls: labels, frames, buttons, lamps, check boxes, knobs,
// knombos, sliders, displays, combos, list boxes and radio groups.
#include "skin/tc_skin_schema.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_display.h"
#include "skin/tc_gui_frame.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_knob.h"
#include "skin/tc_gui_knombo.h"
#include "skin/tc_gui_label.h"
#include "skin/tc_gui_lamp.h"
#include "skin/tc_gui_list_box.h"
#include "skin/tc_gui_nav_button.h"
#include "skin/tc_gui_nav_knob.h"
#include "skin/tc_gui_nav_knombo.h"
#include "skin/tc_gui_radio_group.h"
#include "skin/tc_gui_slider.h"

#include <cstring>

namespace
{
// "flag": the text "0" is off, any other text on.
bool flag(const char* v)
{
    // Compares text and not a number, so "00", "false" and an empty value all count as on.
    return strcmp(v, "0") != 0;
}

// The object of the current level when it has the given type code.
template <typename T> T* object_of(tcXmlData* r, int type_code)
{
    // The code must match exactly: asking for GUI_TYPE_KNOB gives null for a nav knob. Handlers
    // serving both kinds switch on type_code themselves.
    tcGuiObject* o = skin_object(r);
    return o && o->type_code == type_code ? static_cast<T*>(o) : nullptr;
}

// Each instance is a plain function that begin_object can take as its maker; the class is fixed by
// the template argument.
template <typename T> tcGuiObject* make(const char* name, tcBench* bench, int serial)
{
    return new T(name, bench, serial);
}

// A skin integer stored in 16 bits without sign: negative values become 0.
u16 u16_of(tcBenchMaster* m, const char* what, int n)
{
    // Values outside the range are clamped and not wrapped: -5 becomes 0, 70000 becomes 65535, and
    // 65535 itself passes without a warning.
    if (n < 0 || n > 0xFFFF)
    {
        // Kept apart from n so that the warning can show both the value read and the value used.
        int c = n < 0 ? 0 : 0xFFFF;
        m->print("WARNING: %s %d on line %d of the skin file; %d is used.", what, n, m->current_line(), c);
        n = c;
    }
    return (u16)n;
}

// --- start handlers ---

void start_frame(tcXmlData* r, const char* el, const char** attrs)
{
    // The container is opened only when begin_object gives an object. It holds the nested frames
    // and labels, and skin_end_frame closes it, so opening and closing stay paired.
    if (skin_master(r)->begin_object(el, attrs, SKIN_STATE_FRAME, GUI_TYPE_FRAME, make<tcGuiFrame>))
        skin_master(r)->open_anonymous_container();
}

void start_label(tcXmlData* r, const char* el, const char** attrs)
{
    // Same pairing as for frames, closed by skin_end_label.
    if (skin_master(r)->begin_object(el, attrs, SKIN_STATE_LABEL, GUI_TYPE_LABEL, make<tcGuiLabel>))
        skin_master(r)->open_anonymous_container();
}

// For elements whose children are all property elements: no container is opened, so their state
// rows have no end handler.
#define SIMPLE_START(fn, state, code, cls)                                                                   \
    void fn(tcXmlData* r, const char* el, const char** attrs)                                                \
    {                                                                                                        \
        skin_master(r)->begin_object(el, attrs, state, code, make<cls>);                                     \
    }

// The state, type code and class in a row must belong together. The handlers below trust type_code
// when they cast, so a wrong pair would turn into a cast to the wrong class.
SIMPLE_START(start_button, SKIN_STATE_BUTTON, GUI_TYPE_BUTTON, tcGuiButton)
SIMPLE_START(start_navbutton, SKIN_STATE_NAVBUTTON, GUI_TYPE_NAVBUTTON, tcGuiNavButton)
SIMPLE_START(start_combo, SKIN_STATE_COMBO, GUI_TYPE_COMBO, tcGuiCombo)
SIMPLE_START(start_listbox, SKIN_STATE_LISTBOX, GUI_TYPE_LISTBOX, tcGuiListbox)
SIMPLE_START(start_lamp, SKIN_STATE_LAMP, GUI_TYPE_LAMP, tcGuiLamp)
SIMPLE_START(start_checkbox, SKIN_STATE_CHECKBOX, GUI_TYPE_CHECKBOX, tcGuiCheckBox)
SIMPLE_START(start_display, SKIN_STATE_DISPLAY, GUI_TYPE_DISPLAY, tcGuiDisplay)
SIMPLE_START(start_knob, SKIN_STATE_KNOB, GUI_TYPE_KNOB, tcGuiKnob)
SIMPLE_START(start_knombo, SKIN_STATE_KNOMBO, GUI_TYPE_KNOMBO, tcGuiKnombo)
SIMPLE_START(start_navknob, SKIN_STATE_NAVKNOB, GUI_TYPE_NAVKNOB, tcGuiNavKnob)
SIMPLE_START(start_navknombo, SKIN_STATE_NAVKNOMBO, GUI_TYPE_NAVKNOMBO, tcGuiNavKnombo)
SIMPLE_START(start_slider, SKIN_STATE_SLIDER, GUI_TYPE_SLIDER, tcGuiSlider)

void start_radiogroup(tcXmlData* r, const char* el, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiObject* o =
        m->begin_object(el, attrs, SKIN_STATE_RADIOGROUP, GUI_TYPE_RADIOGROUP, make<tcGuiRadioGroup>);
    // Returns before the current group is set and the container opened, so nothing is left to
    // undo.
    if (!o) return;
    // Lets start_radio_item find its group, since the reader's level for an item does not name it.
    m->current_radio_group = static_cast<tcGuiRadioGroup*>(o);
    m->open_anonymous_container();
}

// Ends what start_radiogroup began. One pointer is enough for the current group because no table
// reachable from inside a radio group lists "radiogroup" again.
void end_radiogroup(tcXmlData* r)
{
    skin_master(r)->close_container();
    // Cleared so that an item started later cannot join a group that has ended.
    skin_master(r)->current_radio_group = nullptr;
}

// A radio item is named by its id alone, without the container path.
void start_radio_item(tcXmlData* r, const char* el, const char** attrs)
{
    // Does by hand what begin_object does for other elements: name, look up or make, check the
    // kind, then type the level.
    tcBenchMaster* m = skin_master(r);
    tcGuiRadioGroup* group = m->current_radio_group;
    const char* id = skin_attr(attrs, "id");
    tcString name;
    // Without an id the item gets a numbered name; the counter is raised first, so a counter of 4
    // gives "anonymous_5".
    if (id)
        name = id;
    else
        name.format("anonymous_%d", ++m->anonymous_counter);
    // An item may already exist under this name. It is then reused: its attributes are applied
    // again, and it is not added to the group a second time.
    tcGuiObject* o = m->find_object(name.buf);
    if (o && o->type_code != GUI_TYPE_RADIOITEM)
    {
        m->print(
            "WARNING: \"%s\" on line %d of the skin file already names an object of another kind; the \"%s\" "
            "element is skipped.",
            name.buf, m->current_line(), el);
        // The level is left untyped on this path, so attributes of the skipped element cannot
        // reach an object of another class.
        r->skip_element();
        return;
    }
    if (!o)
    {
        // The serial number is taken and then raised, so the next object gets the following one.
        tcGuiRadioItem* item = new tcGuiRadioItem(name.buf, m, m->serial_counter++);
        // Registers the item with the master, where the find_object call above looks on a later
        // mention.
        m->add_object(item);
        if (group) group->add_item(item);
        o = item;
    }
    // Set last, once the object is known to be a radio item. The context is stored as
    // tcGuiObject*, the type skin_object casts it back to.
    r->current_level().state = SKIN_STATE_RADIOITEM;
    r->current_level().context = o;
}

// --- "inherit", shared by every control element ---

void attr_inherit(tcXmlData* r, const char* v, int)
{
    // The type of the receiving object picks the inherit function. The source is passed on as a
    // plain tcGuiObject, so its kind is not checked here. Nothing happens when either of the two
    // is missing.
    tcGuiObject* o = skin_object(r);
    tcGuiObject* from = skin_master(r)->inherit_source(v);
    if (!o || !from) return;
    switch (o->type_code)
    {
    case GUI_TYPE_LABEL:
        static_cast<tcGuiLabel*>(o)->inherit_label(from);
        break;
    case GUI_TYPE_FRAME:
        static_cast<tcGuiFrame*>(o)->inherit_frame(from);
        break;
    case GUI_TYPE_BUTTON:
        static_cast<tcGuiButton*>(o)->inherit_button(from);
        break;
    case GUI_TYPE_NAVBUTTON:
        static_cast<tcGuiNavButton*>(o)->inherit_nav_button(from);
        break;
    case GUI_TYPE_LAMP:
        static_cast<tcGuiLamp*>(o)->inherit_lamp(from);
        break;
    case GUI_TYPE_CHECKBOX:
        static_cast<tcGuiCheckBox*>(o)->inherit_check_box(from);
        break;
    case GUI_TYPE_DISPLAY:
        static_cast<tcGuiDisplay*>(o)->inherit_display(from);
        break;
    case GUI_TYPE_KNOB:
    // Nav knobs share the knob's function, and nav knombos the knombo's further down, while nav
    // buttons have one of their own.
    case GUI_TYPE_NAVKNOB:
        static_cast<tcGuiKnob*>(o)->inherit_knob(from);
        break;
    case GUI_TYPE_KNOMBO:
    case GUI_TYPE_NAVKNOMBO:
        static_cast<tcGuiKnombo*>(o)->inherit_knombo(from);
        break;
    case GUI_TYPE_SLIDER:
        static_cast<tcGuiSlider*>(o)->inherit_slider(from);
        break;
    case GUI_TYPE_COMBO:
        static_cast<tcGuiCombo*>(o)->inherit_combo(from);
        break;
    case GUI_TYPE_LISTBOX:
        static_cast<tcGuiListbox*>(o)->inherit_listbox(from);
        break;
    case GUI_TYPE_RADIOGROUP:
        static_cast<tcGuiRadioGroup*>(o)->inherit_radio_group(from);
        break;
    // Each element that lists "inherit" in this part has a case above; a kind added without one
    // gets only what the base class copies.
    default:
        o->inherit(from);
        break;
    }
}

// "type" of knobs, knombos, combos and list boxes; an unknown name changes nothing.
void attr_type(tcXmlData* r, const char* v, int)
{
    // One attribute with a different meaning per class: the knob's type, the knombo's ring, the
    // combo's type or the list box's mode. Other kinds are ignored.
    tcGuiObject* o = skin_object(r);
    if (!o) return;
    switch (o->type_code)
    {
    case GUI_TYPE_KNOB:
    case GUI_TYPE_NAVKNOB:
        static_cast<tcGuiKnob*>(o)->set_type(v);
        break;
    case GUI_TYPE_KNOMBO:
    case GUI_TYPE_NAVKNOMBO:
    {
        // Knombos store the ring code directly, so the negative code for an unknown name is
        // filtered here and the earlier ring type stays.
        int code = tcGuiKnob::ring_code(v);
        if (code >= 0) static_cast<tcGuiKnombo*>(o)->ring_type = code;
        break;
    }
    case GUI_TYPE_COMBO:
        static_cast<tcGuiCombo*>(o)->set_type(v);
        break;
    case GUI_TYPE_LISTBOX:
        static_cast<tcGuiListbox*>(o)->set_mode(v);
        break;
    }
}

// --- frame ---

enum
{
    FRAME_COLOR,
    FRAME_FILL,
    FRAME_RADIUS,
    FRAME_BORDER,
    FRAME_VGRAD,
    FRAME_HGRAD,
    FRAME_IMAGE
};

// Applies the attributes of "frame" itself; position and nested elements come through the child
// table.
void attr_frame(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiFrame* f = object_of<tcGuiFrame>(r, GUI_TYPE_FRAME);
    if (!f) return;
    switch (arg)
    {
    case FRAME_COLOR:
        f->fg_color = m->resolve_color(v);
        break;
    case FRAME_FILL:
        // Parsed as an integer, unlike the attributes that go through flag().
        f->fill = tcBenchMaster::parse_int(v) != 0;
        break;
    case FRAME_RADIUS:
        // The radius and the border are 16-bit fields, so both pass through u16_of, which clamps
        // and names the attribute in its warning.
        f->radius = u16_of(m, "Frame radius", tcBenchMaster::parse_int(v));
        break;
    case FRAME_BORDER:
        f->border = u16_of(m, "Frame border", tcBenchMaster::parse_int(v));
        break;
    case FRAME_VGRAD:
        f->vgrad_stops = m->resolve_gradient(v);
        break;
    case FRAME_HGRAD:
        f->hgrad_stops = m->resolve_gradient(v);
        break;
    case FRAME_IMAGE:
        // A reference that gives no image keeps the present bitmap.
        if (tcGuiImage* img = m->image_ref(v)) f->set_bitmap(img);
        break;
    }
}

// --- bitmaps with named slots ---

enum
{
    BMP_KIMAGE,
    BMP_LIMAGE,
    BMP_RAIL,
    BMP_THUMB,
    BMP_ITEM
};

// Fills the image slot that the attribute name and the object's type select together. Without an
// object or an image nothing changes, so an earlier or inherited image survives a bad reference.
void attr_named_bitmap(tcXmlData* r, const char* v, int arg)
{
    tcGuiObject* o = skin_object(r);
    tcGuiImage* img = skin_master(r)->image_ref(v);
    if (!o || !img) return;
    switch (o->type_code)
    {
    // The conditional yields the field itself, so the assignment writes kimage or limage directly.
    // Any number other than BMP_KIMAGE means limage.
    case GUI_TYPE_KNOB:
    case GUI_TYPE_NAVKNOB:
        (arg == BMP_KIMAGE ? static_cast<tcGuiKnob*>(o)->kimage : static_cast<tcGuiKnob*>(o)->limage) = img;
        break;
    case GUI_TYPE_KNOMBO:
    case GUI_TYPE_NAVKNOMBO:
        (arg == BMP_KIMAGE ? static_cast<tcGuiKnombo*>(o)->kimage : static_cast<tcGuiKnombo*>(o)->limage) =
            img;
        break;
    case GUI_TYPE_SLIDER:
        // The rail is the slider's ordinary bitmap, while the thumb has a field of its own.
        if (arg == BMP_RAIL)
            o->set_bitmap(img);
        else
            static_cast<tcGuiSlider*>(o)->thumb = img;
        break;
    // The number is not looked at, because "item" is the only name in the group's bitmap table.
    case GUI_TYPE_RADIOGROUP:
        static_cast<tcGuiRadioGroup*>(o)->default_image = img;
        break;
    }
}

// The flag is the reverse of the image's: the same words "horz" and "vert" set horizontal here but
// vertical there. Other words change nothing.
void attr_slider_direction(tcXmlData* r, const char* v, int)
{
    tcGuiSlider* s = object_of<tcGuiSlider>(r, GUI_TYPE_SLIDER);
    if (!s) return;
    if (strcmp(v, "horz") == 0)
        s->horizontal = true;
    else if (strcmp(v, "vert") == 0)
        s->horizontal = false;
}

// --- "mode" ---

void attr_button_mode(tcXmlData* r, const char* v, int)
{
    // "autorepeat" of a button, "autoroll" of a combo and "marquee" of a display all end in the
    // same set_animate switch.
    if (tcGuiObject* o = skin_object(r)) o->set_animate(flag(v));
}

// One numbering for the "mode" elements of combos, list boxes and displays. Each handler acts on
// its own subset, and its table should list only names from that subset.
enum
{
    MODE_TYPE,
    MODE_REVERSE,
    MODE_ANIMATE,
    MODE_EDITABLE,
    MODE_UNITS,
    MODE_REGEXP,
    MODE_DCLICKABLE,
    MODE_SCLICKABLE
};

// Applies "mode" inside "combo". Its "type" does the same as the "type" attribute on the element
// itself; both call set_type.
void attr_combo_mode(tcXmlData* r, const char* v, int arg)
{
    tcGuiCombo* c = object_of<tcGuiCombo>(r, GUI_TYPE_COMBO);
    if (!c) return;
    switch (arg)
    {
    case MODE_TYPE:
        c->set_type(v);
        break;
    case MODE_REVERSE:
        c->reverse = flag(v);
        break;
    case MODE_ANIMATE:
        c->set_animate(flag(v));
        break;
    case MODE_EDITABLE:
        c->editable = true;
        break;
    case MODE_UNITS:
        c->units = v;
        break;
    case MODE_REGEXP:
        // The expression is stored as text and not compiled or checked while reading.
        c->pattern = v;
        break;
    case MODE_DCLICKABLE:
        c->dclickable = flag(v);
        break;
    }
}

// "type" calls set_mode, as attr_type does for a list box, so it can be written on the element or
// on its "mode" child.
void attr_listbox_mode(tcXmlData* r, const char* v, int arg)
{
    tcGuiListbox* l = object_of<tcGuiListbox>(r, GUI_TYPE_LISTBOX);
    if (!l) return;
    if (arg == MODE_TYPE)
        l->set_mode(v);
    else if (arg == MODE_SCLICKABLE)
        l->sclickable = flag(v);
}

// Like attr_combo_mode, but a display has no "type" and no "reverse".
void attr_display_mode(tcXmlData* r, const char* v, int arg)
{
    tcGuiDisplay* d = object_of<tcGuiDisplay>(r, GUI_TYPE_DISPLAY);
    if (!d) return;
    switch (arg)
    {
    case MODE_ANIMATE:
        d->set_animate(flag(v));
        break;
    case MODE_EDITABLE:
        d->editable = true;
        break;
    case MODE_UNITS:
        d->units = v;
        break;
    case MODE_REGEXP:
        d->pattern = v;
        break;
    case MODE_DCLICKABLE:
        d->dclickable = flag(v);
        break;
    }
}

// --- colours of combos and list boxes ---

void attr_list_color(tcXmlData* r, const char* v, int arg)
{
    tcGuiObject* o = skin_object(r);
    // Combos and list boxes each hold a tsGuiListColors, so after this choice one piece of code
    // serves both. It stays null for other kinds.
    tsGuiListColors* c = nullptr;
    if (o && o->type_code == GUI_TYPE_COMBO)
        c = &static_cast<tcGuiCombo*>(o)->colors;
    else if (o && o->type_code == GUI_TYPE_LISTBOX)
        c = &static_cast<tcGuiListbox*>(o)->colors;
    if (!c) return;
    // Indexed by the number in k_list_color_attrs: "fg_select" is 4 and "bg_rail" 8. An insertion
    // in the middle shifts every later number.
    QColor* targets[] = {&c->fg,        &c->bg,        &c->fg_list,   &c->bg_list, &c->fg_select,
                         &c->bg_select, &c->fg_hilite, &c->bg_hilite, &c->bg_rail};
    *targets[arg] = skin_master(r)->resolve_color(v);
}

// --- display "color" and "text" ---

enum
{
    DCOL_FG,
    DCOL_BG,
    DCOL_FG_ERROR,
    DCOL_BG_ERROR,
    DCOL_FG_WARN,
    DCOL_BG_WARN,
    DCOL_FRAME
};

void attr_display_color(tcXmlData* r, const char* v, int arg)
{
    tcGuiDisplay* d = object_of<tcGuiDisplay>(r, GUI_TYPE_DISPLAY);
    if (!d) return;
    // The text is resolved even when it is "TRANSPARENT"; the backgrounds and the frame then store
    // a colour and a flag side by side.
    QColor c = skin_master(r)->resolve_color(v);
    // An exact, case-sensitive match. The flag is written each time, so an ordinary colour also
    // clears a transparency set or inherited before. Text colours have no such flag.
    bool transparent = strcmp(v, "TRANSPARENT") == 0;
    switch (arg)
    {
    case DCOL_FG:
        d->fg_color = c;
        break;
    case DCOL_BG:
        d->bg_color = c;
        d->bg_transparent = transparent;
        break;
    case DCOL_FG_ERROR:
        d->error_fg = c;
        break;
    case DCOL_BG_ERROR:
        d->error_bg = c;
        d->error_bg_transparent = transparent;
        break;
    case DCOL_FG_WARN:
        d->warn_fg = c;
        break;
    case DCOL_BG_WARN:
        d->warn_bg = c;
        d->warn_bg_transparent = transparent;
        break;
    case DCOL_FRAME:
        d->frame_color = c;
        d->frame_transparent = transparent;
        break;
    }
}

enum
{
    DTEXT_FONT,
    DTEXT_X,
    DTEXT_Y,
    DTEXT_ALIGN,
    DTEXT_MAXCHARS,
    DTEXT_PAD
};

// Displays have their own "text" handler: it adds "maxchars" and "pad" and takes no value, size or
// colour, which the shared text row would offer.
void attr_display_text(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiDisplay* d = object_of<tcGuiDisplay>(r, GUI_TYPE_DISPLAY);
    if (!d) return;
    switch (arg)
    {
    case DTEXT_FONT:
        d->set_font(m->get_font(v));
        break;
    case DTEXT_X:
        d->set_text_x(m->eval_expr(v));
        break;
    case DTEXT_Y:
        d->set_text_y(m->eval_expr(v));
        break;
    case DTEXT_ALIGN:
        d->alignment = tcBench::alignment_code(v);
        break;
    case DTEXT_MAXCHARS:
        // The low 8 bits are taken without a warning: 255 stays 255, 256 becomes 0 and 300 becomes
        // 44.
        d->max_chars = (u8)(m->eval_expr(v) & 0xFF); // kept in 8 bits
        break;
    case DTEXT_PAD:
        d->pad = flag(v);
        break;
    }
}

// --- combo "drop" and list box "item" ---

void attr_drop(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiCombo* c = object_of<tcGuiCombo>(r, GUI_TYPE_COMBO);
    if (!c) return;
    if (arg == 0)
    {
        int rows = m->eval_expr(v);
        // At least one row is kept: 0 and negative results are reported and become 1, while large
        // values pass unchanged.
        if (rows < 1)
        {
            m->print("WARNING: Drop-down rows %d on line %d of the skin file; 1 is used.", rows,
                     m->current_line());
            rows = 1;
        }
        c->rows = rows;
    }
    else
        c->set_list_font(m->get_font(v));
}

// "item" inside a list box only sets the list font. It is unrelated to the "item" of a radio
// group, which makes an object.
void attr_listbox_item(tcXmlData* r, const char* v, int)
{
    if (tcGuiListbox* l = object_of<tcGuiListbox>(r, GUI_TYPE_LISTBOX))
        l->set_list_font(skin_master(r)->get_font(v));
}

// --- radio item ---

enum
{
    RITEM_X,
    RITEM_Y,
    RITEM_VALUE,
    RITEM_COLOR,
    RITEM_FONT,
    RITEM_TX,
    RITEM_TY,
    RITEM_IMAGE
};

// Applies the attributes of one radio item. The item has no child elements, so its text, font and
// image are attributes here and not "text" or "bitmap" children.
void attr_radio_item(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiRadioItem* it = object_of<tcGuiRadioItem>(r, GUI_TYPE_RADIOITEM);
    if (!it) return;
    switch (arg)
    {
    case RITEM_X:
        it->offset_x = m->eval_expr(v);
        // Each coordinate has a flag beside it, so a written 0 can be told from a missing value.
        it->offset_x_given = true;
        break;
    case RITEM_Y:
        it->offset_y = m->eval_expr(v);
        it->offset_y_given = true;
        break;
    case RITEM_VALUE:
        it->set_text(v);
        break;
    case RITEM_COLOR:
        it->text_color = m->resolve_color(v);
        break;
    case RITEM_FONT:
        it->set_font(m->get_font(v));
        break;
    case RITEM_TX:
        // The text offsets are kept apart from the item's own offsets, each with its own flag.
        it->tx = m->eval_expr(v);
        it->tx_given = true;
        break;
    case RITEM_TY:
        it->ty = m->eval_expr(v);
        it->ty_given = true;
        break;
    case RITEM_IMAGE:
        if (tcGuiImage* img = m->image_ref(v)) it->set_bitmap(img);
        break;
    }
}

// --- tables ---

const tsXmlAttrRow k_inherit_attrs[] = {
    {"inherit", 0, attr_inherit},
    {nullptr, 0, nullptr},
};
// Used by knobs, knombos, their nav forms, combos and list boxes, the kinds that attr_type has a
// case for.
const tsXmlAttrRow k_inherit_type_attrs[] = {
    {"inherit", 0, attr_inherit},
    {"type", 0, attr_type},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_slider_attrs[] = {
    {"inherit", 0, attr_inherit},
    {"direction", 0, attr_slider_direction},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_frame_attrs[] = {
    {"inherit", 0, attr_inherit},
    {"color", FRAME_COLOR, attr_frame},
    {"fill", FRAME_FILL, attr_frame},
    {"radius", FRAME_RADIUS, attr_frame},
    {"border", FRAME_BORDER, attr_frame},
    {"vgrad", FRAME_VGRAD, attr_frame},
    {"hgrad", FRAME_HGRAD, attr_frame},
    {"image", FRAME_IMAGE, attr_frame},
    {nullptr, 0, nullptr},
};
// The knob's "bitmap" element uses these names in place of the shared "state" and "image".
const tsXmlAttrRow k_knob_bitmap_attrs[] = {
    {"kimage", BMP_KIMAGE, attr_named_bitmap},
    {"limage", BMP_LIMAGE, attr_named_bitmap},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_slider_bitmap_attrs[] = {
    {"rail", BMP_RAIL, attr_named_bitmap},
    {"thumb", BMP_THUMB, attr_named_bitmap},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_radio_bitmap_attrs[] = {
    {"item", BMP_ITEM, attr_named_bitmap},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_button_mode_attrs[] = {
    {"autorepeat", 0, attr_button_mode},
    {nullptr, 0, nullptr},
};
// The names in the file differ from the constants in places: "autoroll" is MODE_ANIMATE and
// "dlgregexp" is MODE_REGEXP.
const tsXmlAttrRow k_combo_mode_attrs[] = {
    {"type", MODE_TYPE, attr_combo_mode},
    {"reverse", MODE_REVERSE, attr_combo_mode},
    {"autoroll", MODE_ANIMATE, attr_combo_mode},
    {"editable", MODE_EDITABLE, attr_combo_mode},
    {"units", MODE_UNITS, attr_combo_mode},
    {"dlgregexp", MODE_REGEXP, attr_combo_mode},
    {"dclickable", MODE_DCLICKABLE, attr_combo_mode},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_listbox_mode_attrs[] = {
    {"type", MODE_TYPE, attr_listbox_mode},
    {"sclickable", MODE_SCLICKABLE, attr_listbox_mode},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_display_mode_attrs[] = {
    {"marquee", MODE_ANIMATE, attr_display_mode},       {"editable", MODE_EDITABLE, attr_display_mode},
    {"units", MODE_UNITS, attr_display_mode},           {"dlgregexp", MODE_REGEXP, attr_display_mode},
    {"dclickable", MODE_DCLICKABLE, attr_display_mode}, {nullptr, 0, nullptr},
};
// The numbers are indexes into the target array of attr_list_color; rows may be reordered, but
// each name must keep its number.
const tsXmlAttrRow k_list_color_attrs[] = {
    {"fg", 0, attr_list_color},        {"bg", 1, attr_list_color},
    {"fg_list", 2, attr_list_color},   {"bg_list", 3, attr_list_color},
    {"fg_select", 4, attr_list_color}, {"bg_select", 5, attr_list_color},
    {"fg_hilite", 6, attr_list_color}, {"bg_hilite", 7, attr_list_color},
    {"bg_rail", 8, attr_list_color},   {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_display_color_attrs[] = {
    {"fg", DCOL_FG, attr_display_color},
    {"bg", DCOL_BG, attr_display_color},
    {"fg_error", DCOL_FG_ERROR, attr_display_color},
    {"bg_error", DCOL_BG_ERROR, attr_display_color},
    {"fg_warn", DCOL_FG_WARN, attr_display_color},
    {"bg_warn", DCOL_BG_WARN, attr_display_color},
    {"frame", DCOL_FRAME, attr_display_color},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_display_text_attrs[] = {
    {"font", DTEXT_FONT, attr_display_text},
    {"x", DTEXT_X, attr_display_text},
    {"y", DTEXT_Y, attr_display_text},
    {"align", DTEXT_ALIGN, attr_display_text},
    {"maxchars", DTEXT_MAXCHARS, attr_display_text},
    {"pad", DTEXT_PAD, attr_display_text},
    {nullptr, 0, nullptr},
};
// attr_drop tests for 0, so "rows" must keep that number.
const tsXmlAttrRow k_drop_attrs[] = {
    {"rows", 0, attr_drop},
    {"font", 1, attr_drop},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_listbox_item_attrs[] = {
    {"font", 0, attr_listbox_item},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_radio_item_attrs[] = {
    {"x", RITEM_X, attr_radio_item},
    {"y", RITEM_Y, attr_radio_item},
    {"value", RITEM_VALUE, attr_radio_item},
    {"color", RITEM_COLOR, attr_radio_item},
    {"font", RITEM_FONT, attr_radio_item},
    {"tx", RITEM_TX, attr_radio_item},
    {"ty", RITEM_TY, attr_radio_item},
    {"image", RITEM_IMAGE, attr_radio_item},
    {nullptr, 0, nullptr},
};

// A child that only sets properties: inherit_context lets the level share its parent's object, so
// the handlers find it through skin_object.
#define PROP(el, attrs)                                                                                      \
    {                                                                                                        \
        el, attrs, tcXmlData::inherit_context                                                                \
    }
// Ends element tables only; attribute tables end with {nullptr, 0, nullptr}, as their middle field
// is a number.
#define END_ROW                                                                                              \
    {                                                                                                        \
        nullptr, nullptr, nullptr                                                                            \
    }

// Frames and labels are allowed in four tables, so their rows are defined once. They are copied by
// value and must therefore be defined before the tables that use them.
const tsXmlElemRow k_frame_row = {"frame", k_frame_attrs, start_frame};
const tsXmlElemRow k_label_row = {"label", k_inherit_attrs, start_label};

// Frames and labels can nest in each other to any depth; each level has its own anonymous
// container.
const tsXmlElemRow k_frame_children[] = {SKIN_ROW_POSITION, k_frame_row, k_label_row, END_ROW};
const tsXmlElemRow k_label_children[] = {SKIN_ROW_POSITION, SKIN_ROW_TEXT, SKIN_ROW_FOCUS,
                                         k_frame_row,       k_label_row,   END_ROW};
// The plain children plus "mode"; a nav button uses the plain table and so has no "autorepeat".
const tsXmlElemRow k_button_children[] = {SKIN_ROW_POSITION,
                                          SKIN_ROW_TEXT,
                                          SKIN_ROW_BITMAP,
                                          SKIN_ROW_FOCUS,
                                          PROP("mode", k_button_mode_attrs),
                                          END_ROW};
// Shared by nav buttons, lamps and check boxes. A row added here becomes valid in all three.
const tsXmlElemRow k_plain_children[] = {SKIN_ROW_POSITION, SKIN_ROW_TEXT, SKIN_ROW_BITMAP, SKIN_ROW_FOCUS,
                                         END_ROW};
const tsXmlElemRow k_combo_children[] = {SKIN_ROW_POSITION,
                                         SKIN_ROW_TEXT,
                                         SKIN_ROW_BITMAP,
                                         SKIN_ROW_FOCUS,
                                         PROP("color", k_list_color_attrs),
                                         PROP("drop", k_drop_attrs),
                                         PROP("mode", k_combo_mode_attrs),
                                         END_ROW};
const tsXmlElemRow k_listbox_children[] = {SKIN_ROW_POSITION,
                                           SKIN_ROW_TEXT,
                                           SKIN_ROW_BITMAP,
                                           SKIN_ROW_FOCUS,
                                           PROP("item", k_listbox_item_attrs),
                                           PROP("color", k_list_color_attrs),
                                           PROP("mode", k_listbox_mode_attrs),
                                           END_ROW};
// "text" here leads to the display's own attributes. There is no "bitmap" or "focus" child.
const tsXmlElemRow k_display_children[] = {SKIN_ROW_POSITION, PROP("text", k_display_text_attrs),
                                           PROP("color", k_display_color_attrs),
                                           PROP("mode", k_display_mode_attrs), END_ROW};
// One table for knobs, knombos and both nav forms, which works because attr_named_bitmap tells
// them apart by type_code.
const tsXmlElemRow k_knob_children[] = {SKIN_ROW_POSITION, SKIN_ROW_TEXT, PROP("bitmap", k_knob_bitmap_attrs),
                                        SKIN_ROW_FOCUS, END_ROW};
const tsXmlElemRow k_slider_children[] = {SKIN_ROW_POSITION, SKIN_ROW_TEXT,
                                          PROP("bitmap", k_slider_bitmap_attrs), SKIN_ROW_FOCUS, END_ROW};
// "item" has a real start handler and not inherit_context, since it makes an object with its own
// state. It is listed only here, so radio items cannot stand outside a group.
const tsXmlElemRow k_radiogroup_children[] = {SKIN_ROW_POSITION,
                                              SKIN_ROW_TEXT,
                                              PROP("bitmap", k_radio_bitmap_attrs),
                                              SKIN_ROW_FOCUS,
                                              {"item", k_radio_item_attrs, start_radio_item},
                                              k_frame_row,
                                              k_label_row,
                                              END_ROW};

// The elements this part allows directly inside "skin" and "container". The type of each object
// comes from the start handler, so several rows can share an attribute table.
const tsXmlElemRow k_controls_content[] = {
    k_frame_row,
    k_label_row,
    {"button", k_inherit_attrs, start_button},
    {"navbutton", k_inherit_attrs, start_navbutton},
    {"combo", k_inherit_type_attrs, start_combo},
    {"listbox", k_inherit_type_attrs, start_listbox},
    {"lamp", k_inherit_attrs, start_lamp},
    {"checkbox", k_inherit_attrs, start_checkbox},
    {"display", k_inherit_attrs, start_display},
    {"knob", k_inherit_type_attrs, start_knob},
    {"knombo", k_inherit_type_attrs, start_knombo},
    {"navknob", k_inherit_type_attrs, start_navknob},
    {"navknombo", k_inherit_type_attrs, start_navknombo},
    {"slider", k_slider_attrs, start_slider},
    {"radiogroup", k_inherit_attrs, start_radiogroup},
    END_ROW,
};

// Every state that a start handler of this part enters needs a row here. Kinds that open a
// container also need an end handler to close it; the radio group has its own because it must
// clear the current group as well.
const tsXmlStateRow k_controls_states[] = {
    {SKIN_STATE_LABEL, k_label_children, skin_end_label},
    {SKIN_STATE_FRAME, k_frame_children, skin_end_frame},
    {SKIN_STATE_BUTTON, k_button_children, nullptr},
    {SKIN_STATE_NAVBUTTON, k_plain_children, nullptr},
    {SKIN_STATE_COMBO, k_combo_children, nullptr},
    {SKIN_STATE_LISTBOX, k_listbox_children, nullptr},
    {SKIN_STATE_LAMP, k_plain_children, nullptr},
    {SKIN_STATE_CHECKBOX, k_plain_children, nullptr},
    {SKIN_STATE_DISPLAY, k_display_children, nullptr},
    {SKIN_STATE_KNOB, k_knob_children, nullptr},
    {SKIN_STATE_KNOMBO, k_knob_children, nullptr},
    {SKIN_STATE_NAVKNOB, k_knob_children, nullptr},
    {SKIN_STATE_NAVKNOMBO, k_knob_children, nullptr},
    {SKIN_STATE_SLIDER, k_slider_children, nullptr},
    {SKIN_STATE_RADIOGROUP, k_radiogroup_children, end_radiogroup},
    {SKIN_STATE_RADIOITEM, nullptr, nullptr},
    {-1, nullptr, nullptr},
};
} // namespace

tsSkinSchemaPart skin_schema_controls()
{
    // Both tables are static, so the pointers stay valid; tsSkinSchema copies the rows into its
    // own vectors.
    return {k_controls_content, k_controls_states};
}
