/*
 * Lets the user edit a four-section equaliser through knobs, typed values or the graph itself, and
 * keeps a drawn curve in step with the stored settings. Edits go first to the base class, which
 * writes the active settings and updates the widgets. refresh_eq_curve then reads those settings
 * back into the dragger and asks the graph to repaint, so the store stays the one source of the
 * curve. The dragger exists only when the bench offers a Main graph, so code that uses it has to
 * allow for null.
 */
#include "pages/tc_control_group_parametric.h"

#include "pages/tc_kp8_bench.h"
#include "pages/tc_pseq_dragger.h"
#include "params/settings_table.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_kp_graph.h"
#include "params/tc_globals.h"

namespace
{
// The display of a section value has the id of its knob plus 10: knob 6005 pairs with display
// 6015. The range tests further down rely on knobs filling 6002 to 6011 and displays 6012 to 6021.
const tsControlDef k_controls[] = {
    {6001, "CNTRL_PEQ_FREE_DRAW"},
    {6002, "CNTRL_SEQ1_F_KNOB"},
    {6003, "CNTRL_SEQ1_L_KNOB"},
    {6004, "CNTRL_PEQ1_F_KNOB"},
    {6005, "CNTRL_PEQ1_Q_KNOB"},
    {6006, "CNTRL_PEQ1_L_KNOB"},
    {6007, "CNTRL_PEQ2_F_KNOB"},
    {6008, "CNTRL_PEQ2_Q_KNOB"},
    {6009, "CNTRL_PEQ2_L_KNOB"},
    {6010, "CNTRL_SEQ2_F_KNOB"},
    {6011, "CNTRL_SEQ2_L_KNOB"},
    {6012, "CNTRL_SEQ1_F_DSPY"},
    {6013, "CNTRL_SEQ1_L_DSPY"},
    {6014, "CNTRL_PEQ1_F_DSPY"},
    {6015, "CNTRL_PEQ1_Q_DSPY"},
    {6016, "CNTRL_PEQ1_L_DSPY"},
    {6017, "CNTRL_PEQ2_F_DSPY"},
    {6018, "CNTRL_PEQ2_Q_DSPY"},
    {6019, "CNTRL_PEQ2_L_DSPY"},
    {6020, "CNTRL_SEQ2_F_DSPY"},
    {6021, "CNTRL_SEQ2_L_DSPY"},
    {6022, "CNTRL_PEQ_ENABLE"},
    {0, nullptr},
};

// A row holds a control id, a setting id and a global id. The switch belongs to a setting, so its
// global id is 0; a control id of -1 ends the table.
const tsSwitchBinding k_switches[] = {
    {6022, VALUE_ID_PEQ_MSTR_IN, 0},
    {-1, 0, 0},
};

const tsKnobBinding k_knobs[] = {
    {6002, 6012, VALUE_ID_SEQ1_F, "Hz"},
    {6003, 6013, VALUE_ID_SEQ1_L, "dB"},
    {6004, 6014, VALUE_ID_PEQ1_F, "Hz"},
    {6005, 6015, VALUE_ID_PEQ1_Q, ""},
    {6006, 6016, VALUE_ID_PEQ1_L, "dB"},
    {6007, 6017, VALUE_ID_PEQ2_F, "Hz"},
    {6008, 6018, VALUE_ID_PEQ2_Q, ""},
    {6009, 6019, VALUE_ID_PEQ2_L, "dB"},
    {6010, 6020, VALUE_ID_SEQ2_F, "Hz"},
    {6011, 6021, VALUE_ID_SEQ2_L, "dB"},
    {-1, 0, 0, nullptr},
};
// The 11 rows run from -15 to +15 in steps of 3, the range the constructor gives the axis. The
// constructor passes 11 as a literal, so adding or removing a row means changing it there too.
const tcGuiGraphAxis::input_row k_eq_rows[] = {
    {-15, 14, "-15"}, {-12, 14, "-12"}, {-9, 14, "-9"}, {-6, 14, "-6"}, {-3, 14, "-3"}, {0, 13, "0"},
    {3, 14, "+3"},    {6, 14, "+6"},    {9, 14, "+9"},  {12, 14, "+12"}, {15, 14, "+15"},
};

// The range test depends on the numbering of the ids: a section parameter numbered outside
// VALUE_ID_PEQ1_F to VALUE_ID_SEQ2_L would change without redrawing the curve. The master switch
// is tested by itself.
bool is_eq_setting(u16 id)
{
    return id == VALUE_ID_PEQ_MSTR_IN || (id >= VALUE_ID_PEQ1_F && id <= VALUE_ID_SEQ2_L);
}
} // namespace

const tsPageTables tcControlGroupParametric::tables = {k_controls, k_switches, nullptr, k_knobs};

tcControlGroupParametric::tcControlGroupParametric(tcKPBench* b)
    : tcControlGroup(b, tables.controls, "FLOW_PEQ")
{
    // Null when the bench is not a tcKP8Bench. The axis is still built then, with 250 for its
    // height, but there is no dragger.
    tcGuiKpGraph* graph = main_graph();
    eq_axis = new tcGuiGraphAxis("Filter Boost / Cut dB", 11, 0, -15, 15, graph ? graph->plot_h : 250, k_eq_rows);
    if (graph)
    {
        tsPSEQBinding block;
        block.axis = eq_axis;
        const u16 freq[2] = {VALUE_ID_PEQ1_F, VALUE_ID_PEQ2_F}, width[2] = {VALUE_ID_PEQ1_Q, VALUE_ID_PEQ2_Q},
                  gain[2] = {VALUE_ID_PEQ1_L, VALUE_ID_PEQ2_L};
        // Peaking bands are numbered from 1 in the binding, and their knobs come in threes. For i
        // = 1 the loop fills band 2 with knobs 6007, 6008 and 6009.
        for (int i = 0; i < 2; ++i)
        {
            block.band_freq_knob[i + 1] = 6004 + 3 * i;
            block.band_width_knob[i + 1] = 6005 + 3 * i;
            block.band_gain_knob[i + 1] = 6006 + 3 * i;
            block.band_freq_id[i + 1] = freq[i];
            block.band_width_id[i + 1] = width[i];
            block.band_gain_id[i + 1] = gain[i];
        }
        // Shelves are numbered from 0. Their knobs lie on both sides of the peaking knobs, so they
        // are set one by one.
        block.shelf_freq_knob[0] = 6002;
        block.shelf_gain_knob[0] = 6003;
        block.shelf_freq_knob[1] = 6010;
        block.shelf_gain_knob[1] = 6011;
        block.shelf_freq_id[0] = VALUE_ID_SEQ1_F;
        block.shelf_freq_id[1] = VALUE_ID_SEQ2_F;
        block.shelf_gain_id[0] = VALUE_ID_SEQ1_L;
        block.shelf_gain_id[1] = VALUE_ID_SEQ2_L;
        eq_dragger = new tcPSEQDragger(graph, this, &block);
        eq_dragger->select_band(0);
    }
    // The refresh calls walk the row maps built from these tables, so binding has to come first.
    bind(tables.switches, tables.combos, tables.knobs, nullptr);
    refresh_knobs();
    refresh_combos();
    sync_switches();
    refresh_eq_curve();
}

tcControlGroupParametric::~tcControlGroupParametric()
{
    // The bench takes the dragger off the Main graph before its pages go.
    delete eq_dragger;
    // The dragger was given this axis in its binding, so the axis is deleted after it.
    delete eq_axis;
}

tcGuiKpGraph* tcControlGroupParametric::main_graph() const
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    return kp8 ? kp8->main_graph() : nullptr;
}

// Replaces the base version: it leaves out the knombos and adds the curve.
void tcControlGroupParametric::refresh_all()
{
    refresh_knobs();
    refresh_combos();
    sync_switches();
    refresh_eq_curve();
}

// The shelf modes and the refresh are applied on hiding as well as on showing, since on is passed
// only to the base class.
void tcControlGroupParametric::show_group(bool on)
{
    tcControlGroup::show_group(on);
    if (eq_dragger)
    {
        eq_dragger->set_low_shelf_mode(true);
        eq_dragger->set_high_shelf_mode(true);
    }
    refresh_eq_curve();
    refresh_knobs();
}

void tcControlGroupParametric::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    // The base class ignores a change in a slot that is not active. The curve is redrawn even
    // then, but from the active settings, so it keeps its shape.
    if (is_eq_setting(id)) refresh_eq_curve();
}

// Covers the knobs and displays of both peaking sections and the master switch. Unlocking writes
// state 0 whatever the control held before.
void tcControlGroupParametric::disable_controls(bool locked)
{
    // The shelf controls stay free.
    for (int id : {6004, 6007, 6014, 6017, 6005, 6008, 6015, 6018, 6006, 6009, 6016, 6019, 6022})
        if (tcGuiObject* o = find_control(id))
        {
            o->disable_state = locked ? 2 : 0;
            if (o->visible) o->invalidate();
        }
}

void tcControlGroupParametric::set_knob_value(int ctrl_id, int raw)
{
    // The base class writes the store first; refresh_eq_curve reads from there and would otherwise
    // draw the old value.
    tcControlGroup::set_knob_value(ctrl_id, raw);
    if (ctrl_id >= 6002 && ctrl_id <= 6011) refresh_eq_curve();
}

void tcControlGroupParametric::set_switch_value(int ctrl_id, int value)
{
    tcControlGroup::set_switch_value(ctrl_id, value);
    // Without a check box of this id the redraws are skipped, though the base class has already
    // handled the value.
    if (!find_control(ctrl_id, GUI_TYPE_CHECKBOX)) return;
    if (ctrl_id == 6022) refresh_eq_curve();
    if (auto* kp8 = dynamic_cast<tcKP8Bench*>(bench)) kp8->refresh_main();
}

void tcControlGroupParametric::on_display_text(int ctrl_id, const char* text)
{
    tcControlGroup::on_display_text(ctrl_id, text);
    // The base class updates the knob row directly and does not pass through set_knob_value, so
    // typed values need their own redraw.
    if (ctrl_id >= 6012 && ctrl_id <= 6021) refresh_eq_curve();
}

void tcControlGroupParametric::setup_graph(tcGuiKpGraph* graph)
{
    if (!graph) return;
    graph->set_title_replace("Parametric EQ Response", false);
    graph->set_axes(eq_axis, nullptr, false);
    if (graph->bottom_axis) graph->bottom_axis->show_labels = true;
    graph->set_dragger(eq_dragger, false);
}

void tcControlGroupParametric::refresh_eq_curve()
{
    SETTINGS* live = active_settings();
    // There is nothing to update without a dragger, and nothing to read without active settings.
    if (!eq_dragger || !live) return;
    // The section values are loaded even while the switch is off, so the dragger is up to date
    // when it is shown again.
    eq_dragger->set_shown(live->get_bool(VALUE_ID_PEQ_MSTR_IN));
    eq_dragger->set_band_freq(1, live->get_float(VALUE_ID_PEQ1_F));
    eq_dragger->set_band_freq(2, live->get_float(VALUE_ID_PEQ2_F));
    eq_dragger->set_band_width(1, live->get_float(VALUE_ID_PEQ1_Q));
    eq_dragger->set_band_width(2, live->get_float(VALUE_ID_PEQ2_Q));
    eq_dragger->set_band_gain(1, live->get_float(VALUE_ID_PEQ1_L));
    eq_dragger->set_band_gain(2, live->get_float(VALUE_ID_PEQ2_L));
    eq_dragger->set_shelf_freq(0, live->get_float(VALUE_ID_SEQ1_F));
    eq_dragger->set_shelf_freq(1, live->get_float(VALUE_ID_SEQ2_F));
    eq_dragger->set_shelf_gain(0, live->get_float(VALUE_ID_SEQ1_L));
    eq_dragger->set_shelf_gain(1, live->get_float(VALUE_ID_SEQ2_L));
    if (tcGuiKpGraph* graph = main_graph())
    {
        // The cache is marked stale before the repaint is requested, so that the curve is drawn
        // afresh.
        graph->cache_dirty = true;
        graph->invalidate();
    }
}
