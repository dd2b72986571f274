/*
 * Draws a 500-point trace over a cached background and lets a dragger answer the mouse. create()
 * fixes the plot size, builds the axes for it and computes the level tables. The setters then
 * choose among the finished axes or rebuild the title and mark the cache dirty, while new samples
 * ask only for the live part. A dragger's answer comes back as bits through apply(). left_axis and
 * right_axis merely point at axes held in other members, so select_axes() must run after each
 * rebuild.
 */
#include "skin/tc_gui_kp_graph.h"

#include "skin/tc_bench.h"

#include <QByteArray>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <cstring>

tcSpectrumDragger::tcSpectrumDragger(tcGuiKpGraph* g) : tcGuiGraphDragger(g), kp_graph(g) {}

tcSpectrumDragger::~tcSpectrumDragger() = default;

int tcSpectrumDragger::mouse_drag(int, int dy)
{
    // Screen y grows downwards, so dy is negated to make an upward drag raise the range.
    return step(-dy);
}

int tcSpectrumDragger::mouse_wheel(int delta)
{
    return step(delta);
}

// The limit cancels the graph's speed factors: a wheel delta of 1 arrives here as 3 or 10 and
// still moves the range by one.
int tcSpectrumDragger::step(int d)
{
    if (d < -1) d = -1;
    if (d > 1) d = 1;
    if (kp_graph && (kp_graph->display_flags & tcGuiKpGraph::DISPLAY_SPECTRUM))
        kp_graph->set_spectrum_range(kp_graph->spectrum_range + d);
    // set_spectrum_range() has already marked the cache and asked for the repaint, so there are no
    // result bits to report.
    return 0;
}

tcGuiKpGraph::tcGuiKpGraph(const char* obj_name, tcBench* obj_bench, int obj_serial)
    : tcGuiGraph(obj_name, obj_bench, obj_serial, GUI_TYPE_KPGRAPH)
{
    std::memset(trace, 0, sizeof(trace));
    std::memset(level_tables, 0, sizeof(level_tables));
    w = 560;
    h = 250;
    grid_mode = 1;
    obj_rect = text_bounds = QRect(x, y, w, h);
    own_dragger = new tcSpectrumDragger(this);
}

tcGuiKpGraph::~tcGuiKpGraph()
{
    delete own_dragger;
    delete_axes();
}

// The constructor gives the clone a dragger of its own, bound to the clone. Its built-in axes do
// not exist until create() runs.
tcGuiObject* tcGuiKpGraph::clone(tcBench* to_bench)
{
    tcGuiKpGraph* g = new tcGuiKpGraph(name.buf, to_bench, serial);
    g->inherit_graph(this);
    g->audio_color = audio_color;
    return g;
}

// Frees the built-in axes only and nulls each pointer, so it can run again from create() or the
// destructor. The owner's axes are left alone.
void tcGuiKpGraph::delete_axes()
{
    delete gr_axis;
    gr_axis = nullptr;
    for (int r = 0; r < RANGES; r++)
    {
        delete spectrum_axes[r];
        spectrum_axes[r] = nullptr;
    }
    delete default_right_axis;
    default_right_axis = nullptr;
    // The frequency axis is the only bottom axis this graph ever uses.
    delete bottom_axis;
    bottom_axis = nullptr;
    // These may point at an axis deleted above. They stay null until select_axes() sets them
    // again.
    left_axis = right_axis = nullptr;
}

// Expects plot_w and plot_h to be set and the old axes to be deleted, since it overwrites the
// pointers without freeing them.
void tcGuiKpGraph::build_axes()
{
    tcGuiGraphAxis::input_row rows[28];

    for (int k = 0; k < 11; k++)
        rows[k] = {-15.0f + 3 * k, 6, nullptr};
    gr_axis = new tcGuiGraphAxis("", 11, 0, -15, 15, plot_h, rows);

    for (int r = 0; r < RANGES; r++)
    {
        QByteArray texts[11];
        for (int k = 0; k < 11; k++)
        {
            // Only the labels shift with the range; the scale stays -30 .. 0. For r = 2 the top
            // row reads -6 and the bottom row -36.
            texts[k] = QByteArray::number(-3 * (k + r));
            rows[k] = {-3.0f * k, 14, texts[k].constData()};
        }
        spectrum_axes[r] = new tcGuiGraphAxis("Audio Spectrum dBFS", 11, 0, -30, 0, plot_h, rows);
    }

    for (int k = 0; k < 11; k++)
        rows[k] = {-3.0f * k, 6, nullptr};
    default_right_axis = new tcGuiGraphAxis("", 11, 0, -30, 0, plot_h, rows);

    // The loops give 20 .. 90 (8 rows), 100 .. 900 (9) and 1000 .. 9000 (9). With 10000 and 20000
    // that makes 28, which fills the array exactly, so another row needs a larger array.
    int n = 0;
    for (float decade = 10; decade <= 1000; decade *= 10)
        for (int m = (decade == 10 ? 2 : 1); m <= 9; m++)
            rows[n++] = {m * decade, 14, nullptr};
    rows[n++] = {10000, 14, nullptr};
    rows[n++] = {20000, 14, nullptr};
    static const struct
    {
        float value;
        const char* text;
    } k_texts[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
                   {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}, {20000, "20K"}};
    // Comparing floats for equality works here because the values are whole numbers that a float
    // holds exactly.
    for (int i = 0; i < n; i++)
    {
        if (rows[i].value == 100 || rows[i].value == 1000 || rows[i].value == 10000) rows[i].flags = 13;
        for (const auto& t : k_texts)
            if (t.value == rows[i].value) rows[i].text = t.text;
    }
    bottom_axis = new tcGuiGraphAxis("", n, 1, 20, 20000, plot_w, rows);
}

// On the left the owner's axis wins in external mode, then the gain reduction axis, then the
// built-in one. On the right the spectrum comes first, because its labels must match the trace.
void tcGuiKpGraph::select_axes()
{
    const bool external = display_flags & DISPLAY_EXTERNAL;
    const bool gain = display_flags & DISPLAY_GAIN_RED;
    if (external && ext_left_axis)
        left_axis = ext_left_axis;
    else if (gain && ext_gr_axis)
        left_axis = ext_gr_axis;
    else
        left_axis = gr_axis;
    if (display_flags & DISPLAY_SPECTRUM)
        right_axis = spectrum_axes[spectrum_range];
    else if (gain && ext_gr_axis)
        right_axis = ext_gr_axis;
    else
        right_axis = default_right_axis;
}

// Joins the shown parts with " & ". Channel 0 with left_right, spectrum and gain reduction gives
// "Left Audio & Left Gain Reduction"; DISPLAY_NO_PREFIX drops the second "Left". In replace mode
// the external title stands alone, and a null one leaves the title empty.
void tcGuiKpGraph::build_title()
{
    QString prefix;
    if (left_right)
        prefix = channel == 0 ? "Left " : "Right ";
    else
        prefix = channel == 0 ? "Channel 1 " : "Channel 2 ";
    QString t;
    if (display_flags & DISPLAY_SPECTRUM) t += prefix + "Audio";
    if (display_flags & DISPLAY_GAIN_RED)
    {
        if (!t.isEmpty()) t += " & ";
        if (!(display_flags & DISPLAY_NO_PREFIX)) t += prefix;
        t += "Gain Reduction";
    }
    if (display_flags & DISPLAY_EXTERNAL)
    {
        if (!external_title.isNull())
        {
            if (title_mode == 1)
                t = external_title;
            else
            {
                if (!t.isEmpty()) t += " & ";
                t += external_title;
            }
        }
        else if (title_mode == 1)
            t.clear();
    }
    title = t;
}

void tcGuiKpGraph::create()
{
    make_cache();

    plot_left = gutter_left;
    plot_top = gutter_top;
    plot_w = w - gutter_left - gutter_right;
    plot_h = h - gutter_top - gutter_bottom;
    // Kept so that a graph that moved or shrank also repaints the area it leaves.
    QRect old_rect = obj_rect;
    obj_rect = text_bounds = QRect(x, y, w, h);
    left_label_x = gutter_left - 3;
    right_label_x = w - gutter_right + 3;
    bottom_label_y = h - gutter_bottom + 3;
    title_x = gutter_left + 10;

    // The order counts: the axes need the plot size from above, and select_axes() needs the new
    // axes.
    delete_axes();
    build_axes();
    select_axes();
    build_title();

    // Every spectrum axis maps -30 .. 0 dBFS over the plot height, as the default right axis does.
    for (int r = 0; r < RANGES; r++)
    {
        // Level 0 lies just below the plot instead of on the scale.
        level_tables[r][0] = plot_top + plot_h + 1;
        for (int b = 1; b < 256; b++)
        {
            // Levels 1 .. 255 cover almost 50 dB up to 0. Level 204 is -10 dB; in range 2, whose
            // top is -6, it is looked up at -10 + 6 = -4, four dB below the top.
            float d = (b / 255.0f - 1.0f) * 50.0f;
            level_tables[r][b] = plot_top + default_right_axis->value_to_pixel(d + 3 * r);
        }
    }

    if (ext_dragger) ext_dragger->set_plot_size(plot_w, plot_h);
    own_dragger->set_plot_size(plot_w, plot_h);

    cache_dirty = true;
    if (bench)
    {
        QRect area = old_rect | obj_rect;
        bench->invalidate(area, nullptr);
    }
    tcGuiGraph::create();
}

void tcGuiKpGraph::set_display(unsigned flags)
{
    if (flags == display_flags) return;
    display_flags = flags;
    grid_mode = (flags & DISPLAY_EXTERNAL) ? 0 : 1;
    select_axes();
    build_title();
    cache_dirty = true;
    invalidate();
}

void tcGuiKpGraph::set_channel(int new_channel, bool new_left_right)
{
    // A negative channel keeps the present one, so left_right can be changed alone.
    if (new_channel < 0) new_channel = channel;
    if (new_channel == channel && new_left_right == left_right) return;
    channel = new_channel;
    left_right = new_left_right;
    build_title();
    cache_dirty = true;
    invalidate();
}

void tcGuiKpGraph::set_external_title(const char* text, int mode, bool redraw)
{
    // Copied: the caller's buffer may change or go away after the call.
    const QString copy = text ? QString::fromUtf8(text) : QString();
    // QString compares null and empty as equal, but build_title() treats them differently, so
    // nullness is compared too.
    if (copy.isNull() == external_title.isNull() && copy == external_title && mode == title_mode) return;
    external_title = copy;
    title_mode = mode;
    build_title();
    cache_dirty = true;
    if (redraw) invalidate();
}

void tcGuiKpGraph::set_title_append(const char* text, bool redraw)
{
    set_external_title(text, 0, redraw);
}

void tcGuiKpGraph::set_title_replace(const char* text, bool redraw)
{
    set_external_title(text, 1, redraw);
}

void tcGuiKpGraph::set_spectrum_range(int r)
{
    if (r < 0) r = 0;
    if (r > RANGES - 1) r = RANGES - 1;
    if (r == spectrum_range) return;
    spectrum_range = r;
    // The trace follows the new labels at the next paint, since trace_points() picks its level
    // table by spectrum_range.
    select_axes();
    cache_dirty = true;
    invalidate();
}

// Only the pointers are compared and kept, so the owner must withdraw an axis here before deleting
// it. Without redraw the change waits in the dirty cache for the next paint.
void tcGuiKpGraph::set_axes(tcGuiGraphAxis* external_left, tcGuiGraphAxis* external_gr, bool redraw)
{
    bool changed = false;
    if (external_left != ext_left_axis)
    {
        ext_left_axis = external_left;
        changed = true;
    }
    if (external_gr != ext_gr_axis)
    {
        ext_gr_axis = external_gr;
        changed = true;
    }
    if (!changed) return;
    select_axes();
    cache_dirty = true;
    if (redraw) invalidate();
}

void tcGuiKpGraph::set_dragger(tcGuiGraphDragger* dragger, bool redraw)
{
    if (dragger == ext_dragger) return;
    ext_dragger = dragger;
    if (redraw) invalidate();
}

void tcGuiKpGraph::set_trace(const unsigned char samples[TRACE_POINTS])
{
    if (!samples) return;
    std::memcpy(trace, samples, sizeof(trace));
    // Only the live part changes, and it is clipped to the plot's border: the gutters with
    // their labels stay as painted.
    if ((display_flags & (DISPLAY_SPECTRUM | DISPLAY_GAIN_RED)) && bench)
    {
        QRect area = border_rect;
        bench->invalidate(area, &plot_rect);
    }
}

void tcGuiKpGraph::clear_trace()
{
    std::memset(trace, 0, sizeof(trace));
    invalidate();
}

tcGuiGraphDragger* tcGuiKpGraph::active_dragger() const
{
    if ((display_flags & DISPLAY_EXTERNAL) && ext_dragger) return ext_dragger;
    return own_dragger;
}

void tcGuiKpGraph::apply(int result)
{
    if (result & tcGuiGraphDragger::RESULT_CACHE_DIRTY) cache_dirty = true;
    if (result & tcGuiGraphDragger::RESULT_REPAINT) invalidate();
}

// Input goes to the draggers in plot coordinates, and not at all while the graph is locked.
bool tcGuiKpGraph::mouse_press(int px, int py)
{
    if (disable_state != 0) return false;
    lpress_x = px;
    lpress_y = py;
    // A press beside the plot, over the left or right gutter, goes to the own dragger even in
    // external mode. The choice holds for the whole drag, until the release.
    forced_own = px < x + plot_left || px > x + plot_left + plot_w;
    tcGuiGraphDragger* d = forced_own ? own_dragger : active_dragger();
    apply(d->mouse_press(px - x - plot_left, py - y - plot_top));
    return true;
}

void tcGuiKpGraph::mouse_release(int px, int py)
{
    pressed = false;
    bool own = forced_own;
    // Cleared before the lock is tested, so a graph locked during a drag does not keep the choice.
    forced_own = false;
    if (disable_state != 0) return;
    tcGuiGraphDragger* d = own ? own_dragger : active_dragger();
    apply(d->mouse_release(px - x - plot_left, py - y - plot_top));
}

bool tcGuiKpGraph::mouse_rpress(int px, int py)
{
    if (disable_state != 0) return false;
    rpress_x = px;
    rpress_y = py;
    apply(active_dragger()->mouse_rpress(px - x - plot_left, py - y - plot_top));
    return true;
}

void tcGuiKpGraph::mouse_rrelease(int px, int py)
{
    if (disable_state != 0) return;
    apply(active_dragger()->mouse_rrelease(px - x - plot_left, py - y - plot_top));
}

void tcGuiKpGraph::mouse_dclick(int px, int py)
{
    if (disable_state != 0) return;
    apply(active_dragger()->mouse_dclick(px - x - plot_left, py - y - plot_top));
}

void tcGuiKpGraph::mouse_hover(int px, int py, int)
{
    if (disable_state != 0 || !contains(px, py)) return;
    apply(active_dragger()->mouse_hover(px - x - plot_left, py - y - plot_top));
}

void tcGuiKpGraph::mouse_drag(int px, int py, int modifiers)
{
    if (disable_state != 0) return;
    int dx = px - lpress_x;
    int dy = py - lpress_y;
    // The reference point moves along, so each call passes on only the movement since the last
    // one.
    lpress_x = px;
    lpress_y = py;
    if (modifiers & 1)
    {
        dx *= 5;
        dy *= 5;
    }
    tcGuiGraphDragger* d = forced_own ? own_dragger : active_dragger();
    apply(d->mouse_drag(dx, dy));
}

void tcGuiKpGraph::mouse_wheel(int delta, int modifiers)
{
    if (disable_state != 0) return;
    apply(active_dragger()->mouse_wheel(delta * ((modifiers & 1) ? 10 : 3)));
}

// Shared by the three overlay painters: shifts the origin to the plot corner, calls the given
// method of the active dragger and restores the painter. A locked graph shows no overlays.
void tcGuiKpGraph::paint_hook(QPainter* painter, void (tcGuiGraphDragger::*hook)(QPainter*))
{
    if (disable_state != 0) return;
    painter->save();
    painter->translate(plot_left, plot_top);
    (active_dragger()->*hook)(painter);
    painter->restore();
}

void tcGuiKpGraph::paint_under_grid(QPainter* painter)
{
    paint_hook(painter, &tcGuiGraphDragger::paint_under_grid);
}

void tcGuiKpGraph::paint_over_grid(QPainter* painter)
{
    paint_hook(painter, &tcGuiGraphDragger::paint_over_grid);
}

void tcGuiKpGraph::paint_overlay(QPainter* painter)
{
    paint_hook(painter, &tcGuiGraphDragger::paint_overlay);
}

void tcGuiKpGraph::trace_points(int out_x[TRACE_POINTS], int out_y[TRACE_POINTS]) const
{
    // Point 0 lies one step right of the plot's left edge and point 499 exactly plot_w from it.
    const double step = plot_w / 500.0;
    const double x0 = x + plot_left;
    // The lowest bit of the first sample selects the form for the whole trace: set for a signed
    // waveform, clear for spectrum levels.
    const bool waveform = trace[0] & 1;
    const int bottom = plot_rect.bottom();
    for (int i = 0; i < TRACE_POINTS; i++)
    {
        // From the real position, so the trace spans the plot whatever its width.
        out_x[i] = static_cast<int>(x0 + (i + 1) * step + 0.5);
        int yi;
        if (waveform)
        {
            int sample = static_cast<signed char>(trace[i]);
            // Sample 0 falls on the middle line and positive samples above it. With plot_h 200,
            // sample 64 gives 0.5 * 100 = 50 pixels below the top, and -128 gives 200.
            yi = static_cast<int>((1.0 - sample / 128.0) * (plot_h * 0.5) + 0.5) + plot_top;
        }
        else
            yi = level_tables[spectrum_range][trace[i]];
        yi += y;
        // Points below the plot are all put on one line two pixels under its bottom, however far
        // down they were.
        if (yi > bottom) yi = bottom + 2;
        out_y[i] = yi;
    }
}

void tcGuiKpGraph::paint_live(QPainter* painter)
{
    if (display_flags & DISPLAY_SPECTRUM)
    {
        int px[TRACE_POINTS], py[TRACE_POINTS];
        trace_points(px, py);
        QPoint points[TRACE_POINTS];
        for (int i = 0; i < TRACE_POINTS; i++)
            points[i] = QPoint(px[i], py[i]);
        painter->save();
        painter->setClipRect(border_rect);
        painter->setPen(QPen(audio_color, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        painter->drawPolyline(points, TRACE_POINTS);
        painter->restore();
    }
    if ((display_flags & DISPLAY_GAIN_RED) && ext_dragger && disable_state == 0)
    {
        painter->save();
        // Here x and y are added because the live part is painted in absolute skin coordinates.
        // The clip set next is relative to this new origin.
        painter->translate(x + plot_left, y + plot_top);
        painter->setClipRect(QRect(0, 0, plot_w, plot_h));
        ext_dragger->paint_live(painter);
        painter->restore();
    }
}
