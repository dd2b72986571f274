// The default skin's limiter page: the multiband limiter's switches and knobs, the bass and AM
// controls, and the output delay in its own group, in the page area below the rule at y 148.
#include "skingen.h"
#include "skingen_palette.h"

#include <QList>

namespace
{
const QRgb k_accent = k_pal_accent;
const QRgb k_dim = k_pal_text_dim;

const tsGenRow k_lim_rows[] = {
    // Multiband limiter.
    {GEN_CHECKBOX, "CNTRL_LIMITERS_MB_IN", 632, 170, 16, 16, "Limiter in", k_accent, nullptr, 0, 90},
    {GEN_COMBO, "CNTRL_LIMITERS_KNEE", 632, 214, 80, 20, "Knee", k_accent, "DROP"},
    {GEN_RADIO, "CNTRL_LIMITERS_MBLIM_TYPE", 752, 170, 16, 16, "Drag", k_accent, nullptr, 0, 0,
     "CNTRL_LIMITERS_MBLIM_TYPE_THR=Threshold|CNTRL_LIMITERS_MBLIM_TYPE_ATT=Attack|"
     "CNTRL_LIMITERS_MBLIM_TYPE_REL=Release"},
    {GEN_KNOB, "CNTRL_LIMITERS_MB_DRIVE_KNOB", 890, 170, 36, 36, "Drive", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_LIMITERS_MB_DRIVE_DSPY", 876, 224, 64, 18, nullptr, k_pal_display_fg, "F_SMALL", 10},
    {GEN_KNOB, "CNTRL_LIMITERS_MB_CLIP_KNOB", 990, 170, 36, 36, "Clip", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_LIMITERS_MB_CLIP_DSPY", 976, 224, 64, 18, nullptr, k_pal_display_fg, "F_SMALL", 10},

    // Bass and AM.
    {GEN_KNOB, "CNTRL_LIMITERS_BASS_ENH_KNOB", 640, 300, 36, 36, "Bass enh.", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_LIMITERS_BASS_ENH_DSPY", 626, 354, 64, 18, nullptr, k_pal_display_fg, "F_SMALL", 10},
    {GEN_CHECKBOX, "CNTRL_LIMITERS_LFE_ENABLE", 724, 302, 16, 16, "LFE", k_accent, nullptr, 0, 70},
    {GEN_CHECKBOX, "CNTRL_LIMITERS_LFE_1_2", 724, 330, 16, 16, "LFE 1/2", k_accent, nullptr, 0, 70},
    {GEN_COMBO, "CNTRL_LIMITERS_LBS_SHAPE", 820, 304, 80, 20, "LBS shape", k_accent, "DROP"},
    {GEN_COMBO, "CNTRL_LIMITERS_AM_EMP", 820, 352, 80, 20, "AM emphasis", k_accent, "DROP"},
    {GEN_KNOB, "CNTRL_LIMITERS_LBS_BOOST_KNOB", 940, 300, 36, 36, "LBS boost", k_accent, "RING_BAR", 0, 84},
    {GEN_DISPLAY, "CNTRL_LIMITERS_LBS_BOOST_DSPY", 926, 354, 64, 18, nullptr, k_pal_display_fg, "F_SMALL", 10},

    // Output delay: seconds, milliseconds, microseconds.
    {GEN_SLIDER, "CNTRL_LIMITERS_DELAY_S_KNOB", 640, 440, 24, 120, "s", k_accent, "vert"},
    {GEN_SLIDER, "CNTRL_LIMITERS_DELAY_MS_KNOB", 700, 440, 24, 120, "ms", k_accent, "vert"},
    {GEN_SLIDER, "CNTRL_LIMITERS_DELAY_US_KNOB", 760, 440, 24, 120, "us", k_accent, "vert"},
    {GEN_LABEL, "CNTRL_LIMITERS_DELAY_DSPY_LABEL", 840, 440, 120, 16, "Delay (seconds)", k_dim, "F_SMALL"},
    {GEN_DISPLAY, "CNTRL_LIMITERS_DELAY_DSPY", 840, 460, 110, 18, nullptr, k_pal_display_fg, "F_SMALL", 10},
    {GEN_LABEL, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY_LABEL", 840, 500, 120, 16, "Samples (48 kHz)", k_dim,
     "F_SMALL"},
    {GEN_DISPLAY, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY", 840, 520, 110, 18, nullptr, k_pal_display_fg, "F_SMALL",
     10},
};

// The delay's caption, shown and hidden with the page as the delay group (a frame there would be
// painted over the sliders).
const tsGenRow k_delay_group[] = {
    {GEN_LABEL, "DELAY_TITLE", 632, 412, 200, 18, "OUTPUT DELAY", k_pal_text, "F_SMALL"},
};
} // namespace

#define KX_ROWS(a) a, int(sizeof(a) / sizeof(a[0]))

QList<tsGenGroup> gen_default_lim_groups()
{
    return {{"CNTRL_LIMITERS_DELAY_GROUP", KX_ROWS(k_delay_group)}, {nullptr, KX_ROWS(k_lim_rows)}};
}
