// The Compressor page: the AGC and compressor of the five-band processing. While shown it puts
// its parameter families on the main graph: the selected drag kind's axis and five band
// adjusters, with the bands' live gain reduction drawn over them.
#pragma once

#include "cmn/util/tc_types.h"
#include "pages/tc_control_group.h"

class tcCompBandCurves;
class tcCompDragger;
class tcGuiGraphAxis;
class tcGuiKpGraph;

class tcControlGroupCompressor : public tcControlGroup
{
public:
    enum
    {
        BANDS = 5,
        KINDS = 10,
        KIND_MIX = 8,
        KIND_THRESH = 4,
    };
    static const tsPageTables tables;

    int drag_kind = 0;
    tcGuiGraphAxis* gr_axis = nullptr;
    tcGuiGraphAxis* kind_axes[KINDS] = {};
    tcCompDragger* dragger = nullptr;
    tcCompBandCurves* band_curves = nullptr;
    int plot_height = 250, plot_width = 500;

    explicit tcControlGroupCompressor(tcKPBench* bench);
    ~tcControlGroupCompressor() override;

    void refresh_all() override;
    void show_group(bool on) override;
    void disable_controls(bool locked) override;
    void on_combo_select(int ctrl_id, int value) override;
    void on_combo_text(int ctrl_id, const char* text) override;
    void set_switch_value(int ctrl_id, int value) override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    // The key band's combos list "Key" alone.
    void fill_combo_list(const tsComboBinding* row) override;
    void refresh_combos() override;
    void setup_graph(tcGuiKpGraph* graph) override;
    void on_radio(int ctrl_id, int value) override;
    int drag_value_to_raw(float value) override;
    float drag_raw_to_value(int raw) override;
    void drag_set_value(int band, int raw) override;

    static u16 kind_base(int kind);
    static const char* kind_title(int kind);
    void select_drag_kind(int kind, bool force);
    void load_handles(int kind);
    void refresh_handle(int kind, u16 id);
    void drag_write_band(u16 base, int band, int raw);
    void refresh_gagc();
    void refresh_keyband(int which);
    void refresh_freeze_modes();
    void update_band_levels(const u8 cgc[BANDS], const u8 agc[BANDS], const u8 cmp[BANDS], u8 line);

private:
    tcGuiKpGraph* graph() const;
    void repaint_graph() const;
    void install_kind();
    void bind_rows();
    void show_control(int ctrl_id, bool on);
    void select_radio(int group, int item);
};
