/*
 * Gives the graph base its geometry and two owned axes. create derives the plot area and label
 * anchors from the object's size and the gutters, builds both axes from one row table, and only
 * then calls create_graph, which needs the finished plot geometry for its rectangles.
 */
#include "skin/tc_gui_dyn_graph.h"

#include "skin/tc_bench.h"
#include "skin/tc_bench_master.h"

tcGuiDynGraph::tcGuiDynGraph(const char* obj_name, tcBench* obj_bench, int obj_serial)
    : tcGuiGraph(obj_name, obj_bench, obj_serial, GUI_TYPE_DYNGRAPH)
{
    w = 180;
    h = 170;
    gutter_left = 30;
    gutter_right = 9;
    gutter_top = 9;
    gutter_bottom = 25;
    grid_mode = 0;
    obj_rect = text_bounds = QRect(x, y, w, h);
}

tcGuiDynGraph::~tcGuiDynGraph()
{
    left_axis = bottom_axis = nullptr;
    delete output_axis;
    delete input_axis;
}

tcGuiObject* tcGuiDynGraph::clone(tcBench* to_bench)
{
    tcGuiDynGraph* g = new tcGuiDynGraph(name.buf, to_bench, serial);
    g->inherit_graph(this);
    for (int i = 0; i < CURVES; i++)
        g->curve_colors[i] = curve_colors[i];
    return g;
}

void tcGuiDynGraph::create()
{
    tcGuiObject::create();
    if (!font && bench) set_font(bench->get_font(HBGUI_HFONT));

    plot_left = gutter_left;
    plot_top = gutter_top;
    plot_w = w - gutter_left - gutter_right;
    plot_h = h - gutter_top - gutter_bottom;
    left_label_x = gutter_left - 2;
    right_label_x = w - gutter_right + 2;
    bottom_label_y = h - gutter_bottom + 2;
    title_x = gutter_left + 10;
    obj_rect = QRect(x, y, w, h);
    layout_text(33);

    tcGuiGraphAxis::input_row rows[9];
    for (int k = 0; k < 9; k++)
    {
        static const char* const k_texts[] = {"0", "-20", "-40", "-60", "-80"};
        bool major = (k % 2) == 0;
        // 13 is major, grid and text; 6 is minor and grid, so -10, -30, -50 and -70 get lines
        // without labels.
        rows[k] = {-10.0f * k, major ? 13 : 6, major ? k_texts[k / 2] : nullptr};
    }
    delete output_axis;
    delete input_axis;
    output_axis = new tcGuiGraphAxis("dBFS", 9, 0, -80, 0, plot_h, rows);
    // Swapping min and max makes kind 0, which counts back from the far end, run left to right:
    // with 141 pixels -80 lands on 0, -20 on 106 and 0 on 141.
    input_axis = new tcGuiGraphAxis("dBFS", 9, 0, 0, -80, plot_w, rows);
    left_axis = output_axis;
    bottom_axis = input_axis;
    cache_dirty = true;

    create_graph();
}
