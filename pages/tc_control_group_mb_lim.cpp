/*
 * Sets up the graph tools for editing five limiter bands and moves their values between the
 * settings and the screen. The constructor builds the y axes and then, if there is a main graph,
 * the band overlay and the dragger, and spreads the bands over the frequency range. From then on
 * load_band_values brings stored values to the dragger, drag_write_band carries an edit the other
 * way, and update_band_levels feeds the overlay. How a drag kind is selected is left to the
 * derived page.
 */
#include "pages/tc_control_group_mb_lim.h"

#include <cmath>

#include "pages/tc_kp8_bench.h"
#include "pages/tc_mb_band_curves.h"
#include "pages/tc_mb_slide_dragger.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"

namespace
{
const int k_label_flags = 14;

const tcGuiGraphAxis::input_row k_threshold_rows[] = {
    {-40, k_label_flags, "-40.0"}, {-42.5f, k_label_flags, ""}, {-45, k_label_flags, "-45.0"},
    {-47.5f, k_label_flags, ""},   {-50, k_label_flags, "-50.0"}, {-52.5f, k_label_flags, ""},
    {-55, k_label_flags, "-55.0"}, {-57.5f, k_label_flags, ""},   {-60, k_label_flags, "-60.0"},
};
const tcGuiGraphAxis::input_row k_attack_rows[] = {
    {100, k_label_flags, "100"}, {50, k_label_flags, "50"},   {30, k_label_flags, "30"}, {20, k_label_flags, "20"},
    {10, k_label_flags, "10"},   {5, k_label_flags, "5"},     {3, k_label_flags, "3"},   {2, k_label_flags, "2"},
    {1, k_label_flags, "1"},     {0.5f, k_label_flags, "0.5"}, {0.3f, k_label_flags, "0.3"},
    {0.2f, k_label_flags, "0.2"}, {0.1f, k_label_flags, "0.1"},
};
const tcGuiGraphAxis::input_row k_release_rows[] = {
    {300, k_label_flags, "300"}, {200, k_label_flags, "200"}, {100, k_label_flags, "100"},
    {50, k_label_flags, "50"},   {30, k_label_flags, "30"},   {20, k_label_flags, "20"},
    {10, k_label_flags, "10"},   {5, k_label_flags, "5"},     {3, k_label_flags, "3"},
};
// Positions are negative but the labels carry no sign: a reduction of 3 dB sits at -3 and reads 3.
const tcGuiGraphAxis::input_row k_gr_rows[] = {
    {0, k_label_flags, "0"},   {-1, k_label_flags, "1"}, {-2, k_label_flags, "2"}, {-3, k_label_flags, "3"},
    {-4, k_label_flags, "4"},  {-5, k_label_flags, "5"}, {-6, k_label_flags, "6"}, {-7, k_label_flags, "7"},
    {-8, k_label_flags, "8"},  {-9, k_label_flags, "9"}, {-10, k_label_flags, "10"},
};

// Takes the count from the array type, so adding a row to a table cannot leave its axis with a
// stale number.
template <int N>
int rows_of(const tcGuiGraphAxis::input_row (&)[N])
{
    return N;
}

QColor skin_color(tcKPBench* bench, const char* name, const QColor& fallback)
{
    const QColor* c = bench ? bench->get_color(name) : nullptr;
    return c ? *c : fallback;
}

// The ten band edges and centres spread evenly over 32 Hz .. 12.8 kHz.
float band_frequency(int i)
{
    // Neighbouring points have equal ratios: i = 0 gives 32 Hz, 1 about 62 Hz, 2 about 121 Hz and
    // 9 gives 32 * 400 = 12800 Hz.
    return 32.0f * std::pow(400.0f, i / 9.0f);
}
} // namespace

tcControlGroupMBLim::tcControlGroupMBLim(tcKPBench* b, const tsControlDef* controls, const char* n)
    : tcControlGroup(b, controls, n)
{
    tcGuiKpGraph* g = graph();
    if (g)
    {
        // Read before the axes are built, because each of them takes plot_height; without a graph
        // the defaults from the class stay.
        plot_height = g->plot_h;
        plot_width = g->plot_w;
    }
    threshold_axis = new tcGuiGraphAxis("dB", rows_of(k_threshold_rows), 0, -60, -40, plot_height, k_threshold_rows);
    attack_axis = new tcGuiGraphAxis("mS", rows_of(k_attack_rows), 1, 50, 0.5f, plot_height, k_attack_rows);
    release_axis = new tcGuiGraphAxis("mS", rows_of(k_release_rows), 1, 300, 3, plot_height, k_release_rows);
    gr_axis = new tcGuiGraphAxis("Gain Reduction dB", rows_of(k_gr_rows), 0, -10, 0, plot_height, k_gr_rows);
    // The axes exist even without a graph, so kind_axis still has something to return.
    if (!g) return;
    // Built before the dragger, which is given this pointer.
    band_curves = new tcMBBandCurves(g, gr_axis, plot_height, plot_width,
                                     skin_color(b, "MBLimitColor", QColor(255, 255, 32, 255)),
                                     skin_color(b, "MBClipColor", QColor(255, 32, 255, 255)));
    slide_dragger = new tcMBSlideDragger(g, dynamic_cast<tcGuiImage*>(b->find_object("MBLimDragger")), this,
                                         band_curves, plot_height);
    layout_bands();
}

tcControlGroupMBLim::~tcControlGroupMBLim()
{
    delete threshold_axis;
    delete attack_axis;
    delete release_axis;
    delete gr_axis;
    tcGuiKpGraph* g = graph();
    // The graph may still hold this dragger; detaching it before the delete keeps the graph from
    // using a dead pointer.
    if (g && slide_dragger && g->ext_dragger == slide_dragger) g->set_dragger(nullptr, false);
    delete slide_dragger;
    delete band_curves;
}

// Callers add a band index of 0 to 4 to this base, so the ids of a kind's five settings must be
// consecutive.
u16 tcControlGroupMBLim::kind_base(int kind)
{
    switch (kind)
    {
    case KIND_THRESHOLD:
        return VALUE_ID_MB00_THR;
    case KIND_ATTACK:
        return VALUE_ID_MB00_ATT;
    case KIND_RELEASE:
        return VALUE_ID_MB00_REL;
    default:
        return 0;
    }
}

const char* tcControlGroupMBLim::kind_title(int kind)
{
    static const char* const k_titles[KINDS] = {"Limiter Thresh", "Attack", "Release"};
    return kind >= 0 && kind < KINDS ? k_titles[kind] : nullptr;
}

tcGuiGraphAxis* tcControlGroupMBLim::kind_axis(int kind) const
{
    tcGuiGraphAxis* const axes[KINDS] = {threshold_axis, attack_axis, release_axis};
    return kind >= 0 && kind < KINDS ? axes[kind] : nullptr;
}

tcGuiKpGraph* tcControlGroupMBLim::graph() const
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    return kp8 ? kp8->main_graph() : nullptr;
}

void tcControlGroupMBLim::repaint_graph() const
{
    if (tcGuiKpGraph* g = graph())
    {
        g->cache_dirty = true;
        g->invalidate();
    }
}

void tcControlGroupMBLim::setup_graph(tcGuiKpGraph* g)
{
    if (!g) return;
    if (g->bottom_axis) g->bottom_axis->show_labels = true;
    // Forced, because the kind passed is the one already in drag_kind.
    select_drag_kind(drag_kind, true);
}

void tcControlGroupMBLim::layout_bands()
{
    if (slide_dragger)
    {
        float centres[BANDS];
        // Band 0 lies between points 0 and 1, so about 32 and 62 Hz give a centre near 47 Hz.
        for (int k = 0; k < BANDS; ++k) centres[k] = (band_frequency(2 * k) + band_frequency(2 * k + 1)) / 2;
        slide_dragger->set_band_positions(centres);
    }
    if (band_curves)
    {
        float edges[BANDS - 1];
        // Crossover 0 is midway between points 1 and 2: about 62 and 121 Hz give 92 Hz.
        for (int k = 0; k < BANDS - 1; ++k) edges[k] = (band_frequency(2 * k + 1) + band_frequency(2 * k + 2)) / 2;
        band_curves->set_crossovers(edges);
    }
}

void tcControlGroupMBLim::load_band_values(int kind)
{
    const u16 base = kind_base(kind);
    SETTINGS* s = active_settings();
    // A kind outside the three has base 0 and is dropped here.
    if (!slide_dragger || !base || !s) return;
    float v[BANDS];
    for (int i = 0; i < BANDS; ++i) v[i] = s->get_float(static_cast<u16>(base + i));
    slide_dragger->set_band_values(v);
}

void tcControlGroupMBLim::update_band_levels(const u8 levels[BANDS], const u8 second[BANDS], u8 low)
{
    if (band_curves) band_curves->build(levels, second, low);
}

void tcControlGroupMBLim::drag_write_band(u16 base, int band, int raw)
{
    if (band < 0 || band >= BANDS || base == 0) return;
    if (bench->check_access_class(tcKP8Bench::ACCESS_SETTINGS) != 0) return;
    SETTINGS* s = active_settings();
    if (!s) return;
    const u16 id = static_cast<u16>(base + band);
    // A negative raw value is held at 0, since the cast to u32 would turn -1 into a huge number.
    s->set_raw(id, (u32)(raw < 0 ? 0 : raw), CHANGE_SRC_EDIT);
    if (slide_dragger) slide_dragger->set_band_value(s->get_float(id), band);
    repaint_graph();
}
