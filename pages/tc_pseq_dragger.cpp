/*
 * Shows four equaliser bands on a graph and lets the mouse select and drag them. The outer bands
 * act as shelves while their shelf mode is on; shelf_of makes that choice for curves, colours,
 * handles and setting ids alike. The value setters refresh the handles and mark the curves dirty,
 * and the next paint or double click recomputes them. The array order lists the bands from back to
 * front, the last being the selected one, which a drag acts on. A drag goes to a knob if one is
 * bound, otherwise to the settings, whose stored value is then read back.
 */
#include "pages/tc_pseq_dragger.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <cstdlib>

#include "pages/tc_control_group.h"
#include "pages/tc_eq_response.h"
#include "pages/tc_kp8_bench.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"

namespace
{
const char* const k_band_names[4] = {"LOW", "MID 1", "MID 2", "HIGH"};
const char* const k_band_colors[4] = {"PEQ1color", "PEQ2color", "PEQ3color", "PEQ4color"};
const char* const k_shelf_colors[2] = {"PSEQ1color", "PSEQ2color"};

// The standard name is used only when the binding gives none; a given name that is not found goes
// straight to the fixed colour.
QColor lookup_color(tcControlGroup* page, const char* name, const char* fallback_name,
                    const QColor& fallback)
{
    QColor* c = page && page->bench ? page->bench->get_color(name ? name : fallback_name) : nullptr;
    return c ? *c : fallback;
}

QPixmap swatch(const QColor& c)
{
    QPixmap p(10, 10);
    p.fill(c);
    return p;
}

QPen line_pen(const QColor& c)
{
    QPen pen(c, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    return pen;
}
} // namespace

tcPSEQDragger::tcPSEQDragger(tcGuiKpGraph* graph, tcControlGroup* page, const tsPSEQBinding* b)
    : tcGuiGraphDragger(graph), kp_graph(graph), page(page)
{
    if (b) binding = *b;
    const QColor white(255, 255, 255);
    color_sum = lookup_color(page, binding.sum_color, "PEQSUMcolor", QColor(128, 128, 128));
    for (int i = 0; i < 4; ++i)
        color_band[i] = lookup_color(page, binding.band_color[i], k_band_colors[i], white);
    for (int i = 0; i < 2; ++i)
        color_shelf[i] = lookup_color(page, binding.shelf_color[i], k_shelf_colors[i], white);

    plot_w = 0;
    set_plot_size(graph ? graph->plot_w : 0, graph ? graph->plot_h : 0);

    // Starting values as frequency, width and gain, kept until the setters bring others; a shelf
    // has no width.
    band[0] = {50, 1, 6};
    band[1] = {800, 2, -4};
    band[2] = {2800, 1.4925373f, 3};
    band[3] = {16000, 2.5f, 8};
    shelf[0] = {50, 6};
    shelf[1] = {16000, 8};
    update_handles();
    curves_dirty = true;

    // Created without a parent, so the destructor deletes it; the action group is a child of the
    // dragger.
    menu = new QMenu();
    band_actions = new QActionGroup(this);
    band_actions->setExclusive(true);
    void (tcPSEQDragger::*select_slot[4])() = {&tcPSEQDragger::slot_select_eq1, &tcPSEQDragger::slot_select_eq2,
                                         &tcPSEQDragger::slot_select_eq3, &tcPSEQDragger::slot_select_eq4};
    for (int i = 0; i < 4; ++i)
    {
        band_action[i] = menu->addAction(QIcon(swatch(color_band[i])), k_band_names[i]);
        band_action[i]->setCheckable(true);
        band_actions->addAction(band_action[i]);
        connect(band_action[i], &QAction::triggered, this, select_slot[i]);
    }
    band_action[0]->setChecked(true);
}

tcPSEQDragger::~tcPSEQDragger()
{
    delete menu;
}

bool tcPSEQDragger::active() const
{
    return kp_graph && kp_graph->disable_state == 0 &&
           (kp_graph->display_flags & tcGuiKpGraph::DISPLAY_EXTERNAL);
}

// Pixels are held far inside int so that marker arithmetic cannot overflow on a value the axis
// cannot place (a frequency of 0, a huge gain).
static int held_px(int p)
{
    return p < -100000 ? -100000 : (p > 100000 ? 100000 : p);
}

int tcPSEQDragger::freq_px(double f) const
{
    return kp_graph && kp_graph->bottom_axis ? held_px(kp_graph->bottom_axis->value_to_pixel(f)) : 0;
}

int tcPSEQDragger::gain_px(double g) const
{
    return binding.axis ? held_px(binding.axis->value_to_pixel(g)) : 0;
}

// Which shelf stands in for a band: 0 for band 0 and 1 for band 3 while that mode is on, -1 when
// the band is a peaking one.
int tcPSEQDragger::shelf_of(int b) const
{
    if (b == 0 && low_shelf) return 0;
    if (b == 3 && high_shelf) return 1;
    return -1;
}

const QColor& tcPSEQDragger::band_color(int b) const
{
    const int s = shelf_of(b);
    return s >= 0 ? color_shelf[s] : color_band[b];
}

const std::vector<int>& tcPSEQDragger::band_curve(int b) const
{
    const int s = shelf_of(b);
    return s >= 0 ? shelf_px[s] : band_px[b];
}

void tcPSEQDragger::set_action_icon(int b, const QColor& c)
{
    band_action[b]->setIcon(QIcon(swatch(c)));
}

void tcPSEQDragger::mark_graph_dirty()
{
    if (!kp_graph) return;
    kp_graph->cache_dirty = true;
    kp_graph->invalidate();
}

void tcPSEQDragger::set_plot_size(int w, int h)
{
    plot_h = h;
    if (w == plot_w) return;
    plot_w = w < 0 ? 0 : w;
    const size_t n = static_cast<size_t>(plot_w);
    for (auto& v : band_px) v.assign(n, 0);
    for (auto& v : shelf_px) v.assign(n, 0);
    sum_px.assign(n, 0);
    work_db.assign(n, 0.0);
    sum_db.assign(n, 0.0);
    curves_dirty = true;
}

void tcPSEQDragger::set_shown(bool in)
{
    // Switching this off flattens only the sum; the single band curves are still drawn.
    eq_in = in;
    curves_dirty = true;
}

void tcPSEQDragger::set_band(int b, float freq, float width, float gain)
{
    if (b < 0 || b > 3) return;
    // Unchanged values cost no recomputation. Changed ones wait for the next paint, which this
    // method does not request.
    if (band[b].freq == freq && band[b].width == width && band[b].gain == gain) return;
    band[b] = {freq, width, gain};
    curves_dirty = true;
    update_handles();
}

void tcPSEQDragger::set_band_freq(int b, float v)
{
    if (b >= 0 && b <= 3) set_band(b, v, band[b].width, band[b].gain);
}

void tcPSEQDragger::set_band_width(int b, float v)
{
    if (b >= 0 && b <= 3) set_band(b, band[b].freq, v, band[b].gain);
}

void tcPSEQDragger::set_band_gain(int b, float v)
{
    if (b >= 0 && b <= 3) set_band(b, band[b].freq, band[b].width, v);
}

void tcPSEQDragger::set_shelf(int s, float freq, float gain)
{
    if (s < 0 || s > 1) return;
    if (shelf[s].freq == freq && shelf[s].gain == gain) return;
    shelf[s] = {freq, gain};
    curves_dirty = true;
    update_handles();
}

void tcPSEQDragger::set_shelf_freq(int s, float v)
{
    if (s >= 0 && s <= 1) set_shelf(s, v, shelf[s].gain);
}

void tcPSEQDragger::set_shelf_gain(int s, float v)
{
    if (s >= 0 && s <= 1) set_shelf(s, shelf[s].freq, v);
}

void tcPSEQDragger::set_low_shelf_mode(bool on)
{
    set_shelf_mode(0, on);
}

void tcPSEQDragger::set_high_shelf_mode(bool on)
{
    set_shelf_mode(1, on);
}

void tcPSEQDragger::set_shelf_mode(int s, bool on)
{
    bool& mode = s == 0 ? low_shelf : high_shelf;
    if (on == mode) return;
    mode = on;
    // The peaking values stay in band[b], so switching the shelf off brings them back.
    const int b = s == 0 ? 0 : 3;
    set_action_icon(b, on ? color_shelf[s] : color_band[b]);
    curves_dirty = true;
    update_handles();
    mark_graph_dirty();
}

void tcPSEQDragger::update_handles()
{
    for (int b = 0; b < 4; ++b)
    {
        const int s = shelf_of(b);
        const int x = freq_px(s >= 0 ? shelf[s].freq : band[b].freq);
        const int y = gain_px(s >= 0 ? shelf[s].gain : band[b].gain);
        // Both corners are included, so the handle is 9 by 9 pixels and its centre is the exact
        // point that paint_overlay takes from it.
        band_handle[b] = QRect(QPoint(x - 4, y - 4), QPoint(x + 4, y + 4));
    }
    const int sel = order[3];
    centre_handle = band_handle[sel];
    // An empty rectangle contains no point, so a shelf, which has no width, cannot start a width
    // drag.
    width_handle = QRect();
    if (shelf_of(sel) >= 0) return;
    const int x = centre_handle.center().x();
    const float g = band[sel].gain;
    // The width handle starts 2 dB under a gain of zero or more and 2 dB over a negative one: gain
    // 6 puts it at 4 dB, rows p to p + 8, and gain -4 at -2 dB, rows p - 9 to p - 1.
    if (g >= 0)
    {
        const int p = gain_px(g - 2.0);
        width_handle = QRect(QPoint(x - 4, p), QPoint(x + 4, p + 8));
    }
    else
    {
        const int p = gain_px(g + 2.0);
        width_handle = QRect(QPoint(x - 4, p - 9), QPoint(x + 4, p - 1));
    }
}

void tcPSEQDragger::select_band(int b)
{
    if (b < 0 || b > 3 || b == order[3]) return;
    // Closes the gap in place and appends the band: 0, 1, 2, 3 with band 1 chosen becomes 0, 2, 3,
    // 1. This needs each band to be in the array exactly once.
    int k = 0;
    for (int i = 0; i < 4; ++i)
        if (order[i] != b) order[k++] = order[i];
    order[3] = b;
    update_handles();
    mark_graph_dirty();
    // Keeps the menu in step with a selection made by mouse. setChecked does not emit triggered,
    // so the slot is not called again.
    band_action[b]->setChecked(true);
}

void tcPSEQDragger::slot_select_eq1() { select_band(0); }
void tcPSEQDragger::slot_select_eq2() { select_band(1); }
void tcPSEQDragger::slot_select_eq3() { select_band(2); }
void tcPSEQDragger::slot_select_eq4() { select_band(3); }

void tcPSEQDragger::compute_curves()
{
    curves_dirty = false;
    const int n = plot_w;
    // Gains in dB add up, so the sum is taken in dB and turned into pixels only at the end. Each
    // sweep overwrites work_db, so its values must be used before the next one.
    std::fill(sum_db.begin(), sum_db.end(), 0.0);
    for (int b = 0; b < 4; ++b)
    {
        const int s = shelf_of(b);
        if (s == 0)
            low_shelf_sweep(shelf[0].freq, shelf[0].gain, n, work_db.data());
        else if (s == 1)
            high_shelf_sweep(shelf[1].freq, shelf[1].gain, n, work_db.data());
        else
            peaking_sweep(band[b].freq, band[b].width, band[b].gain, n, work_db.data());
        std::vector<int>& px = s >= 0 ? shelf_px[s] : band_px[b];
        for (int c = 0; c < n; ++c)
        {
            if (eq_in) sum_db[c] += work_db[c];
            px[c] = gain_px(work_db[c]);
        }
    }
    for (int c = 0; c < n; ++c) sum_px[c] = gain_px(sum_db[c]);
}

void tcPSEQDragger::paint_under_grid(QPainter* painter)
{
    if (!active()) return;
    if (curves_dirty) compute_curves();
    painter->setPen(line_pen(color_sum));
    // One vertical line per column, from the 0 dB row to the sum, fills the area between them;
    // column c is drawn at x = c + 1.
    const int y0 = gain_px(0);
    for (int c = 0; c < plot_w; ++c) painter->drawLine(c + 1, y0, c + 1, sum_px[c]);
}

void tcPSEQDragger::paint_over_grid(QPainter* painter)
{
    if (!active()) return;
    if (curves_dirty) compute_curves();
    for (int b : order)
    {
        const std::vector<int>& px = band_curve(b);
        painter->setPen(line_pen(band_color(b)));
        // Value c ends at x = c + 1, the same shift as in the filled sum.
        for (int c = 1; c < plot_w; ++c) painter->drawLine(c, px[c - 1], c + 1, px[c]);
    }
}

void tcPSEQDragger::paint_overlay(QPainter* painter)
{
    if (!active()) return;
    for (int b = 0; b < 4; ++b)
    {
        const QPoint m = band_handle[b].center();
        painter->setPen(line_pen(band_color(b)));
        painter->drawLine(m.x(), m.y() - 4, m.x(), m.y() + 4);
        painter->drawLine(m.x() - 4, m.y(), m.x() + 4, m.y());
    }
    const int sel = order[3];
    if (shelf_of(sel) >= 0) return;
    const int x = band_handle[sel].center().x();
    const float g = band[sel].gain;
    // The same 2 dB offset as in update_handles, so the mark lies where the width handle can be
    // grabbed; change both together.
    const int p = gain_px(g >= 0 ? g - 2.0 : g + 2.0);
    const int q = g >= 0 ? p + 9 : p - 9;
    painter->setPen(line_pen(color_band[sel]));
    for (int dx : {9, -9, 4, -4}) painter->drawLine(x, p, x + dx, q);
}

int tcPSEQDragger::mouse_press(int x, int y)
{
    if (!active()) return 0;
    const QPoint p(x, y);
    // The selected band's handles are tested first and win where handles overlap. Only then can
    // another handle change the selection, lowest band number first.
    if (centre_handle.contains(p))
        drag_mode = DRAG_CENTRE;
    else if (width_handle.contains(p))
        drag_mode = DRAG_WIDTH;
    else
    {
        drag_mode = DRAG_NONE;
        for (int b = 0; b < 4; ++b)
            if (band_handle[b].contains(p))
            {
                select_band(b);
                drag_mode = DRAG_CENTRE;
                break;
            }
    }
    drag_x = x;
    drag_y = y;
    return 0;
}

int tcPSEQDragger::mouse_release(int, int)
{
    // Done even when the graph is inactive, so a drag cannot outlive the graph being disabled in
    // between.
    drag_mode = DRAG_NONE;
    return 0;
}

int tcPSEQDragger::mouse_rpress(int x, int y)
{
    if (!active()) return 0;
    tcGuiGraphDragger::mouse_rpress(x, y);
    // At the pressed point itself, wherever the cursor has gone since.
    if (QWidget* host = kp_graph->get_widget())
        menu->popup(host->mapToGlobal(QPoint(kp_graph->x + kp_graph->plot_left + x, kp_graph->y + kp_graph->plot_top + y)));
    return 0;
}

int tcPSEQDragger::mouse_dclick(int x, int y)
{
    if (!active()) return 0;
    if (curves_dirty) compute_curves();
    if (x >= 0 && x < plot_w)
        for (int b = 0; b < 4; ++b)
        {
            const int c = band_curve(b)[x];
            // Eight rows count as a hit: a curve at 100 takes y from 96 to 103. Where curves
            // cross, the lowest band number wins.
            if (c - 4 <= y && y < c + 4)
            {
                select_band(b);
                break;
            }
        }
    drag_x = x;
    drag_y = y;
    return 0;
}

int tcPSEQDragger::drag_value(int knob, u16 id, f32 value, bool* written)
{
    *written = false;
    SETTINGS* st = tcControlGroup::active_settings();
    // A section without a setting (a shelf whose mode is off) has nothing to write.
    if (!st || id == 0) return 0;
    const u32 raw = st->float_to_raw(id, value);
    // A bound knob takes the value in place of a direct write; written stays false, so the caller
    // leaves its copy of the band alone.
    if (knob != 0 && page)
    {
        page->set_knob_value(knob, static_cast<int>(raw));
        return 0;
    }
    st->set_raw(id, raw, 2);
    *written = true;
    return 3;
}

int tcPSEQDragger::mouse_drag(int dx, int dy)
{
    if (!active()) return 0;
    // Tracked before any refusal, so the point keeps following the pointer when a step is not
    // applied.
    drag_x += dx;
    drag_y += dy;
    if (drag_mode == DRAG_NONE) return 0;
    const int b = order[3];
    const int s = shelf_of(b);
    // The band can have become a shelf since the press.
    if (drag_mode == DRAG_WIDTH && s >= 0) return 0;
    if (!page || page->bench->check_access_class(tcKP8Bench::ACCESS_SETTINGS) != 0) return 0;
    SETTINGS* st = tcControlGroup::active_settings();
    if (!st) return 0;

    if (drag_mode == DRAG_WIDTH)
    {
        const u16 id = binding.band_width_id[b];
        if (id == 0) return 0;
        // The larger movement counts, right or up raising the value by one raw step per pixel: dx
        // 2 with dy -5 gives 5. On a tie the vertical one is taken.
        const int d = std::abs(dx) > std::abs(dy) ? dx : -dy;
        // Signed 64-bit arithmetic lets the value drop below zero before the clamp: raw 1 with d
        // -3 gives -2, which is then raised to the minimum.
        long long r = static_cast<long long>(st->get_raw(id)) + d;
        const long long lo = st->get_raw_min(id), hi = st->get_raw_max(id);
        r = r < lo ? lo : (r > hi ? hi : r);
        if (binding.band_width_knob[b] != 0)
        {
            page->set_knob_value(binding.band_width_knob[b], static_cast<int>(r));
            return 0;
        }
        st->set_raw(id, static_cast<u32>(r), 2);
        set_band_width(b, st->get_float(id));
        return 3;
    }

    // Unlike the width, which moves by steps, the centre takes the values under the tracked point.
    const float f = kp_graph->bottom_axis ? kp_graph->bottom_axis->pixel_to_value(drag_x) : 0.f;
    const float g = binding.axis ? binding.axis->pixel_to_value(drag_y) : 0.f;
    const int fk = s >= 0 ? binding.shelf_freq_knob[s] : binding.band_freq_knob[b];
    const u16 fid = s >= 0 ? binding.shelf_freq_id[s] : binding.band_freq_id[b];
    const int gk = s >= 0 ? binding.shelf_gain_knob[s] : binding.band_gain_knob[b];
    const u16 gid = s >= 0 ? binding.shelf_gain_id[s] : binding.band_gain_id[b];
    bool written = false;
    int result = drag_value(fk, fid, f, &written);
    if (written)
    {
        if (s >= 0) set_shelf_freq(s, st->get_float(fid));
        else set_band_freq(b, st->get_float(fid));
    }
    // Frequency and gain are handled apart, so one may go to a knob and the other to the settings;
    // the call sets the flag anew.
    const int rg = drag_value(gk, gid, g, &written);
    if (written)
    {
        if (s >= 0) set_shelf_gain(s, st->get_float(gid));
        else set_band_gain(b, st->get_float(gid));
    }
    // 3 if either value was written directly, 0 if neither was.
    return result | rg;
}
