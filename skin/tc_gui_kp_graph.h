// The large graph of the control surface: a 500-point trace (audio spectrum in dBFS with an
// adjustable range, or a waveform) over a logarithmic 20 Hz .. 20 kHz axis. In external mode
// the owner's axes and dragger take over the overlays and all mouse input; otherwise the own
// spectrum dragger shifts the spectrum range by dragging or with the wheel.
#pragma once

#include "skin/tc_gui_graph.h"
#include "skin/tc_gui_graph_dragger.h"

class tcGuiKpGraph;

// Shifts the spectrum range of its graph: drag up or wheel forward raises it by one.
class tcSpectrumDragger : public tcGuiGraphDragger
{
    Q_OBJECT

public:
    tcGuiKpGraph* kp_graph;

    explicit tcSpectrumDragger(tcGuiKpGraph* graph);
    ~tcSpectrumDragger() override;

    int mouse_drag(int dx, int dy) override;
    int mouse_wheel(int delta) override;
    // d limited to -1 .. 1; only while the spectrum is shown. Answers 0.
    int step(int d);
};

class tcGuiKpGraph : public tcGuiGraph
{
public:
    enum
    {
        DISPLAY_EXTERNAL = 1,  // the owner's left axis and dragger
        DISPLAY_SPECTRUM = 2,  // audio spectrum shown
        DISPLAY_GAIN_RED = 4,  // gain reduction shown
        DISPLAY_NO_PREFIX = 8, // no channel prefix before "Gain Reduction"
    };
    enum
    {
        TRACE_POINTS = 500,
        RANGES = 8,
    };

    int channel = 0;
    bool left_right = false;
    unsigned display_flags = 0;
    unsigned char trace[TRACE_POINTS];
    bool forced_own = false;
    tcSpectrumDragger* own_dragger;               // owned
    QString external_title;                       // a copy of the caller's text; null for none
    int title_mode = 0;                           // 0 append, 1 replace
    tcGuiGraphAxis* ext_left_axis = nullptr;      // not owned
    tcGuiGraphAxis* ext_gr_axis = nullptr;        // not owned
    tcGuiGraphAxis* gr_axis = nullptr;            // owned, the built-in left axis
    tcGuiGraphAxis* spectrum_axes[RANGES] = {};   // owned
    tcGuiGraphAxis* default_right_axis = nullptr; // owned
    // The frequency axis is owned too; it lives in bottom_axis.
    QColor audio_color = QColor(255, 255, 255);
    int spectrum_range = 0;
    int level_tables[RANGES][256];
    tcGuiGraphDragger* ext_dragger = nullptr; // not owned

    tcGuiKpGraph(const char* name, tcBench* bench, int serial);
    ~tcGuiKpGraph() override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    bool mouse_rpress(int px, int py) override;
    void mouse_rrelease(int px, int py) override;
    void mouse_drag(int px, int py, int modifiers) override;
    void mouse_hover(int px, int py, int modifiers) override;
    void mouse_wheel(int delta, int modifiers) override;
    void mouse_dclick(int px, int py) override;
    bool accepts_press() override { return true; }
    bool accepts_rpress() override { return true; }
    bool accepts_wheel() override { return true; }
    bool accepts_dclick() override { return true; }
    bool accepts_hover() override { return true; }
    void paint_under_grid(QPainter* painter) override;
    void paint_over_grid(QPainter* painter) override;
    void paint_overlay(QPainter* painter) override;
    void paint_live(QPainter* painter) override;

    void set_display(unsigned flags);
    void set_channel(int channel, bool left_right);
    void set_title_append(const char* text, bool redraw);
    void set_title_replace(const char* text, bool redraw);
    void set_spectrum_range(int r);
    void set_axes(tcGuiGraphAxis* external_left, tcGuiGraphAxis* external_gain_reduction, bool redraw);
    void set_dragger(tcGuiGraphDragger* dragger, bool redraw);
    void set_trace(const unsigned char samples[TRACE_POINTS]);
    void clear_trace();

    // The dragger that gets input and paints: the owner's in external mode, else the own one.
    tcGuiGraphDragger* active_dragger() const;
    // Screen points of the trace (absolute skin coordinates), as paint_live draws them.
    void trace_points(int out_x[TRACE_POINTS], int out_y[TRACE_POINTS]) const;

private:
    void select_axes();
    void build_title();
    void build_axes();
    void delete_axes();
    void set_external_title(const char* text, int mode, bool redraw);
    // Applies a dragger's result bits.
    void apply(int result);
    void paint_hook(QPainter* painter, void (tcGuiGraphDragger::*hook)(QPainter*));
};
