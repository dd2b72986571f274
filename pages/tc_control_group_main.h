// The Main page: frame, status displays, page buttons, preset buttons, meters and the main
// graph; always shown beside the numbered page. It binds no parameters through tables: every
// control is handled here, and the main window is reached through the group's signals.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupMain : public tcControlGroup
{
public:
    static const tsPageTables tables;

    u32 graph_lr = 0;   // the Main graph shows the second channel
    u32 gr_choice = 0;  // GR_CHOICE's index, kept as [OPTIONS] GR_CHOICE

    explicit tcControlGroupMain(tcKPBench* bench);

    // Each page button's picture: 0 while the block it stands for is switched in, 2 while out,
    // plus 1 while its page is shown. The test page buttons show only with the factory switch.
    void refresh_nav_buttons();
    // The source buttons, the channel switch and the graph's channel from GLOBAL_ID_MAP_STREAM.
    void refresh_graph_source();
    // The quick-save buttons after the current side; the test page buttons' pictures.
    void refresh_qsave_buttons();
    void set_graph_lr(u32 lr);

    // Shows what the stores hold (graph source, quick-save, headphone level and source, page
    // buttons, the GR captions and the BS412 meter after BS412); writes nothing.
    void refresh_all() override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    void show_group(bool on) override;
    void disable_controls(bool locked) override;
    void clear_meters() override;
    void update_meters(const tsMeterMsg* block) override;
    void set_knob_value(int ctrl_id, int raw) override;
    void set_switch_value(int ctrl_id, int value) override;
    void refresh_combos() override;
    void on_button(int ctrl_id) override;
    void on_combo_select(int ctrl_id, int index) override;
    void on_checkbox(int ctrl_id, int value) override;
    void on_display_click(int ctrl_id) override;

private:
    // METER_IN and METER_IN2 on the 60 dB scale when wide, else the 30 dB one.
    void set_input_range(bool wide);
    // The graph's view flags with one flag set or cleared, kept by the bench.
    void set_view_flag(u32 flag, bool on);
};
