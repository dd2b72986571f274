// Schema rows of the skin's meters and graphs.
#include "skin/tc_skin_schema.h"

#include "skin/tc_bench_master.h"
#include "skin/tc_gui_dyn_graph.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_meter.h"

namespace
{
// The three make functions share one signature so that the start handlers below can pass them to
// begin_object as plain function pointers, each next to the matching state and type code.
tcGuiObject* make_meter(const char* name, tcBench* bench, int serial)
{
    return new tcGuiMeter(name, bench, serial);
}

tcGuiObject* make_kp_graph(const char* name, tcBench* bench, int serial)
{
    return new tcGuiKpGraph(name, bench, serial);
}

tcGuiObject* make_dyn_graph(const char* name, tcBench* bench, int serial)
{
    return new tcGuiDynGraph(name, bench, serial);
}

// Checks the type code before the cast, because static_cast does no check at run time. Gives null
// when there is no object or it is of another type, and the handlers then ignore the attribute.
tcGuiMeter* meter_of(tcXmlData* r)
{
    tcGuiObject* o = skin_object(r);
    return o && o->type_code == GUI_TYPE_METER ? static_cast<tcGuiMeter*>(o) : nullptr;
}

// Accepts both graph kinds and returns their common base. A handler that touches a member of one
// kind only has to test type_code again before it casts further, as graph_color does.
tcGuiGraph* graph_of(tcXmlData* r)
{
    tcGuiObject* o = skin_object(r);
    if (!o || (o->type_code != GUI_TYPE_KPGRAPH && o->type_code != GUI_TYPE_DYNGRAPH)) return nullptr;
    return static_cast<tcGuiGraph*>(o);
}

// Any nonzero integer counts as on, so a value parsed as 2 or -1 switches the flag on just like 1.
bool is_on(const char* value)
{
    return tcBenchMaster::parse_int(value) != 0;
}

// --- meter ---

void start_meter(tcXmlData* r, const char* name, const char** attrs)
{
    skin_master(r)->begin_object(name, attrs, SKIN_STATE_METER, GUI_TYPE_METER, make_meter);
}

void meter_inherit(tcXmlData* r, const char* value, int)
{
    if (tcGuiMeter* m = meter_of(r)) m->inherit_meter(skin_master(r)->inherit_source(value));
}

enum
{
    METER_TEXT_X,
    METER_TEXT_Y,
    METER_TEXT_COLOR
};

void meter_text(tcXmlData* r, const char* value, int arg)
{
    tcGuiMeter* m = meter_of(r);
    if (!m) return;
    // The color is handled before eval_expr because its text goes through resolve_color instead.
    // Returning here also leaves scale_placed as it was.
    if (arg == METER_TEXT_COLOR)
    {
        m->text_color = skin_master(r)->resolve_color(value);
        return;
    }
    int v = skin_master(r)->eval_expr(value);
    if (arg == METER_TEXT_X)
        m->set_text_x(v);
    else
        m->set_text_y(v);
    // Either coordinate alone is enough to set the flag; the color never does.
    m->scale_placed = true;
}

enum
{
    METER_BITMAP_BG,
    METER_BITMAP_BAR,
    METER_BITMAP_OVR
};

void meter_bitmap(tcXmlData* r, const char* value, int arg)
{
    tcGuiMeter* m = meter_of(r);
    if (!m) return;
    tcGuiImage* image = skin_master(r)->image_ref(value);
    if (arg == METER_BITMAP_BG)
        m->bg_image = image;
    else if (arg == METER_BITMAP_BAR)
        m->bar_image = image;
    else
        m->over_image = image;
}

enum
{
    METER_TYPE_STYLE,
    METER_TYPE_CLIP,
    METER_TYPE_CHANNELS,
    METER_TYPE_VERTICAL,
    METER_TYPE_TICKS
};

void meter_type(tcXmlData* r, const char* value, int arg)
{
    tcGuiMeter* m = meter_of(r);
    if (!m) return;
    switch (arg)
    {
    case METER_TYPE_STYLE:
        m->set_style(value);
        break;
    case METER_TYPE_CLIP:
        m->clip = is_on(value);
        break;
    case METER_TYPE_CHANNELS:
    {
        int n = tcBenchMaster::parse_int(value);
        if (n > tcGuiMeter::max_chans)
            skin_master(r)->print(
                "ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()");
        // A negative count has to become 0 before the cast below: -1 converted to a 32-bit
        // unsigned would ask for 4294967295 channels.
        if (n < 0)
        {
            skin_master(r)->print("WARNING: Negative meter channels, the meter shows none.");
            n = 0;
        }
        m->set_chans(static_cast<unsigned>(n));
        break;
    }
    case METER_TYPE_VERTICAL:
        m->vertical = is_on(value);
        break;
    // METER_TYPE_TICKS is the one remaining argument in the table, so it has no case of its own.
    default:
        m->ticks = is_on(value);
        break;
    }
}

// "barpos" collects its attributes in a record that its end hands to the meter. A record has
// no children, so one record serves every element in turn.
struct tsBarPos
{
    int ch, x, y, ovrx, ovry;
};
// Static storage keeps the record's address valid from start_barpos through the attribute calls to
// end_barpos.
tsBarPos s_barpos;

void start_barpos(tcXmlData* r, const char*, const char**)
{
    // Clears what the previous element left behind. An element without "ch" therefore hands -1 to
    // set_bar_pos, and an omitted coordinate hands over 0.
    s_barpos = {-1, 0, 0, 0, 0};
    // The level's context is now the record and not the meter, so the barpos handlers read it
    // directly instead of calling meter_of.
    r->current_level() = {SKIN_STATE_BARPOS, &s_barpos};
}

void barpos_attr(tcXmlData* r, const char* value, int arg)
{
    tsBarPos* rec = static_cast<tsBarPos*>(r->current_level().context);
    if (!rec) return;
    int v = skin_master(r)->eval_expr(value);
    // The order must match the argument numbers in k_barpos_attrs, since arg is used as the index
    // unchecked: "ovrx" carries 3 and so lands in rec->ovrx.
    int* field[] = {&rec->ch, &rec->x, &rec->y, &rec->ovrx, &rec->ovry};
    *field[arg] = v;
}

void end_barpos(tcXmlData* r)
{
    tsBarPos* rec = static_cast<tsBarPos*>(r->current_level().context);
    tcGuiObject* o = static_cast<tcGuiObject*>(r->parent_level().context);
    // The parent's state is tested before type_code is read, because the context is an untyped
    // pointer and the cast to tcGuiObject is only meaningful if the parent level really is a
    // meter.
    if (!rec || !o || r->parent_level().state != SKIN_STATE_METER || o->type_code != GUI_TYPE_METER) return;
    static_cast<tcGuiMeter*>(o)->set_bar_pos(rec->ch, rec->x, rec->y, rec->ovrx, rec->ovry);
}

// --- graphs ---

void start_kp_graph(tcXmlData* r, const char* name, const char** attrs)
{
    skin_master(r)->begin_object(name, attrs, SKIN_STATE_KPGRAPH, GUI_TYPE_KPGRAPH, make_kp_graph);
}

void start_dyn_graph(tcXmlData* r, const char* name, const char** attrs)
{
    skin_master(r)->begin_object(name, attrs, SKIN_STATE_DYNGRAPH, GUI_TYPE_DYNGRAPH, make_dyn_graph);
}

void graph_radius(tcXmlData* r, const char* value, int)
{
    if (tcGuiGraph* g = graph_of(r)) g->radius = tcBenchMaster::parse_int(value);
}

// GRAPH_CURVE_1 must stay last, because the values after it are taken by the further curves: it is
// 6 here, so "curve_5" uses 10.
enum
{
    GRAPH_PLOT_BG,
    GRAPH_GUTTER_FG,
    GRAPH_GUTTER_BG,
    GRAPH_AXIS_MAJOR,
    GRAPH_AXIS_MINOR,
    GRAPH_AUDIO,
    GRAPH_CURVE_1,
};

void graph_color(tcXmlData* r, const char* value, int arg)
{
    tcGuiGraph* g = graph_of(r);
    if (!g) return;
    QColor c = skin_master(r)->resolve_color(value);
    switch (arg)
    {
    case GRAPH_PLOT_BG:
        g->plot_bg = c;
        break;
    case GRAPH_GUTTER_FG:
        g->gutter_fg = c;
        break;
    case GRAPH_GUTTER_BG:
        g->gutter_bg = c;
        break;
    case GRAPH_AXIS_MAJOR:
        g->axis_major = c;
        break;
    case GRAPH_AXIS_MINOR:
        g->axis_minor = c;
        break;
    case GRAPH_AUDIO:
        // The audio color exists only in the key graph class, so the base pointer is cast down
        // only after its type code matches.
        if (g->type_code == GUI_TYPE_KPGRAPH) static_cast<tcGuiKpGraph*>(g)->audio_color = c;
        break;
    default:
        // The offset from GRAPH_CURVE_1 is the array index, so "curve_4" writes curve_colors[3].
        // The range test keeps an argument without a matching slot from writing past the array.
        if (g->type_code == GUI_TYPE_DYNGRAPH && arg >= GRAPH_CURVE_1 &&
            arg < GRAPH_CURVE_1 + tcGuiDynGraph::CURVES)
            static_cast<tcGuiDynGraph*>(g)->curve_colors[arg - GRAPH_CURVE_1] = c;
        break;
    }
    // Set after every color, even when the switch stored nothing, so that cached drawing is not
    // kept with old colors.
    g->cache_dirty = true;
}

// --- tables ---

const tsXmlAttrRow k_meter_attrs[] = {
    {"inherit", 0, meter_inherit},
    {nullptr, 0, nullptr},
};

// The middle column is the argument that the handler receives, which lets one function serve
// several attributes. The null row marks the end of the table.
const tsXmlAttrRow k_meter_text_attrs[] = {
    {"x", METER_TEXT_X, meter_text},
    {"y", METER_TEXT_Y, meter_text},
    {"color", METER_TEXT_COLOR, meter_text},
    {nullptr, 0, nullptr},
};

const tsXmlAttrRow k_meter_bitmap_attrs[] = {
    {"bg", METER_BITMAP_BG, meter_bitmap},
    {"bar", METER_BITMAP_BAR, meter_bitmap},
    {"ovr", METER_BITMAP_OVR, meter_bitmap},
    {nullptr, 0, nullptr},
};

const tsXmlAttrRow k_meter_type_attrs[] = {
    {"style", METER_TYPE_STYLE, meter_type},       {"clip", METER_TYPE_CLIP, meter_type},
    {"channels", METER_TYPE_CHANNELS, meter_type}, {"vertical", METER_TYPE_VERTICAL, meter_type},
    {"ticks", METER_TYPE_TICKS, meter_type},       {nullptr, 0, nullptr},
};

const tsXmlAttrRow k_barpos_attrs[] = {
    {"ch", 0, barpos_attr},   {"x", 1, barpos_attr},    {"y", 2, barpos_attr},
    {"ovrx", 3, barpos_attr}, {"ovry", 4, barpos_attr}, {nullptr, 0, nullptr},
};

// The "text", "bitmap" and "type" handlers find their target through meter_of, so these elements
// keep the meter's context. Only "barpos" installs a context of its own.
const tsXmlElemRow k_meter_children[] = {
    SKIN_ROW_POSITION,
    SKIN_ROW_FOCUS,
    {"barpos", k_barpos_attrs, start_barpos},
    {"text", k_meter_text_attrs, tcXmlData::inherit_context},
    {"bitmap", k_meter_bitmap_attrs, tcXmlData::inherit_context},
    {"type", k_meter_type_attrs, tcXmlData::inherit_context},
    {nullptr, nullptr, nullptr},
};

const tsXmlAttrRow k_kp_graph_attrs[] = {
    {"radius", 0, graph_radius},
    {nullptr, 0, nullptr},
};

const tsXmlAttrRow k_kp_graph_color_attrs[] = {
    {"plot_bg", GRAPH_PLOT_BG, graph_color},
    {"gutter_fg", GRAPH_GUTTER_FG, graph_color},
    {"gutter_bg", GRAPH_GUTTER_BG, graph_color},
    {"axis_major", GRAPH_AXIS_MAJOR, graph_color},
    {"axis_minor", GRAPH_AXIS_MINOR, graph_color},
    {"audio", GRAPH_AUDIO, graph_color},
    {nullptr, 0, nullptr},
};

// A further curve row takes effect only if tcGuiDynGraph::CURVES covers its index; graph_color
// drops the rest.
const tsXmlAttrRow k_dyn_graph_color_attrs[] = {
    {"plot_bg", GRAPH_PLOT_BG, graph_color},
    {"gutter_fg", GRAPH_GUTTER_FG, graph_color},
    {"gutter_bg", GRAPH_GUTTER_BG, graph_color},
    {"axis_major", GRAPH_AXIS_MAJOR, graph_color},
    {"axis_minor", GRAPH_AXIS_MINOR, graph_color},
    {"curve_1", GRAPH_CURVE_1, graph_color},
    {"curve_2", GRAPH_CURVE_1 + 1, graph_color},
    {"curve_3", GRAPH_CURVE_1 + 2, graph_color},
    {"curve_4", GRAPH_CURVE_1 + 3, graph_color},
    {"curve_5", GRAPH_CURVE_1 + 4, graph_color},
    {nullptr, 0, nullptr},
};

const tsXmlElemRow k_kp_graph_children[] = {
    SKIN_ROW_POSITION,
    {"color", k_kp_graph_color_attrs, tcXmlData::inherit_context},
    {nullptr, nullptr, nullptr},
};

const tsXmlElemRow k_dyn_graph_children[] = {
    SKIN_ROW_POSITION,
    {"color", k_dyn_graph_color_attrs, tcXmlData::inherit_context},
    {nullptr, nullptr, nullptr},
};

// "dyngraph" has no attribute table, so "radius" can be given only on "kp_graph", although
// graph_radius would accept either kind.
const tsXmlElemRow k_graphs_content[] = {
    {"meter", k_meter_attrs, start_meter},
    {"kp_graph", k_kp_graph_attrs, start_kp_graph},
    {"dyngraph", nullptr, start_dyn_graph},
    {nullptr, nullptr, nullptr},
};

// Links each state set by a start handler to the children allowed inside it. Only "barpos" needs
// an end handler, because the other elements apply their attributes as they arrive. The list ends
// with -1, as its key is a number and not a name.
const tsXmlStateRow k_graphs_states[] = {
    {SKIN_STATE_METER, k_meter_children, nullptr},
    {SKIN_STATE_BARPOS, nullptr, end_barpos},
    {SKIN_STATE_KPGRAPH, k_kp_graph_children, nullptr},
    {SKIN_STATE_DYNGRAPH, k_dyn_graph_children, nullptr},
    {-1, nullptr, nullptr},
};
} // namespace

tsSkinSchemaPart skin_schema_graphs()
{
    return {k_graphs_content, k_graphs_states};
}
