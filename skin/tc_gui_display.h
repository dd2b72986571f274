// The skin's text display: a fixed-pitch box showing a text cut or padded to a fixed number
// of characters, in normal, error or warning colours, optionally scrolling ("marquee"); a
// double click can open the value-entry dialog.
#pragma once

#include "cmn/util/tc_types.h"
#include "skin/tc_gui_object.h"

class tcGuiDisplay : public tcGuiObject
{
public:
    bool editable = false;
    bool dclickable = false;
    bool bg_transparent = false;
    bool error_bg_transparent = false;
    bool warn_bg_transparent = false;
    bool frame_transparent = true;
    int gap_len = 7; // the separator "  ...  "
    int marquee_pos = 0;
    int marquee_period = 7;
    int marquee_divider = 0;
    u8 visible_chars = 8;
    u8 max_chars = 8;
    bool pad = true;
    tcString shown;
    tcString units;
    tcString pattern;
    QColor error_fg = QColor(240, 0, 0);
    QColor error_bg = QColor(0, 0, 0);
    QColor warn_fg = QColor(240, 128, 0);
    QColor warn_bg = QColor(0, 0, 0);
    QColor frame_color = QColor(0, 0, 0);
    int error_state = 0; // 0 normal, 1 error, 2 warning colours
    tcGuiTextCallback text_cb = nullptr;
    tcGuiClickCallback click_cb = nullptr;

    static const char* const k_default_pattern;
    static const char* const k_marquee_gap;

    tcGuiDisplay(const char* name, tcBench* bench, int serial);
    ~tcGuiDisplay() override;

    void set_error_state(int state);
    void inherit_display(const tcGuiObject* from);
    // The shown text taken from a source text: cut to the visible characters, padded.
    void derive_shown(const tcString& source);

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_text(const char* t) override;
    void mouse_dclick(int px, int py) override;
    bool accepts_press() override { return false; }
    bool accepts_dclick() override { return editable || dclickable; }
    void tick() override;
    void paint(QPainter* painter) override;
};

// Skin pixels to host-widget pixels for placing a dialog (truncation of v * scale + 0.5).
int skin_to_host_x(tcBench* bench, int v);
int skin_to_host_y(tcBench* bench, int v);
// Runs the value-entry dialog below a skin object; the typed text in UTF-8, or empty when it
// was cancelled or left empty.
tcString run_value_entry(tcGuiObject* o, int below_y, const tcString& units, const tcString& pattern);
