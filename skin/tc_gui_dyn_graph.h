// Small square graph for dynamics curves: input level (dBFS) along the bottom, output level
// up the left side, both -80 .. 0, with the graph base's grid, labels and axis names. It keeps
// five curve colours for the skin; nothing in the program gives it curves.
#pragma once

#include "skin/tc_gui_graph.h"

class tcGuiDynGraph : public tcGuiGraph
{
public:
    enum
    {
        CURVES = 5
    };

    QColor curve_colors[CURVES] = {QColor(255, 0, 0), QColor(255, 128, 32), QColor(255, 255, 0),
                                   QColor(64, 255, 64), QColor(64, 128, 255)};
    tcGuiGraphAxis* output_axis = nullptr; // owned, the left axis
    tcGuiGraphAxis* input_axis = nullptr;  // owned, the bottom axis

    tcGuiDynGraph(const char* name, tcBench* bench, int serial);
    ~tcGuiDynGraph() override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
};
