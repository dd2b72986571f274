// The default skin's compressor page: AGC and compressor switches, the drag-kind choice for the
// main graph, knobs, and the combos of the global AGC, band coupling and crossovers, in the page
// area below the rule at y 148.
#include "skingen.h"
#include "skingen_palette.h"

#include <QList>

namespace
{
// Describes the compressor page as constant rows of widget kind, control name, place, size,
// caption and colour, and hands them out as two groups. The caption over the knobs goes to the
// page's free-draw container, while the working controls form a group with no container. Both
// groups point straight into the arrays below, so a list can be built on each call without copying
// a row. Changing the page means editing rows; the counts follow from the array sizes.
const QRgb k_accent = k_pal_accent;
const QRgb k_dim = k_pal_text_dim;
const QRgb k_fg = k_pal_display_fg;

// Places are absolute, so a control and its companion must be moved together. A knob's display
// starts 14 to the left and 54 down: the Drive knob at 634, 420 has its 64-wide display at 620,
// 474, which centres it under the 36-wide knob (634 + 18 - 32 = 620). Combos step by 90 across and
// 50 down. A radio's last string lists its choices as name=caption parted by "|"; where it is
// split over source lines the pieces are joined as they stand, so each piece but the last must end
// in "|".
const tsGenRow k_comp_rows[] = {
    // Switches; the two key-band boxes act as a pair.
    {GEN_CHECKBOX, "CNTRL_COMP_AGC_ENABLE", 620, 170, 16, 16, "AGC in", k_accent, nullptr, 0, 90},
    {GEN_CHECKBOX, "CNTRL_COMP_COMP_ENABLE", 620, 194, 16, 16, "Comp in", k_accent, nullptr, 0, 90},
    {GEN_CHECKBOX, "CNTRL_COMP_GAGC_ENABLE", 620, 218, 16, 16, "Global AGC", k_accent, nullptr, 0, 90},
    {GEN_CHECKBOX, "CNTRL_COMP_GAGC_CREEP_ENABLE", 620, 242, 16, 16, "Creep", k_accent, nullptr, 0, 90},
    {GEN_CHECKBOX, "CNTRL_AGC_CPL_KEYBAND", 620, 282, 16, 16, "Key band 3", k_accent, nullptr, 0, 90},
    {GEN_CHECKBOX, "CNTRL_AGC_CPL_KEYBAND2", 620, 306, 16, 16, "Key band 2", k_accent, nullptr, 0, 90},
    {GEN_LABEL, "CNTRL_COMP_GAGC_ENABLE_LABEL1", 760, 170, 160, 16, "Global AGC", k_dim, "F_SMALL"},
    {GEN_LABEL, "CNTRL_COMP_GAGC_ENABLE_LABEL2", 760, 188, 160, 16, "with the AGC", k_dim, "F_SMALL"},
    {GEN_RADIO, "CNTRL_AGC_FRZMOD", 760, 230, 16, 16, "AGC freeze", k_accent, nullptr, 0, 0,
     "CNTRL_AGC_FRZMOD_OOZE=Ooze|CNTRL_AGC_FRZMOD_GATE=Gate"},
    {GEN_RADIO, "CNTRL_GAGC_FRZMOD", 860, 230, 16, 16, "GAGC freeze", k_accent, nullptr, 0, 0,
     "CNTRL_GAGC_FRZMOD_OOZE=Ooze|CNTRL_GAGC_FRZMOD_GATE=Gate"},
    {GEN_RADIO, "CNTRL_COMP_TYPE", 972, 170, 16, 16, "Drag", k_accent, nullptr, 0, 0,
     "CNTRL_COMP_TYPE_A_ATT=Lev attack|CNTRL_COMP_TYPE_A_REL=Lev release|CNTRL_COMP_TYPE_A_FRZ=Freeze off.|"
     "CNTRL_COMP_TYPE_A_BK=Density|CNTRL_COMP_TYPE_C_THR=Thresh|CNTRL_COMP_TYPE_C_ATT=Comp attack|"
     "CNTRL_COMP_TYPE_C_REL=Comp release|CNTRL_COMP_TYPE_C_RAT=Ratio|CNTRL_COMP_TYPE_C_MIX=AGC mix|"
     "CNTRL_COMP_TYPE_C_WIDTH=St enh"},

    // Knobs.
    {GEN_KNOB, "CNTRL_COMP_DRV_KNOB", 634, 420, 36, 36, "Drive", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_COMP_DRV_DSPY", 620, 474, 64, 18, nullptr, k_fg, "F_SMALL", 10},
    {GEN_KNOB, "CNTRL_COMP_STEREO_ENH_KNOB", 724, 420, 36, 36, "St enh", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_COMP_STEREO_ENH_DSPY", 710, 474, 64, 18, nullptr, k_fg, "F_SMALL", 10},
    {GEN_KNOB, "CNTRL_AGC_FRZDLY_KNOB", 814, 420, 36, 36, "Frz delay", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_AGC_FRZDLY_DSPY", 800, 474, 64, 18, nullptr, k_fg, "F_SMALL", 10},
    {GEN_KNOB, "CNTRL_AGC_CPL_BAND2_KNOB", 904, 420, 36, 36, "Cpl 2", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_AGC_CPL_BAND2_DSPY", 890, 474, 64, 18, nullptr, k_fg, "F_SMALL", 10},

    // Combos: AGC and global AGC.
    {GEN_COMBO, "CNTRL_AGC_FRZ_THR", 620, 524, 80, 20, "Frz thr", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_COMP_DMSTR", 710, 524, 80, 20, "Width", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_COMP_STEREO_ENH", 800, 524, 80, 20, "St enh", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_GAGC_GATE_THR", 890, 524, 80, 20, "Gate", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_COUPLING", 980, 524, 80, 20, "Coupling", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_GAGC_SPEED_ATT", 620, 574, 80, 20, "Attack", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_GAGC_SPEED_REL", 710, 574, 80, 20, "Release", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_GAGC_CREEPUP", 800, 574, 80, 20, "Creep up", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_GAGC_CREEPDN", 890, 574, 80, 20, "Creep dn", k_accent, "DROP"},

    // Band coupling; a key band's combo and its "Key" stand-in share one place.
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND1", 620, 624, 80, 20, "Cpl 1", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND2", 710, 624, 80, 20, "Cpl 2", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND2KEY", 710, 624, 80, 20, "Cpl 2", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND3", 800, 624, 80, 20, "Cpl 3", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND3KEY", 800, 624, 80, 20, "Cpl 3", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND4", 890, 624, 80, 20, "Cpl 4", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_AGC_CPL_BAND5", 980, 624, 80, 20, "Cpl 5", k_accent, "DROP"},

    // Crossovers.
    {GEN_COMBO, "CNTRL_COMP_XFR1", 620, 674, 80, 20, "Xover 1", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_COMP_XFR2", 710, 674, 80, 20, "Xover 2", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_COMP_XFR3", 800, 674, 80, 20, "Xover 3", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_COMP_XFR4", 890, 674, 80, 20, "Xover 4", k_accent, "DROP"},
};

// The caption ends at y 414 (396 + 18), just above the knobs at 420, so moving the knob row up
// means moving this too.
const tsGenRow k_comp_deco[] = {
    {GEN_LABEL, "COMP_KNOBS_TITLE", 620, 396, 200, 18, "AGC / COMPRESSOR", k_pal_text, "F_SMALL"},
};
} // namespace

// Gives two initialisers, the array's first row and its row count, so it fits only where both are
// wanted side by side. The argument must be a real array: with a pointer the sizeof division would
// no longer give the number of rows.
#define KX_ROWS(a) a, int(sizeof(a) / sizeof(a[0]))

// The list is new on each call, but its pointers lead to constant arrays that last as long as the
// program, so the caller may keep or copy it freely.
QList<tsGenGroup> gen_default_comp_groups()
{
    // A null container marks rows that belong to no free-draw container; the caption's group names
    // the one it is drawn in.
    return {{"CNTRL_COMP_FREE_DRAW", KX_ROWS(k_comp_deco)}, {nullptr, KX_ROWS(k_comp_rows)}};
}
