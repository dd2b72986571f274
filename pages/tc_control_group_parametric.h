// The Parametric EQ page: two peaking and two shelving sections and the master switch. While it
// is current the Main graph shows the EQ response, whose sections are dragged on the graph.
#pragma once

#include "pages/tc_control_group.h"

class tcGuiGraphAxis;
class tcPSEQDragger;

class tcControlGroupParametric : public tcControlGroup
{
public:
    static const tsPageTables tables;

    tcGuiGraphAxis* eq_axis;                // owned; "Filter Boost / Cut dB"
    tcPSEQDragger* eq_dragger = nullptr;    // owned; null without a Main graph

    explicit tcControlGroupParametric(tcKPBench* bench);
    ~tcControlGroupParametric() override;

    void refresh_all() override;
    void show_group(bool on) override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    void disable_controls(bool locked) override;
    void set_knob_value(int ctrl_id, int raw) override;
    void set_switch_value(int ctrl_id, int value) override;
    void on_display_text(int ctrl_id, const char* text) override;
    void setup_graph(tcGuiKpGraph* graph) override;

    // The dragger shows the sections as the live settings hold them.
    void refresh_eq_curve();

private:
    tcGuiKpGraph* main_graph() const;
};
