// The output page: multiplex, pilot, BS412, output gains and modes, AM equalisers, test
// oscillator, and the effective digital output rate from the meter blocks.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupFMPlex : public tcControlGroup
{
public:
    static const tsPageTables tables;
    enum
    {
        CTRL_MPX_MODE = 11514,
        CTRL_DIGITAL_GAIN_KNOB = 11517,
        CTRL_AES_DEEMPH = 11523,
        CTRL_BS412_LEVEL = 11529,
        CTRL_BS412_ENABLE = 11530,
        CTRL_DIGITAL = 11532, // radio: baseband 192 11533, AES 11534
        CTRL_DIGITAL_BASEBAND192 = 11533,
        CTRL_DIGITAL_AES = 11534,
        CTRL_TEST_FREQ_DSPY = 11536,
        CTRL_TEST_LEVEL_DSPY = 11538,
    };

    explicit tcControlGroupFMPlex(tcKPBench* bench);

    // The Main graph of a page without graph decorations: no title, the built-in axes with the
    // frequency labels, no dragger; no repaint. Null is ignored.
    static void setup_plain_graph(tcGuiKpGraph* graph);
    // BS412 is switched on in the live preset.
    static bool bs412_on();

    // The radio group shows the digital output mode (every mode but AES as baseband 192); the
    // AES options, rate and gain show in AES mode, the baseband gain otherwise, while the page
    // is shown. The Main page's buttons follow.
    void refresh_digital_mode();
    // The AES de-emphasis switch and the AES gain show what the stores hold.
    void refresh_aes_gain();

    void refresh_all() override;
    void show_group(bool on) override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    void on_global_changed(u16 id) override;
    void fill_combo_list(const tsComboBinding* row) override;
    void on_checkbox(int ctrl_id, int value) override;
    // The BS412 level takes no edit while BS412 is off.
    void on_combo_select(int ctrl_id, int value) override;
    void on_combo_text(int ctrl_id, const char* text) override;
    void on_radio(int ctrl_id, int item) override;
    void setup_graph(tcGuiKpGraph* graph) override;
    void update_meters(const tsMeterMsg* block) override;

private:
    void lock_test_displays();
};
