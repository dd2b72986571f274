// Dragger of the main graph on the Compressor page: five band adjusters on the frequency axis
// whose height is the selected parameter family, moved alone or as a group of adjacent bands
// (flat or proportional), with a grouping menu and optional rows of per-band on/off cells.
// Every change is written through the page. GUI thread only.
#pragma once

#include <QString>

#include "cmn/util/tc_types.h"
#include "skin/tc_gui_graph_dragger.h"

class QAction;
class QActionGroup;
class QMenu;
class tcCompBandCurves;
class tcControlGroup;
class tcGuiImage;
class tcGuiKpGraph;

class tcCompDragger : public tcGuiGraphDragger
{
    Q_OBJECT

public:
    enum
    {
        BANDS = 5,
        DRAG_PROPORTIONAL = 0,
        DRAG_FLAT = 1,
    };
    struct tsLabelRow
    {
        QString text;
        int setting_base = 0; // 0: none
        int global_base = 0;  // 0: none
        u8 state[BANDS] = {};
    };

    tcGuiKpGraph* kp_graph;    // not owned
    tcGuiImage* adjuster_image; // not owned, may be null
    tcGuiImage* checkbox_image; // not owned, may be null
    u8 rows_shown = 0;
    tcControlGroup* page; // not owned
    int drag_mode = DRAG_FLAT;
    tcCompBandCurves* curves; // not owned, may be null
    int row_count;
    u8 cell_pressed = 0;
    int active_row = -1;
    u8 row_press = 0;
    int row_x = 0, row_y = 0; // pointer tracked during a row press
    tsLabelRow* rows;          // row_count rows, owned
    int band_count = BANDS;
    int plot_height;
    int band_x[BANDS];
    float value[BANDS] = {};
    int pixel[BANDS] = {};
    u8 independent[BANDS] = {};
    int saved_pixel[BANDS] = {};
    int selected = 0;
    QMenu* menu;
    QAction *act_group, *act_ungroup, *act_group_all, *act_ungroup_all, *act_flatten, *act_prop, *act_flat;
    QActionGroup* drag_modes;

    tcCompDragger(tcGuiKpGraph* graph, tcGuiImage* adjuster_image, tcGuiImage* checkbox_image, int row_count,
                  tcControlGroup* page, tcCompBandCurves* curves, int plot_height);
    ~tcCompDragger() override;

    void paint_overlay(QPainter* painter) override;
    void paint_live(QPainter* painter) override;
    int mouse_press(int x, int y) override;
    int mouse_release(int x, int y) override;
    int mouse_rpress(int x, int y) override;
    int mouse_dclick(int x, int y) override;
    int mouse_hover(int x, int y) override;
    int mouse_drag(int dx, int dy) override;
    int mouse_wheel(int delta) override;

    void set_band_values(const float values[BANDS]);
    void set_band_value(float v, int band);
    void bind_label_row(int row, u16 setting_base, u16 global_base);

    int band_at(int x) const;
    int label_row_at(int y) const;
    int move_selected(int dy);
    int drag_group(int delta, int band);

public slots:
    virtual void slot_flatten();
    void slot_group();
    void slot_ungroup();
    void slot_group_all();
    void slot_ungroup_all();
    void slot_prop_drag();
    void slot_flat_drag();

protected:
    // Input is taken only in external mode and while the graph is not locked.
    bool active() const;
    int pixel_of(float v) const;
    float value_of(int p) const;
    // The page's value in the parameter's steps.
    float stepped(float v) const;
    // The write of a band, once the surface allows a setting change.
    bool write(int band, float v);
    void changed();

private:
    tcCompDragger(const tcCompDragger&) = delete;
    tcCompDragger& operator=(const tcCompDragger&) = delete;
};
