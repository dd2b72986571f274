/*
 * Runs a page where per-band limiter values are dragged on a graph and an output delay is set by
 * three sliders or a typed number of seconds. A radio choice picks the kind of band value being
 * edited; drag_kind holds it, and the drag methods use it to find the settings to read and write.
 * The delay is stored as one count of samples. A slider or seconds edit is converted to samples,
 * written, then read back from the active settings so that sliders and displays agree.
 */
#include "pages/tc_control_group_fm_out.h"

#include "pages/tc_control_group_main.h"
#include "pages/tc_control_guard.h"
#include "pages/tc_kp8_bench.h"
#include "pages/tc_mb_band_curves.h"
#include "pages/tc_mb_slide_dragger.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_slider.h"

#include <cmath>
#include <cstdio>

namespace
{
// This list ends at id 0, whereas the binding tables below end at id -1.
const tsControlDef k_controls[] = {
    {11001, "CNTRL_LIMITERS_FREE_DRAW"},
    {11002, "CNTRL_LIMITERS_MB_IN"},
    {11003, "CNTRL_LIMITERS_KNEE"},
    {11004, "CNTRL_LIMITERS_BASS_ENH_KNOB"},
    {11005, "CNTRL_LIMITERS_BASS_ENH_DSPY"},
    {11008, "CNTRL_LIMITERS_LFE_1_2"},
    {11009, "CNTRL_LIMITERS_LFE_ENABLE"},
    {11006, "CNTRL_LIMITERS_MB_DRIVE_KNOB"},
    {11007, "CNTRL_LIMITERS_MB_DRIVE_DSPY"},
    {11010, "CNTRL_LIMITERS_MB_CLIP_KNOB"},
    {11011, "CNTRL_LIMITERS_MB_CLIP_DSPY"},
    {11012, "CNTRL_LIMITERS_MBLIM_TYPE"},
    {11013, "CNTRL_LIMITERS_MBLIM_TYPE_ATT"},
    {11014, "CNTRL_LIMITERS_MBLIM_TYPE_REL"},
    {11015, "CNTRL_LIMITERS_MBLIM_TYPE_THR"},
    {11016, "CNTRL_LIMITERS_DELAY_S_KNOB"},
    {11017, "CNTRL_LIMITERS_DELAY_MS_KNOB"},
    {11018, "CNTRL_LIMITERS_DELAY_US_KNOB"},
    {11019, "CNTRL_LIMITERS_DELAY_DSPY"},
    {11020, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY"},
    {11021, "CNTRL_LIMITERS_DELAY_GROUP"},
    {11022, "CNTRL_LIMITERS_DELAY_DSPY_LABEL"},
    {11023, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY_LABEL"},
    {11024, "CNTRL_LIMITERS_AM_EMP"},
    {11025, "CNTRL_LIMITERS_LBS_SHAPE"},
    {11026, "CNTRL_LIMITERS_LBS_BOOST_KNOB"},
    {11027, "CNTRL_LIMITERS_LBS_BOOST_DSPY"},
    {0, nullptr},
};

const tsSwitchBinding k_switches[] = {
    {11002, VALUE_ID_MB_IN, 0},
    {11008, VALUE_ID_LFE_1_2, 0},
    {11009, VALUE_ID_LFE_ENABLE, 0},
    {-1, 0, 0},
};

// Each control bound here gets its item texts from fill_combo_list, so a new row needs a case
// there too.
const tsComboBinding k_combos[] = {
    {11003, VALUE_ID_MB_KNEE, 0, nullptr},
    {11024, VALUE_ID_AM_EMP, 0, nullptr},
    {11025, VALUE_ID_AM_LBS_BASS_CPL, 0, nullptr},
    {-1, 0, 0, nullptr},
};

const tsKnobBinding k_knobs[] = {
    {11006, 11007, VALUE_ID_COMP_MSTR, "dB"},
    {11010, 11011, VALUE_ID_OUT_LIM_DRV, "dB"},
    {11004, 11005, VALUE_ID_BASS_ENH_OUT, "dB"},
    {11026, 11027, VALUE_ID_AM_LBS_BASS_BOOST, "dB"},
    {-1, 0, 0, nullptr},
};

// The LBS boost only means something while a bass shape is chosen.
const tcControlGuardSettingInt k_lbs_off(VALUE_ID_AM_LBS_BASS_CPL, 0);
// With the bass shape at 0, k_lbs_off holds and this guard fails, so knob 11026 and its display
// 11027 hide together; a shape of 2 shows both.
const tcControlGuardLogicalNot k_lbs_on(&k_lbs_off);
const tsGuardBinding k_show[] = {{11026, &k_lbs_on}, {11027, &k_lbs_on}, {-1, nullptr}};
} // namespace

const tsPageTables tcControlGroupFMOut::tables = {k_controls, k_switches, k_combos, k_knobs};

tcControlGroupFMOut::tcControlGroupFMOut(tcKPBench* b) : tcControlGroupMBLim(b, tables.controls, "FLOW_LIM")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
    drag_kind = KIND_THRESHOLD;
    // drag_kind already equals KIND_THRESHOLD at this point, so without force the call would
    // return early and leave the graph's title, axes and dragger unset.
    if (shown) select_drag_kind(KIND_THRESHOLD, true);
    add_guards(k_show, nullptr, nullptr);
    refresh_all();
}

namespace
{
enum
{
    CTRL_DELAY_S = 11016,
    CTRL_DELAY_MS = 11017,
    CTRL_DELAY_US = 11018,
    CTRL_DELAY_DSPY = 11019,
    CTRL_DELAY_SAMPLES_DSPY = 11020,
};

// A slider the skin lacks counts as 0, so the delay can still be built from the ones that exist.
int slider_value(const tcGuiSlider* s)
{
    return s ? s->value : 0;
}
} // namespace

// Adds the parts up in microseconds before converting, so the fraction is dropped once and not per
// part: 1 s, 2 ms and 500 us give 1002500 us, then 48120 samples. The sliders can reach 10 s 999
// ms 999 us, which would be 527999 samples and is cut to 480000. The sum is 64-bit because the
// product with 48 would overflow an int.
u32 tcControlGroupFMOut::samples_of_parts(int seconds, int milliseconds, int microseconds)
{
    long long us = ((long long)seconds * 1000 + milliseconds) * 1000 + microseconds;
    long long samples = us * 48 / 1000;
    if (samples < 0) return 0;
    return samples > DELAY_MAX_SAMPLES ? (u32)DELAY_MAX_SAMPLES : (u32)samples;
}

// Rounds to the nearest sample by adding a half before truncating: 0.00002 s is 0.96 samples and
// becomes 1, while 0.00001 s is 0.48 and becomes 0.
u32 tcControlGroupFMOut::samples_of_seconds(double seconds)
{
    // Held in double first: no NaN or infinity reaches the integer conversion.
    double samples = seconds * DELAY_RATE + 0.5;
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
    // Infinity passes on to the next line and is cut to the maximum.
    if (!(samples > 0.0)) return 0;
    if (samples > DELAY_MAX_SAMPLES) return DELAY_MAX_SAMPLES;
    return (u32)samples;
}

// Goes through whole microseconds: 48120 samples are 1002500 us, split into 1 s, 2 ms and 500 us.
// A single sample lasts 20.83 us and comes out as 20.
void tcControlGroupFMOut::parts_of_samples(u32 samples, int* seconds, int* milliseconds, int* microseconds)
{
    const u32 us = samples * 1000u / 48u; // 480000 samples stay well inside u32
    *seconds = (int)(us / 1000000u);
    *milliseconds = (int)(us % 1000000u / 1000u);
    *microseconds = (int)(us % 1000u);
}

// The slider pointers are looked up first because refresh_delay writes through them and skips null
// ones.
void tcControlGroupFMOut::refresh_all()
{
    delay_s = static_cast<tcGuiSlider*>(find_control(CTRL_DELAY_S, GUI_TYPE_SLIDER));
    delay_ms = static_cast<tcGuiSlider*>(find_control(CTRL_DELAY_MS, GUI_TYPE_SLIDER));
    delay_us = static_cast<tcGuiSlider*>(find_control(CTRL_DELAY_US, GUI_TYPE_SLIDER));
    set_knob_range(CTRL_DELAY_S, 0, 10);
    set_knob_range(CTRL_DELAY_MS, 0, 999);
    set_knob_range(CTRL_DELAY_US, 0, 999);
    set_display_editable(CTRL_DELAY_DSPY, true);
    set_display_edit_label(CTRL_DELAY_DSPY, "S");
    set_display_editable(CTRL_DELAY_SAMPLES_DSPY, true);
    set_display_edit_label(CTRL_DELAY_SAMPLES_DSPY, "");
    refresh_delay();
    if (band_curves) band_curves->show_a = band_curves->show_b = 1;
    refresh_knobs();
    sync_switches();
    refresh_combos();
    layout_bands();
}

void tcControlGroupFMOut::show_group(bool on)
{
    tcControlGroup::show_group(on);
    if (shown) layout_bands();
}

void tcControlGroupFMOut::refresh_combos()
{
    tcControlGroup::refresh_combos();
    if (auto* kp8 = dynamic_cast<tcKP8Bench*>(bench)) kp8->refresh_main();
}

// Only the radio group 11012 is handled. Picking the kind already in use changes nothing in
// select_drag_kind, since force is false, but the Main page's switch 1035 is still set to 1.
void tcControlGroupFMOut::on_radio(int ctrl_id, int item)
{
    if (ctrl_id != 11012) return;
    if (item == 11013)
        select_drag_kind(KIND_ATTACK, false);
    else if (item == 11014)
        select_drag_kind(KIND_RELEASE, false);
    else if (item == 11015)
        select_drag_kind(KIND_THRESHOLD, false);
    // Choosing what to drag brings the graph's controls view up.
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    if (kp8 && kp8->page_main) kp8->page_main->set_switch_value(1035, 1);
}

// Remembers the kind even while the page is hidden, then stops before touching the graph, which
// another page may be using. On a shown page the title, axes and dragger are replaced before the
// band values are loaded, and one repaint at the end shows the whole change.
void tcControlGroupFMOut::select_drag_kind(int kind, bool force)
{
    if (kind < 0 || kind >= KINDS) return;
    if (kind == drag_kind && !force) return;
    drag_kind = kind;
    if (!shown) return;
    tcGuiKpGraph* g = graph();
    if (!g) return;
    g->set_title_append(kind_title(kind), false);
    g->set_axes(kind_axis(kind), gr_axis, false);
    // Also takes another page's dragger off the graph, where it could still write that page's settings.
    g->set_dragger(slide_dragger, false);
    load_band_values(kind);
    repaint_graph();
}

void tcControlGroupFMOut::drag_set_value(int band, int raw)
{
    drag_write_band(kind_base(drag_kind), band, raw);
}

// A base of 0 means the kind has no settings, and the result is then 0, as it is without active
// settings. Negative raw values are raised to 0 before the cast, which would otherwise turn them
// into huge unsigned numbers.
float tcControlGroupFMOut::drag_raw_to_value(int raw)
{
    const u16 base = kind_base(drag_kind);
    SETTINGS* s = active_settings();
    return base && s ? s->raw_to_float(base, (u32)(raw < 0 ? 0 : raw)) : 0.0f;
}

int tcControlGroupFMOut::drag_value_to_raw(float value)
{
    const u16 base = kind_base(drag_kind);
    SETTINGS* s = active_settings();
    return base && s ? (int)s->float_to_raw(base, value) : 0;
}

// The settings of a kind lie in a row from its base, one per band, so id - base is the band: base
// + 2 moves the handle of band 2. Ids outside the row are ignored.
void tcControlGroupFMOut::refresh_handle(int kind, u16 id)
{
    if (!shown || kind != drag_kind) return;
    const u16 base = kind_base(kind);
    if (id < base || id >= base + BANDS) return;
    tcGuiKpGraph* g = graph();
    SETTINGS* s = active_settings();
    if (g && slide_dragger && s)
    {
        g->set_dragger(slide_dragger, false);
        slide_dragger->set_band_value(s->get_float(id), id - base);
    }
    repaint_graph();
}

// Everything is derived from the one stored count, so 48120 samples put the sliders at 1, 2 and
// 500 and the seconds display at 1.002500. Missing sliders are skipped.
void tcControlGroupFMOut::refresh_delay()
{
    SETTINGS* s = active_settings();
    if (!s) return;
    const u32 samples = s->get_int(VALUE_ID_DELAY);
    int sec = 0, ms = 0, us = 0;
    parts_of_samples(samples, &sec, &ms, &us);
    if (delay_s) delay_s->set_value(sec);
    if (delay_ms) delay_ms->set_value(ms);
    if (delay_us) delay_us->set_value(us);
    set_display_text(CTRL_DELAY_SAMPLES_DSPY, s->get_text(VALUE_ID_DELAY).buf);
    char text[32];
    std::snprintf(text, sizeof text, "%8.6f", samples / 48000.0);
    set_display_text(CTRL_DELAY_DSPY, text);
}

// Reading back after the write lets the controls show the limit: sliders at 10 s and 500 ms store
// 480000 samples, and the 500 ms slider returns to 0.
void tcControlGroupFMOut::write_delay(u32 samples)
{
    if (SETTINGS* s = active_settings()) s->set_int(VALUE_ID_DELAY, samples, CHANGE_SRC_EDIT);
    refresh_delay();
}

void tcControlGroupFMOut::fill_combo_list(const tsComboBinding* row)
{
    switch (row->ctrl_id)
    {
    case 11003:
        set_combo_items(row->ctrl_id, {"Soft", "Hard"});
        break;
    case 11024:
        set_combo_items(row->ctrl_id, {"FLAT", "50uS", "NRSC"});
        break;
    case 11025:
        set_combo_items(row->ctrl_id, {"OFF", "Broad", "Medium", "Tight"});
        break;
    default:
        break;
    }
}

// Covers changes from outside this page's own controls as well. Passing drag_kind means the kind
// test in refresh_handle holds, leaving the id range to decide whether the graph is affected.
void tcControlGroupFMOut::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    if (id == VALUE_ID_DELAY) refresh_delay();
    refresh_handle(drag_kind, id);
}

// The three delay sliders form one setting, so moving one rewrites the whole delay and raw is not
// used for them. Other knobs map to one setting each and go through set_knob_value.
void tcControlGroupFMOut::on_knob(int ctrl_id, int raw)
{
    switch (ctrl_id)
    {
    case CTRL_DELAY_S:
    case CTRL_DELAY_MS:
    case CTRL_DELAY_US:
        // The moved slider already holds its new value.
        write_delay(samples_of_parts(slider_value(delay_s), slider_value(delay_ms), slider_value(delay_us)));
        break;
    default:
        set_knob_value(ctrl_id, raw);
        break;
    }
}

void tcControlGroupFMOut::on_display_text(int ctrl_id, const char* text)
{
    if (ctrl_id == CTRL_DELAY_DSPY)
        write_delay(samples_of_seconds(typed_number(text, true)));
    else if (ctrl_id != CTRL_DELAY_SAMPLES_DSPY) // typing a sample count changes nothing
        tcControlGroup::on_display_text(ctrl_id, text);
}
