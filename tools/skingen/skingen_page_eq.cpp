// The default skin's Parametric EQ page: the low shelf, the two peaking sections and the high
// shelf in four columns (frequency, width, gain from the top), and the master switch, in the page
// area below the rule at y 148.
#include "skingen.h"
#include "skingen_palette.h"

#include <QList>

namespace
{
const QRgb k_accent = k_pal_accent;

#define KX_EQ_KNOB(id, x, y, caption)                                                                        \
    {                                                                                                        \
        GEN_KNOB, id "_KNOB", x, y, 36, 36, caption, k_accent, "RING_BAR", 0, 84                             \
    }
#define KX_EQ_DSPY(id, x, y)                                                                                 \
    {                                                                                                        \
        GEN_DISPLAY, id "_DSPY", x - 14, y + 54, 64, 18, nullptr, k_pal_display_fg, "F_SMALL", 10            \
    }

const tsGenRow k_eq_rows[] = {
    KX_EQ_KNOB("CNTRL_SEQ1_F", 644, 200, "Freq."),  KX_EQ_DSPY("CNTRL_SEQ1_F", 644, 200),
    KX_EQ_KNOB("CNTRL_SEQ1_L", 644, 400, "Gain"),   KX_EQ_DSPY("CNTRL_SEQ1_L", 644, 400),
    KX_EQ_KNOB("CNTRL_PEQ1_F", 756, 200, "Freq."),  KX_EQ_DSPY("CNTRL_PEQ1_F", 756, 200),
    KX_EQ_KNOB("CNTRL_PEQ1_Q", 756, 300, "Width"),  KX_EQ_DSPY("CNTRL_PEQ1_Q", 756, 300),
    KX_EQ_KNOB("CNTRL_PEQ1_L", 756, 400, "Gain"),   KX_EQ_DSPY("CNTRL_PEQ1_L", 756, 400),
    KX_EQ_KNOB("CNTRL_PEQ2_F", 868, 200, "Freq."),  KX_EQ_DSPY("CNTRL_PEQ2_F", 868, 200),
    KX_EQ_KNOB("CNTRL_PEQ2_Q", 868, 300, "Width"),  KX_EQ_DSPY("CNTRL_PEQ2_Q", 868, 300),
    KX_EQ_KNOB("CNTRL_PEQ2_L", 868, 400, "Gain"),   KX_EQ_DSPY("CNTRL_PEQ2_L", 868, 400),
    KX_EQ_KNOB("CNTRL_SEQ2_F", 980, 200, "Freq."),  KX_EQ_DSPY("CNTRL_SEQ2_F", 980, 200),
    KX_EQ_KNOB("CNTRL_SEQ2_L", 980, 400, "Gain"),   KX_EQ_DSPY("CNTRL_SEQ2_L", 980, 400),
    {GEN_CHECKBOX, "CNTRL_PEQ_ENABLE", 632, 520, 16, 16, "EQ in", k_accent, nullptr, 0, 90},
};
#undef KX_EQ_KNOB
#undef KX_EQ_DSPY

// The page's title and the section captions over the columns; drawn only while the page is shown.
const tsGenRow k_eq_deco[] = {
    {GEN_LABEL, "TITLE", 620, 118, 320, 22, "PARAMETRIC EQUALISER", k_pal_text, "F_HEAD"},
    {GEN_LABEL, "SEQ1_TITLE", 624, 166, 100, 18, "LOW SHELF", k_pal_text, "F_SMALL"},
    {GEN_LABEL, "PEQ1_TITLE", 748, 166, 100, 18, "MID 1", k_pal_text, "F_SMALL"},
    {GEN_LABEL, "PEQ2_TITLE", 860, 166, 100, 18, "MID 2", k_pal_text, "F_SMALL"},
    {GEN_LABEL, "SEQ2_TITLE", 962, 166, 100, 18, "HIGH SHELF", k_pal_text, "F_SMALL"},
};
} // namespace

#define KX_ROWS(a) a, int(sizeof(a) / sizeof(a[0]))

QList<tsGenGroup> gen_default_eq_groups()
{
    return {{"CNTRL_PEQ_FREE_DRAW", KX_ROWS(k_eq_deco)}, {nullptr, KX_ROWS(k_eq_rows)}};
}
