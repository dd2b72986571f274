/*
 * Fills a tcBenchMaster from the elements and attributes of a skin file, using tables that pair
 * each name with a handler. A start handler finds or makes the target and stores a state and a
 * pointer to it in the reader's current level. The attribute handlers cast that pointer back
 * without a check, so the state, the stored type and the attribute table of an element have to
 * agree. Property elements have no target of their own and act on the enclosing object through
 * skin_object. The rows here are joined with those of the controls and graphs parts on the first
 * skin_schema call.
 */
#include "skin/tc_skin_schema.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"

#include <cstring>
#include <vector>

// A plain downcast with no test at run time; the handlers may only be put in tables that a
// tcBenchMaster reads.
tcBenchMaster* skin_master(tcXmlData* reader)
{
    return static_cast<tcBenchMaster*>(reader);
}

// Decides whether a level's context may be cast to tcGuiObject*. The ids 10 to 24, 26, 27, 30 to
// 32 and 64 upwards pass; 25, the record states 28 and 29 and the tab list 33 do not. A new object
// state must fall inside one of these ranges, or its handlers get null from skin_object.
bool skin_state_holds_object(int state)
{
    return (state >= SKIN_STATE_LABEL && state <= SKIN_STATE_METER) || state == SKIN_STATE_KPGRAPH ||
           state == SKIN_STATE_DYNGRAPH || (state >= SKIN_STATE_NAVBUTTON && state <= SKIN_STATE_NAVKNOMBO) ||
           state >= SKIN_STATE_FIRST_FREE;
}

// The state tells what type the untyped context pointer has, so it is checked before the cast.
tcGuiObject* skin_object(tcXmlData* reader)
{
    const tsXmlLevel& cur = reader->current_level();
    int state = cur.state;
    // A property level is judged by its parent's state. For "position" inside "button" the level
    // says 2 and the parent 13, so the context counts as an object; for "object" inside "tablist"
    // the parent says 33 and the result is null.
    if (state == SKIN_STATE_PROPERTY && reader->depth > 0) state = reader->parent_level().state;
    return skin_state_holds_object(state) ? static_cast<tcGuiObject*>(cur.context) : nullptr;
}

// Names and values alternate in the list: attrs[0] is a name and attrs[1] its value. The first
// match wins, and a null list gives null like a missing name.
const char* skin_attr(const char** attrs, const char* name)
{
    if (!attrs) return nullptr;
    // Both halves of a pair must be present, so a name without a value ends the search.
    for (int i = 0; attrs[i] && attrs[i + 1]; i += 2)
        if (strcmp(attrs[i], name) == 0) return attrs[i + 1];
    return nullptr;
}

// Undoes the push of start_container, so names that follow are built on the outer container's path
// again.
void skin_end_container(tcXmlData* reader)
{
    skin_master(reader)->close_container();
}

// A frame opens an anonymous container for its children, so its state row needs this handler and
// not skin_end_container, which would close the container without linking the frame to its parent.
void skin_end_frame(tcXmlData* reader)
{
    skin_master(reader)->end_frame();
}

// The counterpart of skin_end_frame for labels, which open an anonymous container in the same way.
void skin_end_label(tcXmlData* reader)
{
    skin_master(reader)->end_label();
}

namespace
{
// The context is untyped, so T must be exactly the pointer type the start handler stored. Use it
// only in handlers whose attribute table belongs to that one element; handlers shared between
// object kinds go through skin_object.
template <typename T> T* level_context(tcXmlData* r)
{
    return static_cast<T*>(r->current_level().context);
}

// --- document, skin and containers ---

void start_skin(tcXmlData* r, const char*, const char**)
{
    r->current_level().state = SKIN_STATE_SKIN;
}

// Opens a named container. Only the state of the level is set: the container itself lives on the
// master's stack, and skin_object returns null for this state, so the context is not read as an
// object.
void start_container(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tsSkinContainer* c = new tsSkinContainer;
    // Taken before the push below, while the stack still describes the enclosing containers.
    const tcString path = m->container_path();
    c->name = m->object_name(attrs);
    // The segment is what the full name adds to the enclosing path: with a path of 5 characters
    // and a name of 9, it is the last 4.
    c->segment = c->name.mid(path.len, c->name.len - path.len);
    // The stack takes the pointer made above; skin_end_container closes it when the element ends.
    m->container_stack.append(c);
    r->current_level().state = SKIN_STATE_CONTAINER;
}

// --- resources ---

void start_color(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcBenchMaster::tsColorEntry* e = m->color_entry(m->object_name(attrs));
    // Without an entry the whole element is skipped, so attr_color_rgb can rely on a non-null
    // context. The other resource handlers below keep the same rule.
    if (!e) return r->skip_element();
    r->current_level() = {SKIN_STATE_COLOR, e};
}

// Serves both "rgb" and "rgba"; the row's number is ignored because resolve_color gets the text as
// written.
void attr_color_rgb(tcXmlData* r, const char* v, int)
{
    level_context<tcBenchMaster::tsColorEntry>(r)->color = skin_master(r)->resolve_color(v);
}

void start_gradient(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcBenchMaster::tsGradientEntry* e = m->gradient_entry(m->object_name(attrs));
    if (!e) return r->skip_element();
    r->current_level() = {SKIN_STATE_GRADIENT, e};
}

// The stops are resolved while reading, so the entry holds the result and not the text.
void attr_gradient_stops(tcXmlData* r, const char* v, int)
{
    level_context<tcBenchMaster::tsGradientEntry>(r)->stops = skin_master(r)->resolve_gradient(v);
}

void start_offset(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcBenchMaster::tsOffsetEntry* e = m->offset_entry(m->object_name(attrs));
    if (!e) return r->skip_element();
    r->current_level() = {SKIN_STATE_OFFSET, e};
}

// Uses eval_expr_plain, unlike the region and position handlers, which use eval_expr.
void attr_offset_value(tcXmlData* r, const char* v, int)
{
    level_context<tcBenchMaster::tsOffsetEntry>(r)->value = skin_master(r)->eval_expr_plain(v);
}

void start_region(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcBenchMaster::tsRegionEntry* e = m->region_entry(m->object_name(attrs));
    if (!e) return r->skip_element();
    r->current_level() = {SKIN_STATE_REGION, e};
}

// The row's number picks the field: "w" carries 2 and so writes e->w. The order of the array and
// the numbers in k_region_attrs must change together.
void attr_region(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster::tsRegionEntry* e = level_context<tcBenchMaster::tsRegionEntry>(r);
    const int n = skin_master(r)->eval_expr(v);
    int* fields[] = {&e->x, &e->y, &e->w, &e->h};
    *fields[arg] = n;
}

void start_font(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    tcBenchMaster::tsFontEntry* e = m->font_entry(m->object_name(attrs));
    if (!e) return r->skip_element();
    // The context is the entry's font and not the entry, because attr_font casts it to tcGuiFont.
    r->current_level() = {SKIN_STATE_FONT, e->font};
}

enum
{
    FONT_FACE,
    FONT_SIZE,
    FONT_BOLD,
    FONT_ITALIC,
    FONT_ANGLE,
    FONT_SPACE
};

// One handler for the whole "font" element. The value is parsed as an integer up front for every
// attribute; "face" uses the text and leaves the number alone.
void attr_font(tcXmlData* r, const char* v, int arg)
{
    tcGuiFont* f = level_context<tcGuiFont>(r);
    const int n = tcBenchMaster::parse_int(v);
    switch (arg)
    {
    case FONT_FACE:
        f->set_face(v);
        break;
    case FONT_SIZE:
        f->set_size(n);
        break;
    case FONT_BOLD:
        f->set_bold(n != 0);
        break;
    case FONT_ITALIC:
        f->set_italic(n != 0);
        break;
    case FONT_ANGLE:
        f->angle = n;
        break;
    case FONT_SPACE:
        // Line spacing divides heights into rows elsewhere.
        if (n < 1)
        {
            tcBenchMaster* m = skin_master(r);
            // Copied into a tcString so that the print gets a C string for its %s.
            const tcString fname(f->name);
            m->print("WARNING: Font \"%s\" on line %d of the skin file has a line spacing of %d; 1 is used.",
                     fname.buf, m->current_line(), n);
            // The value must stay at least 1 because it is used as a divisor: both 0 and -3 are
            // reported and become 1.
            f->space = 1;
        }
        else
            f->space = n;
        break;
    }
}

// --- images ---

tcGuiObject* make_image(const char* name, tcBench* bench, int serial)
{
    // Passed to begin_object as the maker, so that an image can be built there without
    // begin_object knowing the class.
    return new tcGuiImage(name, bench, serial);
}

void start_image(tcXmlData* r, const char* element, const char** attrs)
{
    skin_master(r)->begin_object(element, attrs, SKIN_STATE_IMAGE, GUI_TYPE_IMAGE, make_image);
}

enum
{
    IMAGE_FILE,
    IMAGE_SECTIONS,
    IMAGE_TRANS,
    IMAGE_DIRECTION
};

// The cast to tcGuiImage needs no type check because only "image" uses this table, and start_image
// gives its level the image type.
void attr_image(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiImage* img = static_cast<tcGuiImage*>(skin_object(r));
    if (!img) return;
    switch (arg)
    {
    case IMAGE_FILE:
        // The file name is passed on together with the skin folder.
        img->set_file(m->skin_folder(), v);
        break;
    case IMAGE_SECTIONS:
    {
        const int n = m->eval_expr(v);
        // A count below 1 is replaced by 1 with a warning, so code that divides by the number of
        // sections never gets 0 from here.
        if (n < 1)
        {
            m->print("WARNING: Image \"%s\" on line %d of the skin file has %d sections; 1 is used.",
                     img->name.buf, m->current_line(), n);
            img->sections = 1;
        }
        else
            img->sections = n;
        break;
    }
    case IMAGE_TRANS:
        img->trans_color = m->resolve_color(v);
        // Naming the colour is also what switches transparency on; there is no separate attribute
        // for it.
        img->transparent = true;
        break;
    case IMAGE_DIRECTION:
        // Any other word leaves the direction as it was.
        if (strcmp(v, "vert") == 0)
            img->vertical = true;
        else if (strcmp(v, "horz") == 0)
            img->vertical = false;
        break;
    }
}

// --- shared property elements ---

void attr_position(tcXmlData* r, const char* v, int arg)
{
    tcGuiObject* o = skin_object(r);
    if (!o) return;
    const int n = skin_master(r)->eval_expr(v);
    switch (arg)
    {
    case 0:
        o->set_x(n);
        break;
    case 1:
        o->set_y(n);
        break;
    case 2:
        o->set_w(n);
        break;
    case 3:
        o->set_h(n);
        break;
    }
}

enum
{
    TEXT_VALUE,
    TEXT_X,
    TEXT_Y,
    TEXT_W,
    TEXT_H,
    TEXT_COLOR,
    TEXT_FONT,
    TEXT_ALIGN,
    TEXT_DIP
};

// Handles the shared "text" element. Coordinates may be expressions, while "dip" is a plain
// integer where any non-zero value means on.
void attr_text(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiObject* o = skin_object(r);
    if (!o) return;
    switch (arg)
    {
    case TEXT_VALUE:
        o->set_text(v);
        break;
    case TEXT_X:
        o->set_text_x(m->eval_expr(v));
        break;
    case TEXT_Y:
        o->set_text_y(m->eval_expr(v));
        break;
    case TEXT_W:
        o->set_text_w(m->eval_expr(v));
        break;
    case TEXT_H:
        o->set_text_h(m->eval_expr(v));
        break;
    case TEXT_COLOR:
        o->text_color = m->resolve_color(v);
        break;
    case TEXT_FONT:
        o->set_font(m->get_font(v));
        break;
    case TEXT_ALIGN:
        o->alignment = tcBench::alignment_code(v);
        break;
    case TEXT_DIP:
        o->dip = tcBenchMaster::parse_int(v) != 0;
        break;
    }
}

enum
{
    FOCUS_X,
    FOCUS_Y,
    FOCUS_W,
    FOCUS_H,
    FOCUS_IMAGE,
    FOCUS_COLOR,
    FOCUS_LINEW,
    FOCUS_RADIUS
};

// Collects the focus settings of an object. Only an image or a colour marks the focus as defined;
// a position, line width or radius alone is stored but does not.
void attr_focus(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiObject* o = skin_object(r);
    if (!o) return;
    switch (arg)
    {
    case FOCUS_X:
        o->focus.x = m->eval_expr(v);
        break;
    case FOCUS_Y:
        o->focus.y = m->eval_expr(v);
        break;
    case FOCUS_W:
        o->focus.w = m->eval_expr(v);
        // The flag tells a written width of 0 from no width at all; the height has one too.
        o->focus.w_given = true;
        break;
    case FOCUS_H:
        o->focus.h = m->eval_expr(v);
        o->focus.h_given = true;
        break;
    case FOCUS_IMAGE:
        // A reference that gives no image leaves both the old image and the defined flag
        // untouched.
        if (tcGuiImage* img = m->image_ref(v))
        {
            o->focus.image = img;
            o->focus.defined = true;
        }
        break;
    case FOCUS_COLOR:
        o->focus.color = m->resolve_color(v);
        o->focus.defined = true;
        break;
    case FOCUS_LINEW:
    {
        const int n = m->eval_expr(v);
        if (n < 0)
            m->print("WARNING: Focus line width %d on line %d of the skin file; 0 is used.", n,
                     m->current_line());
        // Zero is allowed here, so only negative widths change: -2 becomes 0 and 3 stays 3.
        o->focus.linew = n < 0 ? 0 : n;
        break;
    }
    case FOCUS_RADIUS:
        o->focus.radius = m->eval_expr(v);
        break;
    }
}

// Number 0 is "state", anything else "image"; an image reference that gives null keeps the present
// bitmap.
void attr_bitmap(tcXmlData* r, const char* v, int arg)
{
    tcBenchMaster* m = skin_master(r);
    tcGuiObject* o = skin_object(r);
    if (!o) return;
    if (arg == 0)
        o->set_bitmap_state(tcBenchMaster::parse_int(v));
    else if (tcGuiImage* img = m->image_ref(v))
        o->set_bitmap(img);
}

// --- records ---

void start_setting(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    // The record goes into the level without a null test and attr_setting writes through it, so
    // setting_for has to return one.
    r->current_level() = {SKIN_STATE_SETTING, m->setting_for(m->object_name(attrs))};
}

void attr_setting(tcXmlData* r, const char* v, int arg)
{
    tsSkinSetting* s = level_context<tsSkinSetting>(r);
    // Values are kept as text. The array follows the numbers in k_setting_attrs: "default" is 4
    // and lands in dflt, "step" is 5.
    tcString* fields[] = {&s->id, &s->str, &s->min, &s->max, &s->dflt, &s->step, &s->fmt, &s->type};
    *fields[arg] = v;
}

void start_control(tcXmlData* r, const char* element, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    // The element name selects the map. Everything except "control_knob" and "control_cbox" falls
    // to the combo map, so a new control element needs its own branch here.
    tcSkinControlMap* map = strcmp(element, "control_knob") == 0   ? &m->knob_control_map
                            : strcmp(element, "control_cbox") == 0 ? &m->cbox_control_map
                                                                   : &m->combo_control_map;
    r->current_level() = {SKIN_STATE_CONTROL, m->control_for(*map, m->object_name(attrs))};
}

enum
{
    CONTROL_ID,
    CONTROL_DISPLAY_ID,
    CONTROL_SETTING,
    CONTROL_UNITS,
    CONTROL_TYPE,
    CONTROL_PAGE
};

void attr_control(tcXmlData* r, const char* v, int arg)
{
    tsSkinControl* c = level_context<tsSkinControl>(r);
    // Must stay in the order of the CONTROL_ values, which serve as indexes: CONTROL_UNITS is 3
    // and selects units.
    tcString* fields[] = {&c->id, &c->display_id, &c->setting, &c->units, &c->type, &c->page};
    *fields[arg] = v;
}

void start_tablist(tcXmlData* r, const char*, const char** attrs)
{
    tcBenchMaster* m = skin_master(r);
    r->current_level() = {SKIN_STATE_TABLIST, m->tab_list_for(m->object_name(attrs))};
}

void attr_tab_object(tcXmlData* r, const char* v, int)
{
    // "object" takes the tab list of its parent as its context.
    if (r->parent_level().state != SKIN_STATE_TABLIST) return;
    // Each "object" adds one entry, in file order; repeated names are not filtered out.
    level_context<tsSkinTabList>(r)->entries.append(tcString(v));
}

// --- tables ---

const tsXmlAttrRow k_color_attrs[] = {
    {"rgb", 0, attr_color_rgb},
    {"rgba", 1, attr_color_rgb},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_gradient_attrs[] = {
    {"stops", 0, attr_gradient_stops},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_offset_attrs[] = {
    {"value", 0, attr_offset_value},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_region_attrs[] = {
    {"x", 0, attr_region}, {"y", 1, attr_region}, {"w", 2, attr_region},
    {"h", 3, attr_region}, {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_font_attrs[] = {
    {"face", FONT_FACE, attr_font},
    {"size", FONT_SIZE, attr_font},
    {"bold", FONT_BOLD, attr_font},
    {"italic", FONT_ITALIC, attr_font},
    {"angle", FONT_ANGLE, attr_font},
    {"space", FONT_SPACE, attr_font},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_image_attrs[] = {
    {"file", IMAGE_FILE, attr_image},
    {"sections", IMAGE_SECTIONS, attr_image},
    {"trans", IMAGE_TRANS, attr_image},
    {"direction", IMAGE_DIRECTION, attr_image},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_setting_attrs[] = {
    {"id", 0, attr_setting},  {"str", 1, attr_setting},     {"min", 2, attr_setting},
    {"max", 3, attr_setting}, {"default", 4, attr_setting}, {"step", 5, attr_setting},
    {"fmt", 6, attr_setting}, {"type", 7, attr_setting},    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_control_attrs[] = {
    {"id", CONTROL_ID, attr_control},
    {"display_id", CONTROL_DISPLAY_ID, attr_control},
    {"setting", CONTROL_SETTING, attr_control},
    {"units", CONTROL_UNITS, attr_control},
    {"type", CONTROL_TYPE, attr_control},
    {"page", CONTROL_PAGE, attr_control},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow k_tab_object_attrs[] = {
    {"ref", 0, attr_tab_object},
    {nullptr, 0, nullptr},
};

const tsXmlElemRow k_document_children[] = {
    {"skin", nullptr, start_skin},
    {nullptr, nullptr, nullptr},
};
// An image takes no "text", "focus" or "bitmap" child, only a position.
const tsXmlElemRow k_image_children[] = {
    SKIN_ROW_POSITION,
    {nullptr, nullptr, nullptr},
};
const tsXmlElemRow k_tablist_children[] = {
    {"object", k_tab_object_attrs, tcXmlData::inherit_context},
    {nullptr, nullptr, nullptr},
};

// Elements of this file allowed inside "skin" and "container".
const tsXmlElemRow k_own_content[] = {
    {"container", nullptr, start_container},
    {"color", k_color_attrs, start_color},
    {"gradient", k_gradient_attrs, start_gradient},
    {"offset", k_offset_attrs, start_offset},
    {"region", k_region_attrs, start_region},
    {"font", k_font_attrs, start_font},
    {"image", k_image_attrs, start_image},
    {"setting", k_setting_attrs, start_setting},
    {"control_knob", k_control_attrs, start_control},
    {"control_cbox", k_control_attrs, start_control},
    {"control_combo", k_control_attrs, start_control},
    {"tablist", nullptr, start_tablist},
    {nullptr, nullptr, nullptr},
};

// Copies rows up to the one with a null name and leaves that one out, so several tables can be
// joined and ended once. A null table adds nothing.
void append_elems(std::vector<tsXmlElemRow>& out, const tsXmlElemRow* rows)
{
    for (; rows && rows->name; rows++)
        out.push_back(*rows);
}

// Works like append_elems, but the end mark is the state -1, since 0 is a real state.
void append_states(std::vector<tsXmlStateRow>& out, const tsXmlStateRow* rows)
{
    for (; rows && rows->state != -1; rows++)
        out.push_back(*rows);
}

// Owns the joined tables. The state rows point into the content vector, so the object is built in
// place and must not be copied.
struct tsSkinSchema
{
    // Used by both "skin" and "container", which is why containers can nest and accept the same
    // elements as the top level.
    std::vector<tsXmlElemRow> content;
    std::vector<tsXmlStateRow> states;

    tsSkinSchema()
    {
        const tsSkinSchemaPart controls = skin_schema_controls();
        const tsSkinSchemaPart graphs = skin_schema_graphs();
        append_elems(content, k_own_content);
        append_elems(content, controls.content);
        append_elems(content, graphs.content);
        // Ends the list and must be the last push: the rows below keep content.data(), and a later
        // push could move the storage and leave them dangling.
        content.push_back({nullptr, nullptr, nullptr});

        states.push_back({SKIN_STATE_DOCUMENT, k_document_children, nullptr});
        // Property elements have no children and need no end handler, so one state serves them
        // all.
        states.push_back({SKIN_STATE_PROPERTY, nullptr, nullptr});
        states.push_back({SKIN_STATE_SKIN, content.data(), nullptr});
        states.push_back({SKIN_STATE_CONTAINER, content.data(), skin_end_container});
        states.push_back({SKIN_STATE_COLOR, nullptr, nullptr});
        states.push_back({SKIN_STATE_GRADIENT, nullptr, nullptr});
        states.push_back({SKIN_STATE_OFFSET, nullptr, nullptr});
        states.push_back({SKIN_STATE_REGION, nullptr, nullptr});
        states.push_back({SKIN_STATE_FONT, nullptr, nullptr});
        states.push_back({SKIN_STATE_IMAGE, k_image_children, nullptr});
        states.push_back({SKIN_STATE_SETTING, nullptr, nullptr});
        states.push_back({SKIN_STATE_CONTROL, nullptr, nullptr});
        states.push_back({SKIN_STATE_TABLIST, k_tablist_children, nullptr});
        append_states(states, controls.states);
        append_states(states, graphs.states);
        // The reader gets only a pointer without a length, so this row marks the end.
        states.push_back({-1, nullptr, nullptr});
    }
};
} // namespace

// These shared tables stand outside the unnamed namespace because the other parts use them. The
// extern declarations in the header give them external linkage, which const arrays would otherwise
// lack.
const tsXmlAttrRow g_skin_position_attrs[] = {
    {"x", 0, attr_position}, {"y", 1, attr_position}, {"w", 2, attr_position},
    {"h", 3, attr_position}, {nullptr, 0, nullptr},
};
const tsXmlAttrRow g_skin_text_attrs[] = {
    {"value", TEXT_VALUE, attr_text}, {"x", TEXT_X, attr_text},
    {"y", TEXT_Y, attr_text},         {"w", TEXT_W, attr_text},
    {"h", TEXT_H, attr_text},         {"color", TEXT_COLOR, attr_text},
    {"font", TEXT_FONT, attr_text},   {"align", TEXT_ALIGN, attr_text},
    {"dip", TEXT_DIP, attr_text},     {nullptr, 0, nullptr},
};
const tsXmlAttrRow g_skin_focus_attrs[] = {
    {"x", FOCUS_X, attr_focus},
    {"y", FOCUS_Y, attr_focus},
    {"w", FOCUS_W, attr_focus},
    {"h", FOCUS_H, attr_focus},
    {"image", FOCUS_IMAGE, attr_focus},
    {"color", FOCUS_COLOR, attr_focus},
    {"linew", FOCUS_LINEW, attr_focus},
    {"radius", FOCUS_RADIUS, attr_focus},
    {nullptr, 0, nullptr},
};
const tsXmlAttrRow g_skin_bitmap_attrs[] = {
    {"state", 0, attr_bitmap},
    {"image", 1, attr_bitmap},
    {nullptr, 0, nullptr},
};

const tsXmlStateRow* skin_schema()
{
    // Built on the first call and kept until the program ends, so the returned pointer can be held
    // by every reader.
    static const tsSkinSchema schema;
    return schema.states.data();
}
