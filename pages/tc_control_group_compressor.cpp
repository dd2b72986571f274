/*
 * Ties the Compressor page's switches, combos, knobs and radio items to the active settings, and
 * puts one family of five per-band settings at a time on the main graph as draggable handles. The
 * selected radio item becomes drag_kind, which indexes the family table for setting ids, axis and
 * title. Drags come in as raw values, are written to the settings and read back into the handle,
 * while changes from elsewhere arrive through on_setting_changed and refresh the matching widgets
 * or handle. The graph belongs to the bench and may be absent, in which case the dragger and band
 * curves stay null and the graph work is skipped.
 */
#include "pages/tc_control_group_compressor.h"

#include "link/tc_link_env.h"
#include "pages/tc_comp_band_curves.h"
#include "pages/tc_comp_dragger.h"
#include "pages/tc_kp8_bench.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_radio_group.h"
#include "pages/tc_control_group_main.h"

namespace
{
// Control ids paired with their names, handed to the base class by the constructor. This list
// closes with id 0, whereas the switch, combo and knob tables below close with -1.
const tsControlDef k_controls[] = {
    {3001, "CNTRL_COMP_FREE_DRAW"},
    {3002, "CNTRL_COMP_AGC_ENABLE"},
    {3003, "CNTRL_COMP_COMP_ENABLE"},
    {3004, "CNTRL_COMP_DRV_KNOB"},
    {3005, "CNTRL_COMP_DRV_DSPY"},
    {3006, "CNTRL_COMP_DMSTR"},
    {3013, "CNTRL_AGC_COUPLING"},
    {3014, "CNTRL_AGC_FRZ_THR"},
    {3008, "CNTRL_AGC_FRZDLY_KNOB"},
    {3009, "CNTRL_AGC_FRZDLY_DSPY"},
    {3010, "CNTRL_AGC_FRZMOD"},
    {3011, "CNTRL_AGC_FRZMOD_OOZE"},
    {3012, "CNTRL_AGC_FRZMOD_GATE"},
    {3015, "CNTRL_AGC_BKOFF_KNOB"},
    {3016, "CNTRL_AGC_BKOFF_DSPY"},
    {3017, "CNTRL_AGC_CPL_KEYBAND"},
    {3018, "CNTRL_AGC_CPL_KEYBAND2"},
    {3019, "CNTRL_AGC_CPL_BAND1"},
    {3020, "CNTRL_AGC_CPL_BAND2"},
    {3021, "CNTRL_AGC_CPL_BAND2KEY"},
    {3022, "CNTRL_AGC_CPL_BAND3KEY"},
    {3023, "CNTRL_AGC_CPL_BAND3"},
    {3024, "CNTRL_AGC_CPL_BAND4"},
    {3025, "CNTRL_AGC_CPL_BAND5"},
    {3026, "CNTRL_COMP_XFR1"},
    {3027, "CNTRL_COMP_XFR2"},
    {3028, "CNTRL_COMP_XFR3"},
    {3029, "CNTRL_COMP_XFR4"},
    {3030, "CNTRL_COMP_TYPE"},
    {3031, "CNTRL_COMP_TYPE_A_ATT"},
    {3032, "CNTRL_COMP_TYPE_A_REL"},
    {3033, "CNTRL_COMP_TYPE_A_FRZ"},
    {3034, "CNTRL_COMP_TYPE_A_BK"},
    {3035, "CNTRL_COMP_TYPE_C_THR"},
    {3036, "CNTRL_COMP_TYPE_C_ATT"},
    {3037, "CNTRL_COMP_TYPE_C_REL"},
    {3038, "CNTRL_COMP_TYPE_C_RAT"},
    {3039, "CNTRL_COMP_TYPE_C_MIX"},
    {3040, "CNTRL_COMP_TYPE_C_WIDTH"},
    {3041, "CNTRL_COMP_GAGC_ENABLE"},
    {3042, "CNTRL_COMP_GAGC_ENABLE_LABEL1"},
    {3043, "CNTRL_COMP_GAGC_ENABLE_LABEL2"},
    {3044, "CNTRL_COMP_GAGC_CREEP_ENABLE"},
    {3045, "CNTRL_GAGC_FRZMOD"},
    {3046, "CNTRL_GAGC_FRZMOD_OOZE"},
    {3047, "CNTRL_GAGC_FRZMOD_GATE"},
    {3048, "CNTRL_GAGC_GATE_THR"},
    {3049, "CNTRL_GAGC_SPEED_ATT"},
    {3050, "CNTRL_GAGC_SPEED_REL"},
    {3051, "CNTRL_GAGC_CREEPUP"},
    {3052, "CNTRL_GAGC_CREEPDN"},
    {3053, "CNTRL_COMP_STEREO_ENH"},
    {3054, "CNTRL_COMP_STEREO_ENH_KNOB"},
    {3055, "CNTRL_COMP_STEREO_ENH_DSPY"},
    {3056, "CNTRL_AGC_CPL_BAND2_KNOB"},
    {3057, "CNTRL_AGC_CPL_BAND2_DSPY"},
    {0, nullptr},
};

// 3018 carries setting 0 because it has no setting of its own: it shows the inverse of 3017's
// key-band setting, and set_switch_value handles it by hand.
const tsSwitchBinding k_switches[] = {
    {3002, VALUE_ID_AGC_IN, 0},
    {3003, VALUE_ID_COMP_IN, 0},
    {3041, VALUE_ID_GAGC_IN, 0},
    {3044, VALUE_ID_GAGC_CREEP_IN, 0},
    {3017, VALUE_ID_AGC_CPL_KEYBAND, 0},
    {3018, 0, 0},
    {-1, 0, 0},
};

// 3021 and 3022 carry setting 0 and no unit, since they display the fixed word "Key". Two settings
// here also have a knob in k_knobs: 3020 shares its setting with knob 3056, and 3053 shares its
// own with knob 3054.
const tsComboBinding k_combos[] = {
    {3014, VALUE_ID_AGC_FRZLVL, 2, "dB"},
    {3019, VALUE_ID_AGC_CPL_BAND1, 2, "dB"},
    {3020, VALUE_ID_AGC_CPL_BAND2, 2, "dB"},
    {3021, 0, 2, nullptr},
    {3022, 0, 2, nullptr},
    {3023, VALUE_ID_AGC_CPL_BAND3, 2, "dB"},
    {3024, VALUE_ID_AGC_CPL_BAND4, 2, "dB"},
    {3025, VALUE_ID_AGC_CPL_BAND5, 2, "dB"},
    {3026, VALUE_ID_COMP_XFR1, 2, "Hz"},
    {3027, VALUE_ID_COMP_XFR2, 2, "Hz"},
    {3028, VALUE_ID_COMP_XFR3, 2, "Hz"},
    {3029, VALUE_ID_COMP_XFR4, 2, "Hz"},
    {3006, VALUE_ID_COMP_WMSTR, 2, "dB"},
    {3051, VALUE_ID_GAGC_CREEP_UP, 2, "mS"},
    {3052, VALUE_ID_GAGC_CREEP_DN, 2, "mS"},
    {3049, VALUE_ID_GAGC_SPEED_ATK, 2, "mS"},
    {3050, VALUE_ID_GAGC_SPEED_RLS, 2, "mS"},
    {3048, VALUE_ID_GAGC_GATE_THR, 2, "dB"},
    {3053, VALUE_ID_COMP00_WIDTH, 2, "dB"},
    {-1, 0, 0, nullptr},
};

// Steps and takes typed dB like the bound rows, with no setting behind it.
const tsComboBinding k_coupling = {3013, 0, 2, "dB"};

// Each row pairs a knob with its display control, then gives the one setting behind both and the
// unit.
const tsKnobBinding k_knobs[] = {
    {3004, 3005, VALUE_ID_COMP_DRV, "dB"},
    {3008, 3009, VALUE_ID_AGC_FRZDLY, "mS"},
    {3054, 3055, VALUE_ID_COMP00_WIDTH, "dB"},
    {3056, 3057, VALUE_ID_AGC_CPL_BAND2, "dB"},
    {-1, 0, 0, nullptr},
};

// Axis rows with a label carry k_lab, and rows with empty text carry k_unl.
const int k_lab = 14, k_unl = 6;
using row = tcGuiGraphAxis::input_row;

// Odd dB values have empty labels, so the text goes in steps of 2 dB.
const row k_thresh_rows[] = {{6, k_lab, "+6"}, {5, k_unl, ""},  {4, k_lab, "+4"}, {3, k_unl, ""},  {2, k_lab, "+2"},
                             {1, k_unl, ""},   {0, k_lab, "0"}, {-1, k_unl, ""},  {-2, k_lab, "-2"}, {-3, k_unl, ""},
                             {-4, k_lab, "-4"}, {-5, k_unl, ""}, {-6, k_lab, "-6"}};
const row k_lev_att_rows[] = {{1000, k_lab, "1000"}, {500, k_lab, "500"}, {300, k_lab, "300"},
                              {200, k_lab, "200"},   {140, k_lab, "140"}, {100, k_lab, "100"}};
const row k_lev_rel_rows[] = {{7000, k_lab, "7000"}, {5000, k_lab, "5000"}, {3000, k_lab, "3000"},
                              {2000, k_lab, "2000"}, {1400, k_lab, "1400"}, {1000, k_lab, "1000"}};
// Shared by three families: freeze offset, density and AGC mix. Density gives its axis the range 0
// to 6 but still passes these same 13 rows.
const row k_signed_rows[] = {{6, k_lab, "+6"},  {5, k_lab, "+5"},  {4, k_lab, "+4"},  {3, k_lab, "+3"},  {2, k_lab, "+2"},
                             {1, k_lab, "+1"},  {0, k_lab, " 0"},  {-1, k_lab, "-1"}, {-2, k_lab, "-2"}, {-3, k_lab, "-3"},
                             {-4, k_lab, "-4"}, {-5, k_lab, "-5"}, {-6, k_lab, "-6"}};
const row k_comp_att_rows[] = {{50, k_lab, "50"}, {40, k_lab, "40"}, {30, k_lab, "30"}, {20, k_lab, "20"}, {10, k_lab, "10"}};
const row k_comp_rel_rows[] = {{1000, k_lab, "1000"}, {700, k_lab, "700"}, {500, k_lab, "500"},
                               {300, k_lab, "300"},   {200, k_lab, "200"}, {140, k_lab, "140"},
                               {100, k_lab, "100"},   {70, k_lab, "70"},   {50, k_lab, "50"}};
const row k_ratio_rows[] = {{6, k_lab, "  6:1"}, {5, k_lab, "  5:1"}, {4, k_lab, "  4:1"}, {3, k_lab, "  3:1"}, {2, k_lab, "  2:1"}};
// -7 lies one step below the lowest dB row and is labelled "Off", so the St Enh axis has to start
// at -7 rather than -6 to include it.
const row k_width_rows[] = {{6, k_lab, "+6"},  {4, k_lab, "+4"},  {2, k_lab, "+2"},  {0, k_lab, " 0"},
                            {-2, k_lab, "-2"}, {-4, k_lab, "-4"}, {-6, k_lab, "-6"}, {-7, k_lab, "Off"}};
// Positions are negative while the labels are positive: 12 dB of reduction sits at -12 and reads
// "12".
const row k_gr_rows[] = {{0, k_lab, "0"},    {-3, k_lab, "3"},   {-6, k_lab, "6"},   {-9, k_lab, "9"},
                         {-12, k_lab, "12"}, {-15, k_lab, "15"}, {-18, k_lab, "18"}, {-21, k_lab, "21"},
                         {-24, k_lab, "24"}, {-27, k_lab, "27"}, {-30, k_lab, "30"}};

// Takes the array by reference so the compiler deduces its length. Passing a plain pointer fails
// to compile instead of giving a wrong count.
template <int N>
int rows_of(const row (&)[N])
{
    return N;
}

// Describes one draggable family: where its settings start and how its graph axis is built.
struct tsKind
{
    // Setting id of band 0. Band i is read and written at base + i, so the five ids of a family
    // must be consecutive.
    u16 base;
    const char* title;
    const char* name;
    int axis_kind;
    // The two ends of the axis range, in the order the axis receives them. The time and ratio
    // families put the larger value first, such as 1000 then 100, and the dB families the smaller.
    float first, second;
    const row* rows;
    int count;
};

// Fills both the rows and count fields from one array name, so the count can't drift from the
// table.
#define KX_ROWS(r) r, rows_of(r)
// The order is a contract: a row's index is its drag kind, and radio item 3031 + index selects it.
// Thresh at index 4 matches KIND_THRESH and item 3035, and AGC Mix at index 8 matches KIND_MIX and
// item 3039. Moving a row means changing the enum and the control ids with it.
const tsKind k_kinds[tcControlGroupCompressor::KINDS] = {
    {VALUE_ID_AGC00_ATT, "Leveller Attack", "mS", 1, 1000, 100, KX_ROWS(k_lev_att_rows)},
    {VALUE_ID_AGC00_REL, "Leveller Release", "mS", 1, 7000, 1000, KX_ROWS(k_lev_rel_rows)},
    {VALUE_ID_AGC00_FRZOFF, "AGC Freeze Offset", "dB", 0, -6, 6, KX_ROWS(k_signed_rows)},
    {VALUE_ID_AGC00_BKOFF, "Density", "dB", 0, 0, 6, KX_ROWS(k_signed_rows)},
    {VALUE_ID_COMP00_THR, "Thresh", "dB", 0, -6, 6, KX_ROWS(k_thresh_rows)},
    {VALUE_ID_COMP00_ATT, "Comp Attack", "mS", 1, 50, 10, KX_ROWS(k_comp_att_rows)},
    {VALUE_ID_COMP00_REL, "Comp Release", "mS", 1, 1000, 50, KX_ROWS(k_comp_rel_rows)},
    {VALUE_ID_COMP00_RAT, "Comp Ratio", "", 1, 6, 2, KX_ROWS(k_ratio_rows)},
    {VALUE_ID_COMP00_MIX, "AGC Mix", "dB", 0, -6, 6, KX_ROWS(k_signed_rows)},
    {VALUE_ID_COMP00_WIDTH, "St Enh", "dB", 0, -7, 6, KX_ROWS(k_width_rows)},
};
#undef KX_ROWS

const int k_type_group = 3030, k_type_first = 3031;
// Lowest crossover first. Four crossovers separate the five bands, and refresh_combos passes their
// values on in this order.
const u16 k_xovers[4] = {VALUE_ID_COMP_XFR1, VALUE_ID_COMP_XFR2, VALUE_ID_COMP_XFR3, VALUE_ID_COMP_XFR4};
const char* const k_ini = "AGCCOMP";
} // namespace

const tsPageTables tcControlGroupCompressor::tables = {k_controls, k_switches, k_combos, k_knobs};

tcControlGroupCompressor::tcControlGroupCompressor(tcKPBench* b)
    : tcControlGroup(b, tables.controls, "FLOW_COMP")
{
    // Without a graph the plot size keeps the defaults from the class declaration, and the axes
    // below are still built with it. The size must be read before the axes are created.
    tcGuiKpGraph* g = graph();
    if (g)
    {
        plot_height = g->plot_h;
        plot_width = g->plot_w;
    }
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
    for (int k = 0; k < KINDS; ++k)
    {
        const tsKind& d = k_kinds[k];
        kind_axes[k] = new tcGuiGraphAxis(d.name, d.count, d.axis_kind, d.first, d.second, plot_height, d.rows);
    }
    gr_axis = new tcGuiGraphAxis("Gain Reduction dB", rows_of(k_gr_rows), 0, -30, 0, plot_height, k_gr_rows);
    if (g)
    {
        // The curves are created before the dragger because the dragger takes a pointer to them.
        // Both depend on the graph, so a null dragger or band_curves later means the page was
        // built without one.
        band_curves = new tcCompBandCurves(g->bottom_axis, gr_axis, plot_height, plot_width);
        auto* adj = dynamic_cast<tcGuiImage*>(bench->find_object("MBLimDragger"));
        auto* check = dynamic_cast<tcGuiImage*>(bench->find_object("MBLimCheckbox"));
        dragger = new tcCompDragger(g, adj, check, 1, this, band_curves, plot_height);
        // Without an ini object, the curves keep whatever flags their own constructor set. With
        // one, a missing entry turns cgc and agc on and cmp off.
        if (g_app_ini)
        {
            band_curves->show_cgc = g_app_ini->get_bool(k_ini, "show_cgc", true) ? 1 : 0;
            band_curves->show_agc = g_app_ini->get_bool(k_ini, "show_agc", true) ? 1 : 0;
            band_curves->show_cmp = g_app_ini->get_bool(k_ini, "show_cmp", false) ? 1 : 0;
        }
    }
    // Must be set before the two calls below: install_kind reads it, and load_handles returns at
    // once when its argument differs from it.
    drag_kind = KIND_THRESH;
    install_kind();
    load_handles(KIND_THRESH);
    select_radio(k_type_group, k_type_first + KIND_THRESH);
    // The coupling combo isn't in k_combos, so bind didn't set it up and it needs its own call.
    setup_combo(&k_coupling);
    refresh_all();
}

tcControlGroupCompressor::~tcControlGroupCompressor()
{
    // The curve flags are stored under the same keys the constructor reads, and this has to happen
    // before band_curves is deleted.
    if (band_curves && g_app_ini)
    {
        g_app_ini->set_bool(k_ini, "show_cgc", band_curves->show_cgc != 0);
        g_app_ini->set_bool(k_ini, "show_agc", band_curves->show_agc != 0);
        g_app_ini->set_bool(k_ini, "show_cmp", band_curves->show_cmp != 0);
    }
    tcGuiKpGraph* g = graph();
    // The graph outlives this page's dragger, so it must let go of the pointer before the delete.
    // The comparison leaves a dragger installed by someone else in place.
    if (g && g->ext_dragger == dragger) g->set_dragger(nullptr, false);
    delete band_curves;
    delete dragger;
    for (tcGuiGraphAxis* a : kind_axes) delete a;
    delete gr_axis;
}

// Returns 0 for a kind out of range, which callers treat as "no such family" and skip the work.
u16 tcControlGroupCompressor::kind_base(int kind)
{
    return kind >= 0 && kind < KINDS ? k_kinds[kind].base : 0;
}

const char* tcControlGroupCompressor::kind_title(int kind)
{
    return kind >= 0 && kind < KINDS ? k_kinds[kind].title : nullptr;
}

// Looks the graph up through the bench on each call. The result is null when the bench isn't a
// tcKP8Bench, so callers have to test it.
tcGuiKpGraph* tcControlGroupCompressor::graph() const
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    return kp8 ? kp8->main_graph() : nullptr;
}

// Marks the graph's cache dirty as well as invalidating it. drag_write_band invalidates without
// touching the cache flag.
void tcControlGroupCompressor::repaint_graph() const
{
    if (tcGuiKpGraph* g = graph())
    {
        g->cache_dirty = true;
        g->invalidate();
    }
}

// Puts the selected family's title, axis and dragger on the graph. It does nothing while the page
// isn't shown, so a hidden page can't take over the shared graph, and the range check keeps the
// kind_axes index valid.
void tcControlGroupCompressor::install_kind()
{
    tcGuiKpGraph* g = graph();
    if (!shown || !g || drag_kind < 0 || drag_kind >= KINDS) return;
    g->set_title_append(kind_title(drag_kind), false);
    g->set_axes(kind_axes[drag_kind], gr_axis, false);
    g->set_dragger(dragger, false);
}

// Reselecting the current kind is a no-op unless forced. setup_graph forces it, because the graph
// may need this page's axes and dragger installed again although the kind hasn't changed.
void tcControlGroupCompressor::select_drag_kind(int kind, bool force)
{
    if (kind == drag_kind && !force) return;
    // Stored first, since install_kind, load_handles and bind_rows all work from drag_kind.
    drag_kind = kind;
    install_kind();
    load_handles(kind);
    repaint_graph();
}

// Gives the dragger one label row, tied to the mix mute settings, while AGC Mix is selected and
// none for other kinds. It uses dragger unchecked, so callers must test it first, as load_handles
// and refresh_handle do.
void tcControlGroupCompressor::bind_rows()
{
    dragger->rows_shown = drag_kind == KIND_MIX ? 1 : 0;
    if (drag_kind == KIND_MIX) dragger->bind_label_row(0, VALUE_ID_COMP00_MIX_MUTE, 0);
}

// Reads all five bands from the settings into the dragger. A kind other than the one on the graph
// is ignored, so the handles can't show values from another family.
void tcControlGroupCompressor::load_handles(int kind)
{
    SETTINGS* s = active_settings();
    u16 base = kind_base(kind);
    if (!s || !base || kind != drag_kind || !dragger) return;
    float v[BANDS];
    for (int i = 0; i < BANDS; ++i) v[i] = s->get_float(static_cast<u16>(base + i));
    dragger->set_band_values(v);
    bind_rows();
    repaint_graph();
}

// Updates one handle after its setting changed. The subtraction is done in int, so an id below the
// family's base gives a negative band and is rejected rather than wrapping round.
void tcControlGroupCompressor::refresh_handle(int kind, u16 id)
{
    SETTINGS* s = active_settings();
    int band = id - kind_base(kind);
    if (!s || band < 0 || band >= BANDS || kind != drag_kind || !dragger) return;
    dragger->set_band_value(s->get_float(id), band);
    bind_rows();
    repaint_graph();
}

void tcControlGroupCompressor::drag_write_band(u16 base, int band, int raw)
{
    if (band < 0 || band >= BANDS || base == 0) return;
    SETTINGS* s = active_settings();
    if (!s) return;
    u16 id = static_cast<u16>(base + band);
    // A drag past the bottom can give a negative raw value. It becomes 0 here, because casting -3
    // to u32 would give 4294967293.
    s->set_raw(id, (u32)(raw < 0 ? 0 : raw), CHANGE_SRC_EDIT);
    // The handle takes the value read back from the settings, so it shows what is stored rather
    // than what was asked for.
    if (dragger) dragger->set_band_value(s->get_float(id), band);
    if (tcGuiKpGraph* g = graph()) g->invalidate();
}

// Converts with band 0's setting whichever band is being dragged, so the five bands of a family
// must share one scale. Gives 0 when there are no settings or the kind is invalid.
int tcControlGroupCompressor::drag_value_to_raw(float value)
{
    SETTINGS* s = active_settings();
    u16 base = kind_base(drag_kind);
    return s && base ? (int)s->float_to_raw(base, value) : 0;
}

float tcControlGroupCompressor::drag_raw_to_value(int raw)
{
    SETTINGS* s = active_settings();
    u16 base = kind_base(drag_kind);
    return s && base ? s->raw_to_float(base, (u32)(raw < 0 ? 0 : raw)) : 0.0f;
}

void tcControlGroupCompressor::drag_set_value(int band, int raw)
{
    drag_write_band(kind_base(drag_kind), band, raw);
}

void tcControlGroupCompressor::update_band_levels(const u8 cgc[BANDS], const u8 agc[BANDS], const u8 cmp[BANDS],
                                                  u8 line)
{
    if (band_curves) band_curves->build(cgc, agc, cmp, line);
}

void tcControlGroupCompressor::setup_graph(tcGuiKpGraph* g)
{
    if (!g) return;
    if (g->bottom_axis) g->bottom_axis->show_labels = true;
    select_drag_kind(drag_kind, true);
}

void tcControlGroupCompressor::fill_combo_list(const tsComboBinding* row)
{
    if (row->ctrl_id == 3021 || row->ctrl_id == 3022) set_combo_items(row->ctrl_id, {"Key"});
}

void tcControlGroupCompressor::refresh_combos()
{
    tcControlGroup::refresh_combos();
    // These two combos have no setting to take text from, so the word is put back after the base
    // refresh.
    for (int id : {3021, 3022})
        if (auto* c = dynamic_cast<tcGuiCombo*>(find_control(id))) c->set_user_text("Key");
    SETTINGS* s = active_settings();
    tcGuiKpGraph* g = graph();
    if (!band_curves || !s || !g) return;
    float f[4];
    // Passes the current crossovers to the curves together with the frequency axis, so the drawn
    // bands follow an edit made in a combo.
    for (int c = 0; c < 4; ++c) f[c] = s->get_float(k_xovers[c]);
    band_curves->set_crossovers(g->bottom_axis, f);
}

void tcControlGroupCompressor::show_control(int ctrl_id, bool on)
{
    if (tcGuiObject* o = find_control(ctrl_id)) o->show(on);
}

// Selects an item by control id. Item 0, or an id that isn't a radio item, passes null and leaves
// the group with nothing selected.
void tcControlGroupCompressor::select_radio(int group, int item)
{
    auto* g = dynamic_cast<tcGuiRadioGroup*>(find_control(group));
    if (g) g->set_selected(item ? dynamic_cast<tcGuiRadioItem*>(find_control(item)) : nullptr);
}

void tcControlGroupCompressor::refresh_all()
{
    refresh_knobs();
    sync_switches();
    refresh_combos();
    refresh_freeze_modes();
    refresh_keyband(0);
    refresh_keyband(1);
    refresh_gagc();
}

// The three refreshes read the shown flag, so they run after the base class has handled the
// change.
void tcControlGroupCompressor::show_group(bool on)
{
    tcControlGroup::show_group(on);
    refresh_keyband(0);
    refresh_keyband(1);
    refresh_gagc();
}

// Locking sets disable_state to 2 and unlocking sets it to 0. Hidden controls get the new state
// too, but only visible ones are invalidated.
void tcControlGroupCompressor::disable_controls(bool locked)
{
    for (int id : {3004, 3006, 3005, 3008, 3014, 3013, 3015, 3009, 3016, 3026, 3027, 3028, 3002, 3003})
        if (tcGuiObject* o = find_control(id))
        {
            o->disable_state = locked ? 2 : 0;
            if (o->visible) o->invalidate();
        }
}

void tcControlGroupCompressor::on_combo_select(int ctrl_id, int value)
{
    tcControlGroup::on_combo_select(ctrl_id, value);
    refresh_combos();
}

void tcControlGroupCompressor::on_combo_text(int ctrl_id, const char* text)
{
    tcControlGroup::on_combo_text(ctrl_id, text);
    refresh_combos();
}

// Shows the GAGC enable switch and its two labels only while the AGC is on. On a hidden page it
// returns early, so the controls aren't made visible there.
void tcControlGroupCompressor::refresh_gagc()
{
    SETTINGS* s = active_settings();
    if (!shown || !s) return;
    bool on = s->get_bool(VALUE_ID_AGC_IN);
    for (int id : {3041, 3042, 3043}) show_control(id, on);
}

// The two key-band boxes act as a pair of radio buttons: key band 3 or key band 2; the key
// band's coupling combo gives way to one that shows "Key".
void tcControlGroupCompressor::refresh_keyband(int which)
{
    SETTINGS* s = active_settings();
    if (!s) return;
    bool key = s->get_bool(VALUE_ID_AGC_CPL_KEYBAND);
    // With the setting true, 3020 and the "Key" combo 3022 appear while 3023 and 3021 are hidden;
    // with it false, the reverse. Passing shown rather than true keeps the pair hidden along with
    // the page.
    show_control(key ? 3020 : 3023, shown);
    show_control(key ? 3022 : 3021, shown);
    show_control(key ? 3023 : 3020, false);
    show_control(key ? 3021 : 3022, false);
    // The argument says which box the user worked, and the other one is updated: 0 for 3017 sets
    // 3018, and 1 for 3018 sets 3017. refresh_all calls both to set the whole pair.
    if (which == 1) show_switch_value(3017, key);
    if (which == 0) show_switch_value(3018, !key);
}

void tcControlGroupCompressor::refresh_freeze_modes()
{
    SETTINGS* s = active_settings();
    if (!s) return;
    const struct
    {
        int group;
        u16 id;
        int first;
    } modes[] = {{3010, VALUE_ID_AGC_FRZMOD, 3011}, {3045, VALUE_ID_GAGC_FRZMOD, 3046}};
    for (const auto& m : modes)
    {
        int v = s->get_int(m.id);
        // The two items of a group have consecutive ids, so the stored mode is an offset: AGC mode
        // 1 selects 3011 + 1 = 3012. A value other than 0 or 1 clears the selection.
        select_radio(m.group, v == 0 || v == 1 ? m.first + v : 0);
    }
}

void tcControlGroupCompressor::set_switch_value(int ctrl_id, int value)
{
    tcControlGroup::set_switch_value(ctrl_id, value);
    SETTINGS* s = active_settings();
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    if (!s) return;
    switch (ctrl_id)
    {
    case 3002:
        refresh_gagc();
        s->set_bool(VALUE_ID_AGC_IN, value != 0, CHANGE_SRC_EDIT);
        if (kp8) kp8->refresh_main();
        break;
    case 3003:
        s->set_bool(VALUE_ID_COMP_IN, value != 0, CHANGE_SRC_EDIT);
        if (kp8) kp8->refresh_main();
        break;
    case 3017:
        s->set_bool(VALUE_ID_AGC_CPL_KEYBAND, value != 0, CHANGE_SRC_EDIT);
        refresh_keyband(0);
        break;
    case 3018:
        // Stored inverted, since 3018 and 3017 share one setting: switching 3018 on writes false.
        s->set_bool(VALUE_ID_AGC_CPL_KEYBAND, value == 0, CHANGE_SRC_EDIT);
        refresh_keyband(1);
        break;
    default:
        break;
    }
}

void tcControlGroupCompressor::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    switch (id)
    {
    case VALUE_ID_AGC_IN:
        refresh_gagc();
        return;
    case VALUE_ID_AGC_CPL_KEYBAND:
        // refresh_keyband(0) sets only 3018, so 3017 has to be updated here when the setting
        // changes.
        if (SETTINGS* s = active_settings()) show_switch_value(3017, s->get_bool(id));
        refresh_keyband(0);
        refresh_combos();
        return;
    case VALUE_ID_AGC_FRZMOD:
    case VALUE_ID_GAGC_FRZMOD:
        refresh_freeze_modes();
        return;
    default:
        break;
    }
    // Relies on the four crossover ids being consecutive.
    if (id >= VALUE_ID_COMP_XFR1 && id <= VALUE_ID_COMP_XFR4)
    {
        refresh_combos();
        return;
    }
    // Tries each family, and refresh_handle then drops those not on the graph. For example,
    // Thresh's base + 2 moves the third handle while Thresh is selected and does nothing under
    // another kind.
    for (int k = 0; k < KINDS; ++k)
        if (id >= kind_base(k) && id < kind_base(k) + BANDS) refresh_handle(k, id);
}

void tcControlGroupCompressor::on_radio(int ctrl_id, int value)
{
    tcControlGroup::on_radio(ctrl_id, value);
    SETTINGS* s = active_settings();
    if (ctrl_id == 3010 || ctrl_id == 3045)
    {
        u16 id = ctrl_id == 3010 ? VALUE_ID_AGC_FRZMOD : VALUE_ID_GAGC_FRZMOD;
        // The value is the id of the chosen item, and the second item is always the group id + 2:
        // 3012 in group 3010 or 3047 in group 3045 stores 1, anything else 0. This mirrors
        // refresh_freeze_modes.
        if (s) s->set_int(id, value == ctrl_id + 2 ? 1 : 0, CHANGE_SRC_EDIT);
        return;
    }
    if (ctrl_id != k_type_group) return;
    // Turns the item id into a kind, so 3035 gives 3035 - 3031 = 4, Thresh. Ids outside the ten
    // items leave the selection alone.
    if (value >= k_type_first && value < k_type_first + KINDS) select_drag_kind(value - k_type_first, false);
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    if (kp8 && kp8->page_main) kp8->page_main->set_switch_value(1035, 1);
}
