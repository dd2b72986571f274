/*
 * Runs the output page: its tables tie controls to preset settings or to globals, and its handlers
 * pass edits to the stores and then refresh what depends on them. The digital output mode decides
 * which gain and option controls are visible, and the BS412 switch decides whether its level can
 * be edited. Changes arriving through on_setting_changed and on_global_changed run the same
 * refresh methods as edits made here, so the page follows the stores either way. Some edits also
 * refresh the Main page, which exists only when the bench is a tcKP8Bench.
 */
#include "pages/tc_control_group_fm_plex.h"

#include "pages/tc_kp8_bench.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_radio_group.h"

namespace
{
const tsControlDef k_controls[] = {
    {11501, "CNTRL_FMP_FREE_DRAW"},
    {11502, "CNTRL_FMP_DRIVE_KNOB"},
    {11503, "CNTRL_FMP_DRIVE_DSPY"},
    {11504, "CNTRL_FMP_PILOT_KNOB"},
    {11505, "CNTRL_FMP_PILOT_DSPY"},
    {11506, "CNTRL_FMP_SCA1_KNOB"},
    {11507, "CNTRL_FMP_SCA1_DSPY"},
    {11508, "CNTRL_FMP_SCA2_KNOB"},
    {11509, "CNTRL_FMP_SCA2_DSPY"},
    {11510, "CNTRL_FMP_TX1_KNOB"},
    {11511, "CNTRL_FMP_TX1_DSPY"},
    {11512, "CNTRL_FMP_TX2_KNOB"},
    {11513, "CNTRL_FMP_TX2_DSPY"},
    {11515, "CNTRL_FMP_MB_DRIVE"},
    {11516, "CNTRL_FMP_PILOT_PHASE"},
    {11514, "CNTRL_FMP_MPX_MODE"},
    {11529, "CNTRL_FMP_BS412_LEVEL"},
    {11530, "CNTRL_FMP_BS412_ENABLE"},
    {11531, "CNTRL_FMP_PILOT_ONLY"},
    {11523, "CNTRL_FMP_AES_DEEMPH"},
    {11524, "CNTRL_FMP_AES_PDLY"},
    {11517, "CNTRL_FMP_DIGITAL_GAIN_KNOB"},
    {11518, "CNTRL_FMP_DIGITAL_GAIN_DSPY"},
    {11519, "CNTRL_FMP_DIGITAL_GAIN_192_KNOB"},
    {11520, "CNTRL_FMP_DIGITAL_GAIN_192_DSPY"},
    {11521, "CNTRL_FMP_DIGITAL_OUTPUT_RATE"},
    {11522, "CNTRL_FMP_DIGITAL_OUTPUT_RATE_EFF"},
    {11527, "CNTRL_FMP_ANALOG_DEEMPH"},
    {11528, "CNTRL_FMP_ANALOG_PDLY"},
    {11525, "CNTRL_FMP_ANALOG_GAIN_KNOB"},
    {11526, "CNTRL_FMP_ANALOG_GAIN_DSPY"},
    {11532, "CNTRL_FMP_DIGITAL"},
    {11533, "CNTRL_FMP_DIGITAL_BASEBAND192"},
    {11534, "CNTRL_FMP_DIGITAL_AES"},
    {11535, "CNTRL_FMP_FM_TEST_OSC_FREQ_KNOB"},
    {11536, "CNTRL_FMP_FM_TEST_OSC_FREQ_DSPY"},
    {11537, "CNTRL_FMP_FM_TEST_OSC_LEV_KNOB"},
    {11538, "CNTRL_FMP_FM_TEST_OSC_LEV_DSPY"},
    {11539, "CNTRL_FMP_FM_TEST_OSC"},
    {11540, "CNTRL_FMP_AM_OUTPUT_BAND"},
    {11541, "CNTRL_FMP_AM_OUTPUT_MODE"},
    {11542, "CNTRL_FMP_AM_POS_PEAK_KNOB"},
    {11543, "CNTRL_FMP_AM_POS_PEAK_DSPY"},
    {11544, "CNTRL_FMP_AM_TILT_EQ_F_1"},
    {11545, "CNTRL_FMP_AM_TILT_EQ_Q_1"},
    {11546, "CNTRL_FMP_AM_TILT_EQ_L_1"},
    {11547, "CNTRL_FMP_AM_TILT_EQ_F_2"},
    {11548, "CNTRL_FMP_AM_TILT_EQ_Q_2"},
    {11549, "CNTRL_FMP_AM_TILT_EQ_L_2"},
    {11550, "CNTRL_FMP_AM_CORR_EQ_F_1"},
    {11551, "CNTRL_FMP_AM_CORR_EQ_Q_1"},
    {11552, "CNTRL_FMP_AM_CORR_EQ_L_1"},
    {11553, "CNTRL_FMP_AM_CORR_EQ_F_2"},
    {11554, "CNTRL_FMP_AM_CORR_EQ_Q_2"},
    {11555, "CNTRL_FMP_AM_CORR_EQ_L_2"},
    {11556, "CNTRL_FMP_AM_TX_LVL_1_KNOB"},
    {11557, "CNTRL_FMP_AM_TX_LVL_1_DSPY"},
    {11558, "CNTRL_FMP_AM_TX_LVL_2_KNOB"},
    {11559, "CNTRL_FMP_AM_TX_LVL_2_DSPY"},
    {11560, "CNTRL_FMP_AM_TX_PHASE_1"},
    {11561, "CNTRL_FMP_AM_TX_PHASE_2"},
    {11562, "CNTRL_FMP_AM_TEST_OSC_TILT"},
    {11563, "CNTRL_FMP_AM_TEST_OSC_TILT_UNAVAIL"},
    {0, nullptr},
};

// A row names a preset setting in the second column or a global in the third, with 0 in the other.
// Switches 11562 and 11563 share one global, so the twin that is visible shows the same state as
// the hidden one.
const tsSwitchBinding k_switches[] = {
    {11531, VALUE_ID_PILOT_ONLY, 0},         {11523, 0, GLOBAL_ID_FM_AES_DEEMPH},
    {11527, 0, GLOBAL_ID_FM_ANALOG_DEEMPH},  {11524, 0, GLOBAL_ID_FM_AES_PDLY},
    {11528, 0, GLOBAL_ID_FM_ANALOG_PDLY},    {11530, VALUE_ID_FM_BS412_I, 0},
    {11539, 0, GLOBAL_ID_TEST_ENABLED},      {11560, VALUE_ID_AM_TX_PHASE_1, 0},
    {11561, VALUE_ID_AM_TX_PHASE_2, 0},      {11562, 0, GLOBAL_ID_TEST_TILT_ENABLED},
    {11563, 0, GLOBAL_ID_TEST_TILT_ENABLED}, {-1, 0, 0},
};

// The rows with 0 in the third column are the ones whose items fill_combo_list supplies; a new row
// of that sort needs a case there.
const tsComboBinding k_combos[] = {
    {11514, VALUE_ID_FM_MPLEX, 0, "dB"},
    {11529, VALUE_ID_FM_BS412_L, 1, "dB"},
    {11515, VALUE_ID_FM_STW_LIM, 2, "dB"},
    {11516, VALUE_ID_FM_PILOT_PHASE, 2, "%"},
    {11521, VALUE_ID_DIGITAL_OUTPUT_RATE, 0, "kHz"},
    {11540, VALUE_ID_AM_OUTPUT_BAND, 0, ""},
    {11541, VALUE_ID_AM_TX_OUTPUT_MODE, 0, ""},
    {11544, VALUE_ID_AM_TILT_EQ_F_1, 1, "Hz"},
    {11547, VALUE_ID_AM_TILT_EQ_F_2, 1, "Hz"},
    {11545, VALUE_ID_AM_TILT_EQ_Q_1, 1, ""},
    {11548, VALUE_ID_AM_TILT_EQ_Q_2, 1, ""},
    {11546, VALUE_ID_AM_TILT_EQ_L_1, 1, "dB"},
    {11549, VALUE_ID_AM_TILT_EQ_L_2, 1, "dB"},
    {11550, VALUE_ID_AM_CORR_EQ_F_1, 1, "Hz"},
    {11553, VALUE_ID_AM_CORR_EQ_F_2, 1, "Hz"},
    {11551, VALUE_ID_AM_CORR_EQ_Q_1, 1, ""},
    {11554, VALUE_ID_AM_CORR_EQ_Q_2, 1, ""},
    {11552, VALUE_ID_AM_CORR_EQ_L_1, 1, "dB"},
    {11555, VALUE_ID_AM_CORR_EQ_L_2, 1, "dB"},
    {-1, 0, 0, nullptr},
};

// The two test oscillator rows at the end carry global ids in the column where the other rows
// carry preset setting ids.
const tsKnobBinding k_knobs[] = {
    {11502, 11503, VALUE_ID_FM_DRIVE, "dB"},
    {11504, 11505, VALUE_ID_FM_PILOT, "%"},
    {11510, 11511, VALUE_ID_FM_TX1, "dB"},
    {11512, 11513, VALUE_ID_FM_TX2, "dB"},
    {11506, 11507, VALUE_ID_FM_SCA1, "dB"},
    {11508, 11509, VALUE_ID_FM_SCA2, "dB"},
    {11525, 11526, VALUE_ID_FM_ANALOG_GAIN, "dB"},
    {11517, 11518, VALUE_ID_FM_DIGITAL_GAIN, "dB"},
    {11519, 11520, VALUE_ID_FM_DIGITAL_GAIN_192, "dB"},
    {11542, 11543, VALUE_ID_AM_POS_PEAK, "%"},
    {11556, 11557, VALUE_ID_AM_TX_LVL_1, "dB"},
    {11558, 11559, VALUE_ID_AM_TX_LVL_2, "dB"},
    {11535, 11536, GLOBAL_ID_TEST_FREQ, "Hz"},
    {11537, 11538, GLOBAL_ID_TEST_LEVEL, ""},
    {-1, 0, 0, nullptr},
};

// The tilt switch of the test oscillator serves the test frequencies 0..9; a disabled twin
// stands in its place for the higher ones.
const tcControlGuardGlobalIntLE k_low_test_freq(GLOBAL_ID_TEST_FREQ, 9);
// As the exact opposite of the guard above, it keeps one of the twins on view: at test frequency 9
// switch 11562 shows, at 10 switch 11563 takes its place.
const tcControlGuardLogicalNot k_high_test_freq(&k_low_test_freq);
const tcControlGuardBool k_never(false);

const tsGuardBinding k_show[] = {{11562, &k_low_test_freq}, {11563, &k_high_test_freq}, {-1, nullptr}};
// A guard that is false sets the disabled state, so k_never keeps 11563 greyed whatever the test
// frequency. Switch 11562 has no row here and is not affected by enable guards.
const tsGuardBinding k_enable[] = {{11563, &k_never}, {-1, nullptr}};
} // namespace

const tsPageTables tcControlGroupFMPlex::tables = {k_controls, k_switches, k_combos, k_knobs};

// The tables are bound before the refresh because refreshing works through the bound rows, such as
// those in knob_map.
tcControlGroupFMPlex::tcControlGroupFMPlex(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_OUT")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
    add_guards(k_show, k_enable, nullptr);
    tcControlGroupFMPlex::refresh_all();
}

// The test oscillator's values change only through their knobs.
void tcControlGroupFMPlex::lock_test_displays()
{
    set_display_editable(CTRL_TEST_FREQ_DSPY, false);
    set_display_editable(CTRL_TEST_LEVEL_DSPY, false);
}

// Besides this page's controls, this also brings the Main page up to date, through
// refresh_digital_mode.
void tcControlGroupFMPlex::refresh_all()
{
    lock_test_displays();
    refresh_knobs();
    sync_switches();
    refresh_combos();
    refresh_digital_mode();
    refresh_aes_gain();
}

// The base call goes first because refresh_digital_mode reads shown to decide visibility. It then
// hides the controls that belong to the other digital mode.
void tcControlGroupFMPlex::show_group(bool on)
{
    tcControlGroup::show_group(on);
    if (!shown) return;
    refresh_digital_mode();
    refresh_aes_gain();
}

void tcControlGroupFMPlex::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    if (id == VALUE_ID_FM_BS412_I)
        refresh_combos(); // the BS412 level reads "OFF" while BS412 is off
    else if (id == VALUE_ID_FM_DIGITAL_GAIN)
        refresh_aes_gain();
    else if (id == VALUE_ID_FM_DIGITAL)
        refresh_digital_mode();
}

// A de-emphasis change refreshes the knob of the AES gain along with the switch, since
// refresh_aes_gain handles the two together.
void tcControlGroupFMPlex::on_global_changed(u16 id)
{
    if (id == GLOBAL_ID_FM_AES_DEEMPH) refresh_aes_gain();
    tcControlGroup::on_global_changed(id);
}

void tcControlGroupFMPlex::fill_combo_list(const tsComboBinding* row)
{
    switch (row->ctrl_id)
    {
    case 11514:
        set_combo_items(row->ctrl_id, {"Stereo", "Mono"});
        break;
    case 11521:
        set_combo_items(row->ctrl_id, {"44.1 kHz", "48 kHz"});
        break;
    case 11540:
        set_combo_items(row->ctrl_id,
                        {"FULL", "4.5 kHz", "5 kHz", "6 kHz (CCIR)", "7.5 kHz", "9 kHz", "10 kHz (NRSC)"});
        break;
    case 11541:
        set_combo_items(row->ctrl_id, {"TX1/TX2", "TX1", "TX2"});
        break;
    default:
        break;
    }
}

// Without active settings the answer is false, so the BS412 level then refuses edits just as it
// does when BS412 is off.
bool tcControlGroupFMPlex::bs412_on()
{
    SETTINGS* live = active_settings();
    return live && live->get_bool(VALUE_ID_FM_BS412_I);
}

// The switch is written first and the combos are refreshed after it, because the text of the BS412
// level depends on the switch. Other checkboxes need nothing beyond the write.
void tcControlGroupFMPlex::on_checkbox(int ctrl_id, int value)
{
    set_switch_value(ctrl_id, value);
    if (ctrl_id != CTRL_BS412_ENABLE) return;
    refresh_combos();
    // The Main page's gain-reduction captions follow at once, before the processor answers.
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    if (kp8 && kp8->page_main) kp8->page_main->set_switch_value(CTRL_BS412_ENABLE, value);
}

// A choice of BS412 level is dropped before it reaches the base class, so nothing is written while
// BS412 is off. A new multiplex mode also runs refresh_digital_mode, which carries the change to
// the Main page.
void tcControlGroupFMPlex::on_combo_select(int ctrl_id, int value)
{
    if (ctrl_id == CTRL_BS412_LEVEL && !bs412_on()) return;
    tcControlGroup::on_combo_select(ctrl_id, value);
    if (ctrl_id == CTRL_MPX_MODE) refresh_digital_mode();
}

// After the base class has handled the typed text, the combos are filled again from the stores, so
// the box shows the stored value and not the characters as typed.
void tcControlGroupFMPlex::on_combo_text(int ctrl_id, const char* text)
{
    if (ctrl_id == CTRL_BS412_LEVEL && !bs412_on()) return;
    tcControlGroup::on_combo_text(ctrl_id, text);
    refresh_combos();
}

// Only 0 and 1 are written: the AES item gives 0 and any other item gives 1. A stored mode above 1
// therefore becomes 1 when baseband 192 is picked.
void tcControlGroupFMPlex::on_radio(int ctrl_id, int item)
{
    if (ctrl_id != CTRL_DIGITAL) return;
    if (SETTINGS* live = active_settings())
        live->set_int(VALUE_ID_FM_DIGITAL, item == CTRL_DIGITAL_AES ? 0 : 1, CHANGE_SRC_EDIT);
    refresh_digital_mode();
    if (auto* kp8 = dynamic_cast<tcKP8Bench*>(bench)) kp8->refresh_main();
}

// Static, so that other pages can use it without an instance; the input page does. Passing null as
// the dragger takes a previous page's dragger off the graph, so it can't go on editing that page's
// settings from here.
void tcControlGroupFMPlex::setup_plain_graph(tcGuiKpGraph* graph)
{
    if (!graph) return;
    graph->set_title_append(nullptr, false);
    graph->set_axes(nullptr, nullptr, false);
    if (graph->bottom_axis) graph->bottom_axis->show_labels = true;
    graph->set_dragger(nullptr, false);
}

void tcControlGroupFMPlex::setup_graph(tcGuiKpGraph* graph)
{
    setup_plain_graph(graph);
}

void tcControlGroupFMPlex::update_meters(const tsMeterMsg* block)
{
    tcMeterBlock::update_output_page(this, block);
}

// Without active settings the mode counts as 0, which is AES. If the skin has no radio group
// 11532, the visibility of the dependent controls is left alone, but the Main page is still
// refreshed.
void tcControlGroupFMPlex::refresh_digital_mode()
{
    SETTINGS* live = active_settings();
    const u32 mode = live ? live->get_int(VALUE_ID_FM_DIGITAL) : 0;
    if (auto* group = static_cast<tcGuiRadioGroup*>(find_control(CTRL_DIGITAL, GUI_TYPE_RADIOGROUP)))
    {
        // Every mode but 0 (AES) is shown as baseband 192.
        tcGuiObject* item = find_control(mode != 0 ? CTRL_DIGITAL_BASEBAND192 : CTRL_DIGITAL_AES);
        // The type is checked before the cast because find_control was called without one. A
        // missing item, or one of another type, passes null as the selection.
        group->set_selected(item && item->type_code == GUI_TYPE_RADIOITEM ? static_cast<tcGuiRadioItem*>(item)
                                                                          : nullptr);
        const bool aes = mode == 0;
        const struct
        {
            int ctrl_id;
            int type;
            bool aes_only;
        } rows[] = {
            {11523, GUI_TYPE_CHECKBOX, true}, {11524, GUI_TYPE_CHECKBOX, true}, {11521, GUI_TYPE_COMBO, true},
            {11517, GUI_TYPE_KNOB, true},     {11518, GUI_TYPE_DISPLAY, true},  {11519, GUI_TYPE_KNOB, false},
            {11520, GUI_TYPE_DISPLAY, false},
        };
        // A control shows when its aes_only flag matches the mode and the page is shown. In mode
        // 1, aes is false, so 11519 and 11520 appear and the five AES controls hide; on a hidden
        // page all seven are hidden, so a mode change can't make them appear over another page.
        for (const auto& r : rows)
            if (tcGuiObject* o = find_control(r.ctrl_id, r.type)) o->show(shown && aes == r.aes_only);
    }
    if (auto* kp8 = dynamic_cast<tcKP8Bench*>(bench)) kp8->refresh_main();
}

// Shown as the stores hold them; a refresh writes nothing back.
void tcControlGroupFMPlex::refresh_aes_gain()
{
    if (g_globals) show_switch_value(CTRL_AES_DEEMPH, g_globals->get_bool(GLOBAL_ID_FM_AES_DEEMPH));
    for (const tsKnobBinding* r : knob_map)
        if (r->knob_ctrl_id == CTRL_DIGITAL_GAIN_KNOB) refresh_knob(r);
}
