// The limiter page: multiband limiter, knee, drive, clip, bass, AM emphasis and output delay.
#pragma once

#include "pages/tc_control_group_mb_lim.h"

class tcGuiSlider;

class tcControlGroupFMOut : public tcControlGroupMBLim
{
public:
    static const tsPageTables tables;

    enum
    {
        DELAY_RATE = 48000,        // samples a second
        DELAY_MAX_SAMPLES = 480000 // 10 s
    };

    tcGuiSlider* delay_s = nullptr; // seconds, milliseconds, microseconds; null when absent
    tcGuiSlider* delay_ms = nullptr;
    tcGuiSlider* delay_us = nullptr;

    explicit tcControlGroupFMOut(tcKPBench* bench);

    // The delay in samples of the three sliders' parts, at most 10 s.
    static u32 samples_of_parts(int seconds, int milliseconds, int microseconds);
    // The delay in samples of a typed number of seconds, held to 0 .. 10 s.
    static u32 samples_of_seconds(double seconds);
    // Seconds, milliseconds and microseconds (truncated) of a delay in samples.
    static void parts_of_samples(u32 samples, int* seconds, int* milliseconds, int* microseconds);

    void refresh_all() override;
    void show_group(bool on) override;
    void refresh_combos() override;
    void on_radio(int ctrl_id, int item) override;
    void select_drag_kind(int kind, bool force) override;
    // The band values of the chosen kind, for the graph's adjusters.
    void drag_set_value(int band, int raw) override;
    float drag_raw_to_value(int raw) override;
    int drag_value_to_raw(float value) override;
    void fill_combo_list(const tsComboBinding* row) override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    void on_knob(int ctrl_id, int raw) override;
    void on_display_text(int ctrl_id, const char* text) override;

    // Sliders and both displays show the stored delay; no write.
    void refresh_delay();
    // A band setting of the shown kind changed: the graph is redrawn.
    void refresh_handle(int kind, u16 id);

private:
    void write_delay(u32 samples);
};
