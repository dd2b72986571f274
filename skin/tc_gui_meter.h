// Multi-channel bar meter: per channel a level bar cut from a six-section strip image, a peak
// marker, an optional over indicator and an optional printed scale. Level bytes map to pixels
// through tables built once at create, so a repaint is table look-ups and a few blits.
#pragma once

#include "skin/tc_gui_object.h"
#include "skin/tc_text_cache.h"

class tcGuiImage;

class tcGuiMeter : public tcGuiObject
{
public:
    enum
    {
        STYLE_VU30,
        STYLE_VU40,
        STYLE_VU60,
        STYLE_VUFS30,
        STYLE_VUFS40,
        STYLE_VUFS60,
        STYLE_GR15,
        STYLE_GR20,
        STYLE_GR30,
        STYLE_MOD150,
        STYLE_VU30D4,
        STYLE_COUNT
    };
    enum
    {
        LABEL_COUNT = 11,
        TABLE_COUNT = 7, // 30, 40, 60 dB, GR15, GR20, GR30, MOD150
        SECTIONS = 6,
    };

    // One scale style: its level table, the bar and over sections, peak marker and labels.
    struct tsStyle
    {
        const char* name;
        int table;
        int far_section, near_section;
        bool peak;
        int over_clipped, over_clear;
        const char* labels[LABEL_COUNT];
    };
    static const tsStyle k_styles[STYLE_COUNT];

    // Size of every meter's per-channel arrays, taken at construction.
    static int max_chans;

    bool scale_placed = false;
    int style = STYLE_VU30;
    bool clip = false;
    bool vertical = true;
    bool ticks = true;
    bool clicked = false;
    bool clickable = false;
    unsigned channel_count;
    const unsigned max_channels;
    int* bar_x;
    int* bar_y;
    int* over_x;
    int* over_y;
    unsigned char* level;
    unsigned char* peak;
    unsigned char* clipped;
    int peak_size = 5;
    int bar_h = 200, bar_w = 8;
    int over_h = 4, over_w = 8;
    int tables[TABLE_COUNT][256];
    int label_y[LABEL_COUNT];
    int label_x[LABEL_COUNT];
    tcGuiImage* bar_image = nullptr;
    tcGuiImage* over_image = nullptr;
    tcGuiImage* bg_image = nullptr;
    tcGuiClickCallback click_callback = nullptr;

    tcGuiMeter(const char* name, tcBench* bench, int serial);
    ~tcGuiMeter() override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    bool mouse_press(int px, int py) override;
    void mouse_release(int px, int py) override;
    bool accepts_press() override { return clickable; }
    void paint(QPainter* painter) override;

    // Base inherit, then the meter's own settings when from is a meter.
    void inherit_meter(const tcGuiObject* from);

    // Style, over indicators and channel count (clamped to 0 .. max channels) for the owner;
    // invalidates only when something changed.
    void set_type(int style, bool clip, int channels);
    // Channel-count bytes each; repaints only the bars (and over indicators) and only on change.
    void set_levels(const unsigned char* level, const unsigned char* peak, const unsigned char* clip);
    // Style by its exact name; an unknown name changes nothing and answers false.
    bool set_style(const char* style_name);
    void set_chans(unsigned n);
    // Bar and over-indicator position of channel ch; ignored outside 0 .. max channels - 1.
    void set_bar_pos(int ch, int bx, int by, int ox, int oy);

    // Style code of a name, -1 for none.
    static int style_code(const char* style_name);
    // Pixel of a level byte in the table of a style (after create).
    int level_pixel(int style_code, unsigned char b) const;
    // Bar and over-indicator rectangles of channel c, absolute.
    QRect bar_rect(unsigned c) const;
    QRect over_rect(unsigned c) const;

private:
    void build_tables();
    void paint_bar(QPainter* p, unsigned c);
    void paint_over(QPainter* p, unsigned c);
    void paint_labels(QPainter* p);
    // The printed scale, drawn once and blitted on the frequent bar repaints.
    tcTextCache label_cache[LABEL_COUNT];
    // Strip section sizes of a meter image, with the six-section warning.
    void measure_strip(tcGuiImage* image, const char* warning, int* sw, int* sh);
};
