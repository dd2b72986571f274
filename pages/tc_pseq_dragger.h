// Dragger of the main graph on the Parametric EQ page: draws each band's response and their sum,
// marks the bands, and drags the selected band's frequency and gain (centre marker) or its width
// (width marker). A change goes to the band's knob when the page binds one, else to the setting.
// GUI thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <vector>

#include "cmn/util/tc_types.h"
#include "skin/tc_gui_graph_dragger.h"

class QAction;
class QActionGroup;
class QMenu;
class tcControlGroup;
class tcGuiGraphAxis;
class tcGuiKpGraph;

// Knob control ids and setting ids of the four bands and two shelves; 0 means none.
struct tsPSEQBinding
{
    tcGuiGraphAxis* axis = nullptr; // the gain (y) axis
    int band_freq_knob[4] = {};
    int band_width_knob[4] = {};
    int band_gain_knob[4] = {};
    u16 band_freq_id[4] = {};
    u16 band_width_id[4] = {};
    u16 band_gain_id[4] = {};
    int shelf_freq_knob[2] = {};
    int shelf_gain_knob[2] = {};
    u16 shelf_freq_id[2] = {};
    u16 shelf_gain_id[2] = {};
    const char* sum_color = nullptr;      // null: "PEQSUMcolor"
    const char* band_color[4] = {};       // null: "PEQ1color" .. "PEQ4color"
    const char* shelf_color[2] = {};      // null: "PSEQ1color", "PSEQ2color"
};

class tcPSEQDragger : public tcGuiGraphDragger
{
    Q_OBJECT

public:
    enum
    {
        DRAG_NONE = 0,
        DRAG_CENTRE = 1,
        DRAG_WIDTH = 2,
    };
    struct tsBand
    {
        f32 freq, width, gain;
    };
    struct tsShelf
    {
        f32 freq, gain;
    };

    tcGuiKpGraph* kp_graph;  // not owned
    tcControlGroup* page;    // not owned
    int drag_mode = DRAG_NONE;
    bool eq_in = false;
    tsBand band[4];
    tsShelf shelf[2];
    tsPSEQBinding binding;
    bool curves_dirty = true;
    std::vector<int> band_px[4], shelf_px[2], sum_px;
    std::vector<double> work_db, sum_db;
    int order[4] = {0, 1, 2, 3}; // drawing order; the last one is the selected band
    QColor color_band[4], color_shelf[2], color_sum;
    QRect centre_handle, width_handle, band_handle[4];
    int drag_x = 0, drag_y = 0;
    QMenu* menu;
    QAction* band_action[4];
    QActionGroup* band_actions;
    bool low_shelf = false, high_shelf = false;

    tcPSEQDragger(tcGuiKpGraph* graph, tcControlGroup* page, const tsPSEQBinding* binding);
    ~tcPSEQDragger() override;

    void set_plot_size(int w, int h) override;
    void paint_under_grid(QPainter* painter) override;
    void paint_over_grid(QPainter* painter) override;
    void paint_overlay(QPainter* painter) override;
    int mouse_press(int x, int y) override;
    int mouse_release(int x, int y) override;
    int mouse_rpress(int x, int y) override;
    int mouse_dclick(int x, int y) override;
    int mouse_drag(int dx, int dy) override;

    void set_shown(bool in);
    void set_band(int b, float freq, float width, float gain);
    void set_band_freq(int b, float v);
    void set_band_width(int b, float v);
    void set_band_gain(int b, float v);
    void set_shelf(int s, float freq, float gain);
    void set_shelf_freq(int s, float v);
    void set_shelf_gain(int s, float v);
    void set_low_shelf_mode(bool on);
    void set_high_shelf_mode(bool on);
    void select_band(int b);

    // The shelf a band uses (0 low, 1 high), or -1 for a peaking band.
    int shelf_of(int b) const;
    void update_handles();
    void compute_curves();

public slots:
    void slot_select_eq1();
    void slot_select_eq2();
    void slot_select_eq3();
    void slot_select_eq4();

private:
    bool active() const;
    int freq_px(double f) const;
    int gain_px(double g) const;
    const QColor& band_color(int b) const;
    const std::vector<int>& band_curve(int b) const;
    void set_action_icon(int b, const QColor& c);
    void mark_graph_dirty();
    void set_shelf_mode(int s, bool on);
    // One centre-drag step of one value: the knob when bound, else the setting; 3 after a
    // direct write, 0 otherwise. applied tells whether the setting was written.
    int drag_value(int knob, u16 id, f32 value, bool* written);
};
