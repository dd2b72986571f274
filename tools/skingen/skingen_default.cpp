// The program's default skin: the frame every page stands in. How to add a page's controls:
// see README.md in this folder.
#include "skingen.h"
#include "skingen_palette.h"

#include <QList>
#include <vector>

namespace
{
// The window: a 720p front panel, which fits a 1366 x 768 screen at scale 1.
const int k_w = 1280, k_h = 720;

// The page area, right of the graph: every numbered page lays its controls out in it.
const int k_page_x = 604, k_page_y = 108, k_page_w = 484, k_page_h = 600;
// Where a page's title stands, and the engraved rule under it.
const int k_title_x = k_page_x + 16, k_title_y = k_page_y + 10;
const int k_rule_y = k_page_y + 40;

// Background art, in drawing order.
const tsGenPanel k_panels[] = {
    {0, 0, k_w, 46, GEN_PANEL_BAR},
    // Wells of the three status displays.
    {468, 9, 114, 28, GEN_PANEL_WELL},
    {588, 9, 204, 28, GEN_PANEL_WELL},
    {798, 9, 304, 28, GEN_PANEL_WELL},
    // The signal-flow strip: five blocks in signal order, then the factory and system pages.
    {12, 54, k_w - 24, 46, GEN_PANEL_RAISED},
    {146, 60, 22, 34, GEN_PANEL_ARROW},
    {292, 60, 22, 34, GEN_PANEL_ARROW},
    {438, 60, 22, 34, GEN_PANEL_ARROW},
    {584, 60, 22, 34, GEN_PANEL_ARROW},
    // The graph, with the main page's controls under it.
    {12, 108, 580, 270, GEN_PANEL_RAISED},
    {20, 116, 564, 254, GEN_PANEL_WELL},
    {12, 386, 580, 322, GEN_PANEL_RAISED},
    {24, 430, 556, 2, GEN_PANEL_RULE},
    // The page area.
    {k_page_x, k_page_y, k_page_w, k_page_h, GEN_PANEL_RAISED},
    {k_page_x + 12, k_rule_y, k_page_w - 24, 2, GEN_PANEL_RULE},
    // The meter bay.
    {1100, 108, 168, 600, GEN_PANEL_RAISED},
    {1112, k_rule_y, 144, 2, GEN_PANEL_RULE},
};

// Top-level controls of the main page that the frame itself needs.
const QRgb k_accent = k_pal_accent;
const tsGenRow k_frame_rows[] = {
    // Window controls and the status texts the main window writes.
    {GEN_BUTTON, "SYS_ABOUT", 1150, 11, 32, 24, "?", k_accent, "F_TITLE"},
    {GEN_BUTTON, "SYS_MINIMIZE", 1188, 11, 32, 24, "\xe2\x80\x93", k_accent, "F_TITLE"},
    {GEN_BUTTON, "SYS_EXIT", 1226, 11, 32, 24, "\xc3\x97", k_accent, "F_TITLE"},
    {GEN_DISPLAY, "STAT_ONLINE", 471, 12, 108, 22, nullptr, k_pal_display_fg, "F_MONO", 12},
    {GEN_DISPLAY, "STAT_DEVICE", 591, 12, 198, 22, nullptr, k_pal_display_fg, "F_MONO", 24},
    {GEN_DISPLAY, "STAT_PRESET", 801, 12, 298, 22, nullptr, k_pal_display_fg, "F_MONO", 36},
    // Page buttons: image state n = 2 x (block switched out) + (page shown).
    {GEN_BUTTON, "FLOW_INPUT", 24, 60, 122, 34, "INPUT", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_PEQ", 170, 60, 122, 34, "EQUALISER", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_COMP", 316, 60, 122, 34, "AGC / COMP", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_FM_OUT", 462, 60, 122, 34, "LIMITER", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_FM_PLEX", 608, 60, 122, 34, "OUTPUT", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_TEST", 800, 60, 92, 34, "TEST A", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_TEST_B", 900, 60, 92, 34, "TEST B", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_TEST_C", 1000, 60, 92, 34, "TEST C", k_accent, "F_HEAD", 4},
    {GEN_BUTTON, "FLOW_SYSTEM", 1134, 60, 122, 34, "SYSTEM", k_accent, "F_HEAD", 4},
    {GEN_KPGRAPH, "MAIN_GRAPH", 22, 118, 560, 250, nullptr, 0x4FC3F7, nullptr},
    // The graph draggers' pictures (the compressor and limiter pages).
    {GEN_STRIP, "MBLimDragger", 0, 0, 16, 16, nullptr, k_accent, "dragger"},
    {GEN_STRIP, "MBLimCheckbox", 0, 0, 34, 16, nullptr, k_accent, "cell"},
};

// The rest of the main page: graph choices, presets, quick-save, headphones (under the graph)
// and the meters (in the meter bay).
const int k_mx1 = 1116, k_mx2 = 1190; // the meter bay's two columns
const tsGenRow k_main_rows[] = {
    {GEN_BUTTON, "GRAPH_INPUT", 24, 396, 74, 24, "INPUT", k_accent, "F_SMALL", 2},
    {GEN_BUTTON, "GRAPH_PDOUT", 102, 396, 74, 24, "OUTPUT", k_accent, "F_SMALL", 2},
    {GEN_CHECKBOX, "GRAPH_VIEW_AUDIO", 196, 400, 16, 16, "Spectrum", k_accent, nullptr},
    {GEN_CHECKBOX, "GRAPH_VIEW_GR", 274, 400, 16, 16, "Gain red.", k_accent, nullptr},
    {GEN_CHECKBOX, "GRAPH_VIEW_CNTRLS", 352, 400, 16, 16, "Controls", k_accent, nullptr},
    {GEN_CHECKBOX, "GRAPH_VIEW_LR", 430, 400, 16, 16, "Right", k_accent, nullptr},
    {GEN_CHECKBOX, "GRAPH_VIEW_OSCOPE", 508, 400, 16, 16, "Scope", k_accent, nullptr},
    {GEN_BUTTON, "SAVE", 24, 470, 128, 30, "SAVE", k_accent, "F_HEAD"},
    {GEN_BUTTON, "TAKE", 160, 470, 128, 30, "TAKE", k_accent, "F_HEAD"},
    {GEN_BUTTON, "PRESETS", 24, 506, 128, 30, "LIBRARY", k_accent, "F_HEAD"},
    {GEN_BUTTON, "DEVICES", 160, 506, 128, 30, "DEVICES", k_accent, "F_HEAD"},
    {GEN_CHECKBOX, "ONLINE", 26, 548, 16, 16, "On line", k_pal_led_green, nullptr},
    {GEN_BUTTON, "QSAVEA", 24, 612, 60, 30, "A", k_accent, "F_HEAD", 2},
    {GEN_BUTTON, "QSAVEB", 90, 612, 60, 30, "B", k_accent, "F_HEAD", 2},
    {GEN_BUTTON, "QSAVEAB", 160, 612, 128, 30, "B = A", k_accent, "F_HEAD"},
    {GEN_KNOB, "HDPN_KNOB", 330, 474, 60, 60, "Level", k_accent, "RING_BAR"},
    {GEN_COMBO, "HDPN_SRC", 412, 496, 160, 22, "Source", k_accent, "DROP"},
    {GEN_COMBO, "GR_CHOICE", 330, 626, 160, 22, "Meter", k_accent, "DROP"},
    // Meters: bars of 120 pixels; each meter is about 60 pixels wide with its scale.
    {GEN_METER, "METER_IN", k_mx1, 172, 8, 120, nullptr, k_pal_text_dim, "VUFS30"},
    {GEN_METER, "METER_IN2", k_mx2, 172, 8, 120, nullptr, k_pal_text_dim, "VUFS30"},
    {GEN_CHECKBOX, "METER_IN_RANGE", k_mx1 + 2, 306, 16, 16, "60 dB", k_accent, nullptr},
    {GEN_METER, "METER_GR", k_mx1, 364, 8, 120, nullptr, k_pal_text_dim, "GR20"},
    {GEN_METER, "METER_BS412_LEV", k_mx2, 364, 8, 120, nullptr, k_pal_text_dim, "VU30"},
    {GEN_LABEL, "METER_GR_LABEL_TITLE", k_mx1, 344, 70, 16, "GR", k_pal_text_dim, "F_SMALL"},
    {GEN_LABEL, "METER_GR_LABEL_LEFT", k_mx1 - 1, 492, 11, 14, "L", k_pal_text_dim, "F_SMALL"},
    {GEN_LABEL, "METER_GR_LABEL_RIGHT", k_mx1 + 11, 492, 11, 14, "R", k_pal_text_dim, "F_SMALL"},
    // The captions the page copies into the three above; never drawn themselves.
    {GEN_LABEL, "GR_LABEL_TITLE", k_mx1, 690, 8, 8, "GR", k_gen_clear, "F_SMALL"},
    {GEN_LABEL, "GR_LABEL_LEFT", k_mx1 + 10, 690, 8, 8, "L", k_gen_clear, "F_SMALL"},
    {GEN_LABEL, "GR_LABEL_RIGHT", k_mx1 + 20, 690, 8, 8, "R", k_gen_clear, "F_SMALL"},
    {GEN_LABEL, "GR_BS_LABEL_TITLE", k_mx1 + 30, 690, 8, 8, "GR / BS412", k_gen_clear, "F_SMALL"},
    {GEN_LABEL, "GR_BS_LABEL_LEFT", k_mx1 + 40, 690, 8, 8, "GR", k_gen_clear, "F_SMALL"},
    {GEN_LABEL, "GR_BS_LABEL_RIGHT", k_mx1 + 50, 690, 8, 8, "BS", k_gen_clear, "F_SMALL"},
    {GEN_METER, "METER_TX", k_mx1, 548, 8, 120, nullptr, k_pal_text_dim, "VU30"},
    {GEN_METER, "METER_AES", k_mx2, 548, 8, 120, nullptr, k_pal_text_dim, "VU30"},
};

// The main page's decoration: the name plate and the captions of its sections.
#define KX_CAPTION(id, x, y, text)                                                                           \
    {                                                                                                        \
        GEN_LABEL, id, x, y, 70, 16, text, k_pal_text_dim, "F_SMALL"                                         \
    }
const tsGenRow k_main_deco[] = {
    {GEN_LABEL, "LOGO", 22, 8, 110, 30, "KX48 PRO", k_pal_text, "F_TITLE"},
    {GEN_LABEL, "LOGO_SUB", 128, 14, 220, 18, "AM AUDIO PROCESSOR", k_pal_text_dim, "F_SMALL"},
    {GEN_LABEL, "METERS_TITLE", 1116, k_title_y, 140, 22, "LEVELS", k_pal_text, "F_HEAD"},
    {GEN_LABEL, "PRESETS_TITLE", 24, 440, 200, 22, "PRESETS", k_pal_text, "F_HEAD"},
    {GEN_LABEL, "QSAVE_TITLE", 24, 582, 200, 22, "QUICK SAVE", k_pal_text, "F_HEAD"},
    {GEN_LABEL, "HDPN_TITLE", 330, 440, 200, 22, "HEADPHONES", k_pal_text, "F_HEAD"},
    {GEN_LABEL, "GR_TITLE", 330, 582, 200, 22, "GAIN REDUCTION", k_pal_text, "F_HEAD"},
    KX_CAPTION("IN_CAPTION", k_mx1, 154, "INPUT"),
    KX_CAPTION("IN2_CAPTION", k_mx2, 154, "INPUT 2"),
    KX_CAPTION("BS412_CAPTION", k_mx2, 344, "BS412"),
    KX_CAPTION("TX_CAPTION", k_mx1, 530, "TX OUT"),
    KX_CAPTION("AES_CAPTION", k_mx2, 530, "AES OUT"),
};
#undef KX_CAPTION

// One title per numbered page, in its *_FREE_DRAW container.
#define KX_PAGE_TITLE(text)                                                                                  \
    {                                                                                                        \
        GEN_LABEL, "TITLE", k_title_x, k_title_y, 320, 22, text, k_pal_text, "F_HEAD"                        \
    }
const tsGenRow k_comp_deco[] = {KX_PAGE_TITLE("AGC AND MULTIBAND COMPRESSOR")};
const tsGenRow k_lim_deco[] = {KX_PAGE_TITLE("MULTIBAND LIMITER")};
#undef KX_PAGE_TITLE

#define KX_ROWS(a) a, int(sizeof(a) / sizeof(a[0]))
// Page containers (decoration) and, after them, each page's top-level controls; the Input,
// output, System and test pages follow from skingen_pages.cpp.
const tsGenGroup k_groups[] = {
    {nullptr, KX_ROWS(k_main_rows)},
    {"MAIN_FREE_DRAW", KX_ROWS(k_main_deco)},
    {"CNTRL_COMP_FREE_DRAW", KX_ROWS(k_comp_deco)},
    {"CNTRL_LIMITERS_FREE_DRAW", KX_ROWS(k_lim_deco)},
};

// Colours the pages look up by name.
const tsGenColor k_colors[] = {
    {"QSaveColor1", k_pal_amber},    // quick-save side in use
    {"QSaveColor2", k_pal_text_dim}, // the other side
    {"MBLimitColor", k_pal_yellow},  // limiter gain reduction trace
    {"MBClipColor", 0xE060E0},       // clipper trace
    {"PEQSUMcolor", 0x2E5A78},       // EQ sum area
    {"PEQ1color", 0xF2A93B},         // EQ bands
    {"PEQ2color", 0x46D36E},         {"PEQ3color", 0x3AA8F0},
    {"PEQ4color", 0xE5484D},         {"PSEQ1color", 0xC08AF0}, // low shelf
    {"PSEQ2color", 0x4FD8D0},                                  // high shelf
};

const tsGenLayout k_default = {
    "default",
    k_w,
    k_h,
    k_pal_plate_top,
    k_pal_text,
    KX_ROWS(k_frame_rows),
    &g_gen_face_look,
    true,
    KX_ROWS(k_groups),
    KX_ROWS(k_colors),
    KX_ROWS(k_panels),
};
#undef KX_ROWS
} // namespace

QList<tsGenGroup> gen_default_page_groups();
QList<tsGenGroup> gen_default_lim_groups();
QList<tsGenGroup> gen_default_eq_groups();
QList<tsGenGroup> gen_default_comp_groups();

const tsGenLayout& gen_default_layout()
{
    static tsGenLayout layout = k_default;
    static std::vector<tsGenGroup> groups;
    if (groups.empty())
    {
        groups.assign(k_groups, k_groups + sizeof(k_groups) / sizeof(k_groups[0]));
        for (const tsGenGroup& g : gen_default_page_groups())
            groups.push_back(g);
        for (const tsGenGroup& g : gen_default_lim_groups())
            groups.push_back(g);
        for (const tsGenGroup& g : gen_default_eq_groups())
            groups.push_back(g);
        for (const tsGenGroup& g : gen_default_comp_groups())
            groups.push_back(g);
        layout.groups = groups.data();
        layout.group_count = int(groups.size());
    }
    return layout;
}
