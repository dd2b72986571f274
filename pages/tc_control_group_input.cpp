/*
 * Runs the input page, where two radio groups choose the source and the digital input, and guards
 * show only the gains of the input in use. A radio choice is written to the active settings;
 * on_setting_changed then updates the radio groups and the gains' visibility, so a change from
 * elsewhere has the same effect. The tables must be bound and the guards added before the controls
 * are refreshed, which the constructor does in that order.
 */
#include "pages/tc_control_group_input.h"

#include "pages/tc_control_group_fm_plex.h"
#include "pages/tc_meter_block.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_radio_group.h"

namespace
{
const tsControlDef k_controls[] = {
    {2001, "CNTRL_INP_FREE_DRAW"},
    {2002, "CNTRL_INPUT_SRC"},
    {2003, "CNTRL_INPUT_SRC_ANA"},
    {2004, "CNTRL_INPUT_SRC_DIG"},
    {2005, "CNTRL_INPUT_DIG"},
    {2006, "CNTRL_INPUT_DIG_AES"},
    {2007, "CNTRL_INPUT_DIG_ORVN"},
    {2008, "CNTRL_INPUT_ANA_GAIN_L_KNOB"},
    {2009, "CNTRL_INPUT_ANA_GAIN_L_DSPY"},
    {2010, "CNTRL_INPUT_ANA_GAIN_R_KNOB"},
    {2011, "CNTRL_INPUT_ANA_GAIN_R_DSPY"},
    {2012, "CNTRL_INPUT_AES_GAIN_L_KNOB"},
    {2013, "CNTRL_INPUT_AES_GAIN_L_DSPY"},
    {2014, "CNTRL_INPUT_AES_GAIN_R_KNOB"},
    {2015, "CNTRL_INPUT_AES_GAIN_R_DSPY"},
    {2016, "CNTRL_INPUT_ORVN_GAIN_L_KNOB"},
    {2017, "CNTRL_INPUT_ORVN_GAIN_L_DSPY"},
    {2018, "CNTRL_INPUT_ORVN_GAIN_R_KNOB"},
    {2019, "CNTRL_INPUT_ORVN_GAIN_R_DSPY"},
    {2020, "CNTRL_INPUT_POLARITY"},
    {2021, "CNTRL_INPUT_HPF_STEREO"},
    {2022, "CNTRL_INPUT_HPFS_IN"},
    {2023, "CNTRL_INPUT_HPFD_IN"},
    {2024, "CNTRL_INPUT_HPFS_KNOB"},
    {2025, "CNTRL_INPUT_HPFS_DSPY"},
    {2026, "CNTRL_INPUT_HPFD_KNOB"},
    {2027, "CNTRL_INPUT_HPFD_DSPY"},
    {2028, "CNTRL_INPUT_SYMMETRY"},
    {2029, "CNTRL_INPUT_FAILOVER"},
    {2030, "CNTRL_INPUT_ANA_FAIL"},
    {2031, "CNTRL_INPUT_DIG_FAIL"},
    {2032, "CNTRL_INPUT_CLIP_FILTER_I"},
    {0, nullptr},
};

// Rows fill either the second column with a preset setting or the third with a global; 2029 is the
// one global here.
const tsSwitchBinding k_switches[] = {
    {2028, VALUE_ID_DECORR_IN, 0},       {2022, VALUE_ID_FILTER_HPFS_I, 0},
    {2029, 0, GLOBAL_ID_INPUT_FOVER},    {2032, VALUE_ID_INPUT_CLIP_FILTER_I, 0},
    {2020, VALUE_ID_AM_INP_POLARITY, 0}, {-1, 0, 0},
};

const tsKnobBinding k_knobs[] = {
    {2008, 2009, VALUE_ID_INPUT_ANA_GAIN_L, "dB"},  {2010, 2011, VALUE_ID_INPUT_ANA_GAIN_R, "dB"},
    {2012, 2013, VALUE_ID_INPUT_AES_GAIN_L, "dB"},  {2014, 2015, VALUE_ID_INPUT_AES_GAIN_R, "dB"},
    {2016, 2017, VALUE_ID_INPUT_ORVN_GAIN_L, "dB"}, {2018, 2019, VALUE_ID_INPUT_ORVN_GAIN_R, "dB"},
    {2024, 2025, VALUE_ID_FILTER_HPFS_F, "Hz"},     {-1, 0, 0, nullptr},
};

// The gains of the inputs that are not chosen are hidden.
const tcControlGuardSettingInt k_source_digital(VALUE_ID_INPUT_SRC, 1);
const tcControlGuardSettingInt k_source_analog(VALUE_ID_INPUT_SRC, 0);
const tcControlGuardSettingInt k_digital_aes(VALUE_ID_INPUT_DIG, 0);
const tcControlGuardSettingInt k_digital_orvn(VALUE_ID_INPUT_DIG, 1);
// Both halves are needed because the digital choice keeps its value while the analog source is
// active. With source 0 and digital input 1, k_orvn stays false and only the analog gains show;
// changing the source to 1 swaps them for gains 2016 to 2019.
const tcControlGuardLogicalAnd k_aes(&k_source_digital, &k_digital_aes);
const tcControlGuardLogicalAnd k_orvn(&k_source_digital, &k_digital_orvn);

// A knob and its display are separate controls, so each gain takes two rows with the same guard;
// leaving one out would keep half of the pair on view.
const tsGuardBinding k_show[] = {
    {2008, &k_source_analog},
    {2009, &k_source_analog},
    {2010, &k_source_analog},
    {2011, &k_source_analog},
    {2012, &k_aes},
    {2013, &k_aes},
    {2014, &k_aes},
    {2015, &k_aes},
    {2016, &k_orvn},
    {2017, &k_orvn},
    {2018, &k_orvn},
    {2019, &k_orvn},
    {-1, nullptr},
};

const char* const k_hpfs_caption = "S u m   F r e q.";
} // namespace

// The combo entry is null because this page binds no combos.
const tsPageTables tcControlGroupInput::tables = {k_controls, k_switches, nullptr, k_knobs};

tcControlGroupInput::tcControlGroupInput(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_INP")
{
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
    add_guards(k_show, nullptr, nullptr);
    sync_switches();
    refresh_sources();
    show_caption();
}

void tcControlGroupInput::show_caption()
{
    if (tcGuiObject* knob = find_control(CTRL_HPFS_KNOB)) knob->set_text(k_hpfs_caption);
}

// Values 0 and 1 select item0 and item1. Anything else selects nothing, which includes the
// 0xFFFFFFFF used when there are no active settings, so the group doesn't claim a source that
// isn't known.
void tcControlGroupInput::select_item(int group_id, u16 setting_id, int item0, int item1)
{
    auto* group = static_cast<tcGuiRadioGroup*>(find_control(group_id, GUI_TYPE_RADIOGROUP));
    if (!group) return;
    SETTINGS* live = active_settings();
    const u32 v = live ? live->get_int(setting_id) : 0xFFFFFFFFu;
    const int item = v == 0 ? item0 : v == 1 ? item1 : 0;
    tcGuiObject* o = item ? find_control(item) : nullptr;
    // The cast is made only after the type code matches, since find_control was given just an id.
    group->set_selected(o && o->type_code == GUI_TYPE_RADIOITEM ? static_cast<tcGuiRadioItem*>(o) : nullptr);
}

void tcControlGroupInput::refresh_sources()
{
    select_item(CTRL_SOURCE, VALUE_ID_INPUT_SRC, CTRL_SOURCE_ANALOG, CTRL_SOURCE_DIGITAL);
    select_item(CTRL_DIGITAL, VALUE_ID_INPUT_DIG, CTRL_DIGITAL_AES, CTRL_DIGITAL_ORVN);
}

// The base refresh leaves out the knobs' own texts; the gains belong to "all".
void tcControlGroupInput::refresh_all()
{
    refresh_knobs();
    sync_switches();
    refresh_sources();
    show_caption();
}

// The base call comes first because it settles shown; a page being hidden needs no further
// refresh.
void tcControlGroupInput::show_group(bool on)
{
    tcControlGroup::show_group(on);
    if (!shown) return;
    refresh_sources();
    show_caption();
}

// Both settings feed the gains' guards, so either one triggers the radio refresh and the guard
// evaluation. Other ids end with the base handling.
void tcControlGroupInput::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    if (id != VALUE_ID_INPUT_SRC && id != VALUE_ID_INPUT_DIG) return;
    refresh_sources();
    // No bound row reads the source, so the gains' guards are asked here.
    eval_setting_guards(id);
}

// An id of 0 marks a group and item that don't belong together, such as CTRL_SOURCE with
// CTRL_DIGITAL_AES, and nothing is written. Picking the value already stored also stops here, so
// it doesn't count as an edit. The gains' visibility isn't touched in this method;
// on_setting_changed takes care of it.
void tcControlGroupInput::on_radio(int ctrl_id, int item)
{
    u16 id = 0;
    u32 value = 0;
    if (ctrl_id == CTRL_SOURCE && (item == CTRL_SOURCE_ANALOG || item == CTRL_SOURCE_DIGITAL))
    {
        id = VALUE_ID_INPUT_SRC;
        value = item == CTRL_SOURCE_DIGITAL ? 1 : 0;
    }
    else if (ctrl_id == CTRL_DIGITAL && (item == CTRL_DIGITAL_AES || item == CTRL_DIGITAL_ORVN))
    {
        id = VALUE_ID_INPUT_DIG;
        value = item == CTRL_DIGITAL_ORVN ? 1 : 0;
    }
    SETTINGS* live = active_settings();
    if (!id || !live || live->get_int(id) == value) return;
    live->set_int(id, value, CHANGE_SRC_EDIT);
    refresh_sources();
}

// This page draws nothing of its own on the Main graph, so it shares the plain setup of the output
// page, which also removes any dragger left by the page before.
void tcControlGroupInput::setup_graph(tcGuiKpGraph* graph)
{
    tcControlGroupFMPlex::setup_plain_graph(graph);
}

void tcControlGroupInput::clear_meters()
{
    tcMeterBlock::clear_input_page(this);
}

void tcControlGroupInput::update_meters(const tsMeterMsg* block)
{
    tcMeterBlock::update_input_page(this, block);
}
