/*
 * Turns clicks on the program's frame into page changes, stored options, edits of global values or
 * signals, and paints the buttons, captions and meters from what the stores hold. Input comes in
 * through the button, check box, combo, knob and switch handlers. The refresh methods work the
 * other way, reading settings, globals and quick-save state back into the controls. Meter blocks
 * take their own path through update_meters, which also passes band levels to the compressor or FM
 * output page while that page is current. The channel in graph_lr is shared between
 * refresh_graph_source, which derives it from the globals, and the source buttons, which hand it
 * to the bench.
 */
#include "pages/tc_control_group_main.h"

#include "link/tc_link_env.h"
#include "pages/tc_bench_host.h"
#include "pages/tc_control_group_compressor.h"
#include "pages/tc_control_group_mb_lim.h"
#include "pages/tc_kp8_bench.h"
#include "pages/tc_meter_block.h"
#include "presets/tc_qsave_ab.h"
#include "params/settings_table.h"
#include "params/tc_globals.h"
#include "params/tc_live_settings.h"
#include "params/tc_settings.h"
#include "skin/tc_gui_button.h"
#include "skin/tc_gui_check_box.h"
#include "skin/tc_gui_combo.h"
#include "skin/tc_gui_kp_graph.h"
#include "skin/tc_gui_meter.h"

#include <QStringList>

namespace
{
// Pairs each control id with its name; the entry with id 0 and a null name closes the list. The
// numbers occur again in the enum and page button table below and as literals in the refresh
// methods, so renumbering has to reach all of them.
const tsControlDef k_controls[] = {
    {1001, "MAIN_FREE_DRAW"},
    {1002, "SYS_ABOUT"},
    {1003, "SYS_MINIMIZE"},
    {1004, "SYS_EXIT"},
    {1005, "STAT_ONLINE"},
    {1006, "STAT_DEVICE"},
    {1007, "STAT_PRESET"},
    {1008, "MAIN_GRAPH"},
    {1016, "FLOW_INPUT"},
    {1017, "FLOW_PEQ"},
    {1018, "FLOW_COMP"},
    {1019, "FLOW_FM_OUT"},
    {1020, "FLOW_FM_PLEX"},
    {1039, "FLOW_TEST"},
    {1040, "FLOW_TEST_B"},
    {1041, "FLOW_TEST_C"},
    {1021, "FLOW_SYSTEM"},
    {1023, "GRAPH_INPUT"},
    {1024, "GRAPH_PDOUT"},
    {1033, "GRAPH_VIEW_AUDIO"},
    {1034, "GRAPH_VIEW_GR"},
    {1035, "GRAPH_VIEW_CNTRLS"},
    {1022, "GRAPH_VIEW_LR"},
    {1036, "GRAPH_VIEW_OSCOPE"},
    {1025, "SAVE"},
    {1026, "TAKE"},
    {1030, "QSAVEA"},
    {1031, "QSAVEB"},
    {1032, "QSAVEAB"},
    {1027, "PRESETS"},
    {1028, "DEVICES"},
    {1029, "ONLINE"},
    {1009, "METER_IN_RANGE"},
    {1010, "METER_IN"},
    {1011, "METER_IN2"},
    {1012, "METER_GR"},
    {1013, "METER_BS412_LEV"},
    {1014, "METER_TX"},
    {1015, "METER_AES"},
    {1037, "HDPN_KNOB"},
    {1042, "HDPN_SRC"},
    {1038, "GR_CHOICE"},
    {1043, "METER_GR_LABEL_TITLE"},
    {1044, "METER_GR_LABEL_LEFT"},
    {1045, "METER_GR_LABEL_RIGHT"},
    {1046, "GR_LABEL_TITLE"},
    {1047, "GR_LABEL_LEFT"},
    {1048, "GR_LABEL_RIGHT"},
    {1049, "GR_BS_LABEL_TITLE"},
    {1050, "GR_BS_LABEL_LEFT"},
    {1051, "GR_BS_LABEL_RIGHT"},
    {0, nullptr},
};
} // namespace

const tsPageTables tcControlGroupMain::tables = {k_controls, nullptr, nullptr, nullptr};

namespace
{
enum
{
    ID_ABOUT = 1002,
    ID_MINIMIZE = 1003,
    ID_EXIT = 1004,
    ID_STAT_ONLINE = 1005,
    ID_STAT_DEVICE = 1006,
    ID_STAT_PRESET = 1007,
    ID_GRAPH = 1008,
    ID_IN_RANGE = 1009,
    ID_METER_IN = 1010,
    ID_METER_IN2 = 1011,
    ID_METER_GR = 1012,
    ID_METER_BS412 = 1013,
    ID_METER_TX = 1014,
    ID_METER_AES = 1015,
    ID_VIEW_LR = 1022,
    ID_SRC_INPUT = 1023,
    ID_SRC_PDOUT = 1024,
    ID_SAVE = 1025,
    ID_TAKE = 1026,
    ID_PRESETS = 1027,
    ID_DEVICES = 1028,
    ID_ONLINE = 1029,
    ID_QSAVEA = 1030,
    ID_QSAVEB = 1031,
    ID_QSAVEAB = 1032,
    ID_VIEW_AUDIO = 1033,
    ID_VIEW_GR = 1034,
    ID_VIEW_CNTRLS = 1035,
    ID_VIEW_OSCOPE = 1036,
    ID_HDPN_KNOB = 1037,
    ID_GR_CHOICE = 1038,
    // refresh_qsave_buttons walks from ID_TEST to ID_TEST_C and adds id - ID_TEST to PAGE_TEST, so
    // these ids must stay consecutive and in page order: 1040 gives PAGE_TEST + 1.
    ID_TEST = 1039,
    ID_TEST_C = 1041,
    ID_HDPN_SRC = 1042,
    // refresh_all adds 0, 1 and 2 to each of the three starts below, so title, left and right must
    // stay consecutive in each set.
    ID_GR_TITLE = 1043, // the three shown captions, then the two sets they are copied from
    ID_GR_OFF_TITLE = 1046,
    ID_GR_ON_TITLE = 1049,
};

const u32 k_default_view = tcGuiKpGraph::DISPLAY_EXTERNAL | tcGuiKpGraph::DISPLAY_GAIN_RED |
                           tcGuiKpGraph::DISPLAY_NO_PREFIX;

// The page buttons and the page each switches to.
struct tsPageButton
{
    int ctrl_id;
    int page;
};
// on_button uses this table to switch pages and refresh_nav_buttons to choose pictures, so a new
// row gets both. If the new page stands for a block that can be switched in, block_in must learn
// its id too.
const tsPageButton k_page_buttons[] = {
    {1016, tcKP8Bench::PAGE_INPUT},  {1017, tcKP8Bench::PAGE_PARAMETRIC}, {1018, tcKP8Bench::PAGE_COMPRESSOR},
    {1019, tcKP8Bench::PAGE_FM_OUT}, {1020, tcKP8Bench::PAGE_FM_PLEX},    {1021, tcKP8Bench::PAGE_SYSTEM},
    {1039, tcKP8Bench::PAGE_TEST},   {1040, tcKP8Bench::PAGE_TEST_B},     {1041, tcKP8Bench::PAGE_TEST_C},
};

bool bs412_on()
{
    SETTINGS* live = tcControlGroup::active_settings();
    return live && live->get_bool(VALUE_ID_FM_BS412_I);
}

// A meter takes as many bytes per pair as it has channels; the rest of each row stays 0.
void feed(tcGuiObject* o, u8 l0, u8 l1, u8 p0, u8 p1)
{
    if (!o) return;
    u8 level[8] = {l0, l1}, peak[8] = {p0, p1}, clip[8] = {};
    static_cast<tcGuiMeter*>(o)->set_levels(level, peak, clip);
}

void set_button_state(tcGuiObject* o, int state)
{
    if (!o) return;
    if (o->type_code == GUI_TYPE_BUTTON)
        static_cast<tcGuiButton*>(o)->set_state(state);
    else
        o->set_bitmap_state(state);
}
} // namespace

// The combos are filled before refresh_all runs, because refresh_combos selects entries by index
// in lists that must already be there. Without g_app_ini or g_globals the defaults apply and the
// headphone list stays empty.
tcControlGroupMain::tcControlGroupMain(tcKPBench* b) : tcControlGroup(b, tables.controls, "FLOW_MAIN")
{
    graph_lr = 0;
    gr_choice = g_app_ini ? (u32)g_app_ini->get_int("OPTIONS", "GR_CHOICE", 0) : 0;

    set_display_text(ID_STAT_ONLINE, "Offline ");
    set_display_text(ID_STAT_DEVICE, "unknown ");
    set_display_animate(ID_STAT_PRESET, true);

    // The whole stored view, flag 8 included: the check boxes show three of its flags.
    const u32 view = g_app_ini ? (u32)g_app_ini->get_int("OPTIONS", "GRAPHVIEW2", (int)k_default_view) : k_default_view;
    show_switch_value(ID_VIEW_AUDIO, (view & tcGuiKpGraph::DISPLAY_SPECTRUM) != 0);
    show_switch_value(ID_VIEW_GR, (view & tcGuiKpGraph::DISPLAY_GAIN_RED) != 0);
    show_switch_value(ID_VIEW_CNTRLS, (view & tcGuiKpGraph::DISPLAY_EXTERNAL) != 0);
    // Only shown: the stored value is what the switch says.
    show_switch_value(ID_VIEW_OSCOPE, g_globals && g_globals->get_bool(GLOBAL_ID_OSCOPE));

    set_combo_type(ID_GR_CHOICE, COMBO_DROP);
    set_combo_items(ID_GR_CHOICE, {"Context", "Look-ahead", "MPX Lim", "Compressor"});
    set_combo_type(ID_HDPN_SRC, COMBO_DROP);
    QStringList sources;
    // The position in this list is used directly as the global's integer value by refresh_combos
    // and on_combo_select, so the entries have to stay in raw order.
    if (g_globals)
        for (u32 i = g_globals->get_raw_min(GLOBAL_ID_HDPN_SRC); i <= g_globals->get_raw_max(GLOBAL_ID_HDPN_SRC); i++)
            sources << QString::fromUtf8(g_globals->raw_to_text(GLOBAL_ID_HDPN_SRC, i).buf);
    set_combo_items(ID_HDPN_SRC, sources);

    if (auto* graph = static_cast<tcGuiKpGraph*>(find_control(ID_GRAPH, GUI_TYPE_KPGRAPH)))
    {
        graph->set_display(view);
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "GRAPHVIEW2", (int)view);
    }

    refresh_all();

    // Any stored number other than 0 counts as wide, and it is written back as 1.
    const bool wide = g_app_ini && g_app_ini->get_int("OPTIONS", "IN_METER_RANGE", 0) != 0;
    show_switch_value(ID_IN_RANGE, wide);
    if (find_control(ID_IN_RANGE, GUI_TYPE_CHECKBOX))
    {
        set_input_range(wide);
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "IN_METER_RANGE", wide ? 1 : 0);
    }
}

// Each meter found causes a full refresh after its style change. refresh_all must therefore not
// lead back here, directly or through set_switch_value, or the two would call each other without
// end.
void tcControlGroupMain::set_input_range(bool wide)
{
    for (int id : {ID_METER_IN, ID_METER_IN2})
        if (auto* m = static_cast<tcGuiMeter*>(find_control(id, GUI_TYPE_METER)))
        {
            m->set_type(wide ? tcGuiMeter::STYLE_VUFS60 : tcGuiMeter::STYLE_VUFS30, false, 2);
            refresh_all();
        }
}

// Starts from the flags the graph has now, so the other view flags, including those without a
// check box, survive the change. Without a tcKP8Bench or its main graph nothing happens.
void tcControlGroupMain::set_view_flag(u32 flag, bool on)
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    tcGuiKpGraph* graph = kp8 ? kp8->main_graph() : nullptr;
    if (!graph) return;
    kp8->set_graph_view(on ? graph->display_flags | flag : graph->display_flags & ~flag);
}

void tcControlGroupMain::refresh_all()
{
    refresh_graph_source();
    refresh_qsave_buttons();
    // The range matches the offset below: -18 dB gives position 0, 0 dB gives 18 and +18 dB gives
    // 36.
    set_knob_range(ID_HDPN_KNOB, 0, 36);
    // The level is -18..18 dB in steps of 1: its step index is the knob position.
    if (g_globals) set_knob_widget_value(ID_HDPN_KNOB, (int)(g_globals->get_float(GLOBAL_ID_HDPN_LEVEL) + 18.0));
    set_display_dclickable(ID_STAT_DEVICE, true);
    set_display_dclickable(ID_STAT_ONLINE, true);
    refresh_combos();
    refresh_nav_buttons();

    // The off captions start at 1046 and the on captions at 1049: with BS412 on, i = 1 copies 1050
    // into 1044. A missing source label leaves the shown caption as it was.
    const bool bs412 = bs412_on();
    const int from = bs412 ? ID_GR_ON_TITLE : ID_GR_OFF_TITLE;
    for (int i = 0; i < 3; i++)
        if (find_control(from + i, GUI_TYPE_LABEL)) set_label_text(ID_GR_TITLE + i, get_label_text(from + i).buf);
    // Tied to shown as well, so a refresh of a hidden group does not bring the meter up by itself.
    if (tcGuiObject* m = find_control(ID_METER_BS412, GUI_TYPE_METER)) m->show(bs412 && shown);
}

void tcControlGroupMain::on_setting_changed(u16 id, u16 live_slot)
{
    tcControlGroup::on_setting_changed(id, live_slot);
    if (id == VALUE_ID_FM_BS412_I) refresh_all();
}

void tcControlGroupMain::show_group(bool on)
{
    // The refresh follows the base call because the BS412 meter and the test page buttons have
    // conditions of their own besides the group being shown, and refresh_all applies them.
    tcControlGroup::show_group(on);
    refresh_all();
}

void tcControlGroupMain::disable_controls(bool locked)
{
    tcGuiObject* graph = find_control(ID_GRAPH, GUI_TYPE_KPGRAPH);
    if (!graph) return;
    graph->disable_state = locked ? 2 : 0;
    if (graph->visible) graph->invalidate();
}

void tcControlGroupMain::clear_meters()
{
    for (int id : {ID_METER_IN, ID_METER_IN2, ID_METER_TX, ID_METER_AES})
        feed(find_control(id, GUI_TYPE_METER), 0, 0, 0, 0);
    for (int id : {ID_METER_GR, ID_METER_BS412})
        feed(find_control(id, GUI_TYPE_METER), 255, 255, 0, 0);
    if (auto* graph = static_cast<tcGuiKpGraph*>(find_control(ID_GRAPH, GUI_TYPE_KPGRAPH))) graph->clear_trace();
}

void tcControlGroupMain::update_meters(const tsMeterMsg* block)
{
    if (!block) return;
    const tcMeterBlock m(block);
    const bool bs412 = bs412_on();
    // Reads four consecutive bytes, two levels and then two peaks: for ofs = 10, bytes 10 and 11
    // are the levels, 12 and 13 the peaks.
    auto pairs = [&](int id, int ofs)
    {
        feed(find_control(id, GUI_TYPE_METER), m.byte(ofs), m.byte(ofs + 1), m.byte(ofs + 2), m.byte(ofs + 3));
    };
    pairs(ID_METER_IN, tcMeterBlock::OFS_IN);
    pairs(ID_METER_IN2, tcMeterBlock::OFS_IN2);
    // With BS412 on, the meter carries one reading on the left and a fixed 255 on the right;
    // otherwise it carries two readings. The captions copied in refresh_all have to match this
    // choice, which is why both places ask bs412_on.
    if (bs412)
        feed(find_control(ID_METER_GR, GUI_TYPE_METER), m.byte(tcMeterBlock::OFS_GR_BS412), 255, 0, 0);
    else
        feed(find_control(ID_METER_GR, GUI_TYPE_METER), m.byte(tcMeterBlock::OFS_GR_0),
             m.byte(tcMeterBlock::OFS_GR_1), 0, 0);
    feed(find_control(ID_METER_BS412, GUI_TYPE_METER), bs412 ? m.byte(tcMeterBlock::OFS_BS412_LEV) : 0, 0, 0, 0);
    pairs(ID_METER_TX, tcMeterBlock::OFS_TX);
    pairs(ID_METER_AES, tcMeterBlock::OFS_AES);

    auto* graph = static_cast<tcGuiKpGraph*>(find_control(ID_GRAPH, GUI_TYPE_KPGRAPH));
    // The band levels further down are skipped as well when there is no main graph, since they are
    // drawn on it.
    if (!graph) return;
    graph->set_trace(m.bytes(tcMeterBlock::OFS_TRACE));

    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    // Bands go only to the page that is current; the dynamic_cast also skips a page pointer that
    // is null or of another class.
    if (kp8 && kp8->current_page == tcKP8Bench::PAGE_COMPRESSOR)
        if (auto* comp = dynamic_cast<tcControlGroupCompressor*>(kp8->page_compressor))
            comp->update_band_levels(m.bytes(tcMeterBlock::OFS_CGC_BANDS), m.bytes(tcMeterBlock::OFS_AGC_BANDS),
                                     m.bytes(tcMeterBlock::OFS_COMP_BANDS), m.byte(tcMeterBlock::OFS_COMP_LINE));
    if (kp8 && kp8->current_page == tcKP8Bench::PAGE_FM_OUT)
        if (auto* lim = dynamic_cast<tcControlGroupMBLim*>(kp8->page_fm_out))
        {
            const u8 full[tcControlGroupMBLim::BANDS] = {255, 255, 255, 255, 255};
            lim->update_band_levels(m.bytes(tcMeterBlock::OFS_LIM_BANDS), full, m.byte(tcMeterBlock::OFS_LIM_LOW));
        }
}

// The knob position is already the raw step of the level: position 20 stores raw 20, which is +2
// dB on a scale starting at -18 dB. Negative positions are held at 0, because the cast to u32
// would turn -1 into a huge number.
void tcControlGroupMain::set_knob_value(int ctrl_id, int raw)
{
    tcControlGroup::set_knob_value(ctrl_id, raw);
    if (ctrl_id == ID_HDPN_KNOB && g_globals)
        g_globals->set_raw(GLOBAL_ID_HDPN_LEVEL, (u32)(raw < 0 ? 0 : raw), CHANGE_SRC_EDIT);
}

// Carries out a switch's new state. An id that is not a check box of this page stops after the
// base call; 11530 is let through by number because it belongs to another page and would fail the
// look-up here.
void tcControlGroupMain::set_switch_value(int ctrl_id, int value)
{
    tcControlGroup::set_switch_value(ctrl_id, value);
    if (ctrl_id != 11530 && !find_control(ctrl_id, GUI_TYPE_CHECKBOX)) return;
    const bool on = value != 0;
    switch (ctrl_id)
    {
    case ID_VIEW_OSCOPE:
        if (g_globals) g_globals->set_bool(GLOBAL_ID_OSCOPE, on, CHANGE_SRC_EDIT);
        break;
    case ID_VIEW_AUDIO:
        set_view_flag(tcGuiKpGraph::DISPLAY_SPECTRUM, on);
        break;
    case ID_VIEW_GR:
        set_view_flag(tcGuiKpGraph::DISPLAY_GAIN_RED, on);
        break;
    case ID_VIEW_CNTRLS:
        set_view_flag(tcGuiKpGraph::DISPLAY_EXTERNAL, on);
        break;
    case ID_IN_RANGE:
        set_input_range(on);
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "IN_METER_RANGE", on ? 1 : 0);
        break;
    case ID_VIEW_LR:
        set_graph_lr(on ? 1 : 0);
        break;
    case ID_ONLINE:
        if (g_app_ini)
        {
            g_app_ini->set_int("OPTIONS", "ONLINE", on ? 1 : 0);
            g_app_ini->flush();
        }
        break;
    case 11530: // the output page's BS412 switch: the GR captions follow it
        refresh_all();
        break;
    default:
        break;
    }
}

void tcControlGroupMain::refresh_combos()
{
    set_combo_index(ID_GR_CHOICE, (int)gr_choice);
    if (g_globals) set_combo_index(ID_HDPN_SRC, (int)g_globals->get_int(GLOBAL_ID_HDPN_SRC));
}

void tcControlGroupMain::on_combo_select(int ctrl_id, int index)
{
    switch (ctrl_id)
    {
    case ID_GR_CHOICE:
        // The member serves the running session and the ini entry the next start, when the
        // constructor reads it back.
        gr_choice = (u32)index;
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "GR_CHOICE", index);
        break;
    case ID_HDPN_SRC:
        if (g_globals) g_globals->set_int(GLOBAL_ID_HDPN_SRC, (u32)index, CHANGE_SRC_EDIT);
        break;
    default:
        tcControlGroup::on_combo_select(ctrl_id, index);
        break;
    }
}

void tcControlGroupMain::on_checkbox(int ctrl_id, int value)
{
    switch (ctrl_id)
    {
    case ID_IN_RANGE:
    case ID_VIEW_LR:
    case ID_VIEW_AUDIO:
    case ID_VIEW_GR:
    case ID_VIEW_CNTRLS:
    case ID_VIEW_OSCOPE:
        set_switch_value(ctrl_id, value);
        break;
    // The click itself stores nothing: the ONLINE option is written in set_switch_value, which
    // this path does not call.
    case ID_ONLINE:
        // The main window switches on-line mode and then shows the new state here.
        emit sig_online();
        break;
    default:
        break;
    }
}

void tcControlGroupMain::on_display_click(int ctrl_id)
{
    if (ctrl_id == ID_STAT_DEVICE) emit sig_device_dlg();
}

// Page buttons are tried first and return at once, so their ids do not reach the switch below. The
// other buttons act on the bench or the quick-save object, or leave the work to the main window
// through a signal.
void tcControlGroupMain::on_button(int ctrl_id)
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    tcQSaveAB* qsave = bench->host ? bench->host->quick_save() : nullptr;
    for (const tsPageButton& b : k_page_buttons)
        if (b.ctrl_id == ctrl_id)
        {
            if (kp8) kp8->set_page(b.page);
            return;
        }
    switch (ctrl_id)
    {
    case ID_ABOUT:
        emit sig_about();
        break;
    case ID_MINIMIZE:
        emit sig_minimize();
        break;
    case ID_EXIT:
        emit sig_exit_app();
        break;
    case ID_SRC_INPUT:
    case ID_SRC_PDOUT:
        // The bench gets the new source with the channel last shown. The refresh then reads the
        // stream number back from the globals, so the buttons show what is stored rather than what
        // was clicked.
        if (kp8) kp8->set_graph_source(ctrl_id == ID_SRC_PDOUT, (int)graph_lr);
        refresh_graph_source();
        break;
    case ID_SAVE:
        emit sig_pset_save();
        break;
    case ID_TAKE:
        emit sig_pset_take();
        break;
    case ID_PRESETS:
        emit sig_pset_dlg();
        break;
    case ID_DEVICES:
        emit sig_device_dlg();
        break;
    case ID_QSAVEA:
    case ID_QSAVEB:
        // The refresh has to follow select, because it reads qsave->current to decide which side
        // is lit.
        if (qsave) qsave->select(ctrl_id == ID_QSAVEA ? 0 : 1, active_settings());
        refresh_qsave_buttons();
        break;
    case ID_QSAVEAB:
        if (qsave) qsave->store_both(active_settings());
        break;
    default:
        break;
    }
}

void tcControlGroupMain::refresh_qsave_buttons()
{
    tcQSaveAB* qsave = bench->host ? bench->host->quick_save() : nullptr;
    // Without a quick-save object side A counts as the one in use.
    const int side = qsave ? qsave->current : 0;
    QColor* in_use = bench->get_color("QSaveColor1");
    QColor* other = bench->get_color("QSaveColor2");
    const struct
    {
        int id, side;
    } buttons[] = {{ID_QSAVEA, 0}, {ID_QSAVEB, 1}};
    for (const auto& b : buttons)
    {
        tcGuiObject* o = find_control(b.id);
        if (!o) continue;
        // A colour the bench does not have leaves the text colour alone; the picture still follows
        // the side.
        if (QColor* c = side == b.side ? in_use : other)
        {
            o->text_color = *c;
            o->invalidate();
        }
        set_button_state(o, side == b.side ? 1 : 0);
    }
    if (tcGuiObject* ab = find_control(ID_QSAVEAB))
    {
        // The caption reads as an assignment from the side in use: while A is current (side 0) it
        // says B = A.
        ab->set_text(side == 0 ? "B = A" : "A = B");
        ab->invalidate();
    }
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    for (int id = ID_TEST; id <= ID_TEST_C; id++)
    {
        tcControlGroup* page = kp8 ? kp8->page_by_number(tcKP8Bench::PAGE_TEST + (id - ID_TEST)) : nullptr;
        set_button_state(find_control(id), page && page->shown ? 3 : 2);
    }
}

// Changes the channel and keeps the bench's source, whereas the source buttons change the source
// and keep the channel.
void tcControlGroupMain::set_graph_lr(u32 lr)
{
    graph_lr = lr;
    if (auto* kp8 = dynamic_cast<tcKP8Bench*>(bench)) kp8->set_graph_source(kp8->graph_source, (int)lr);
}

void tcControlGroupMain::refresh_nav_buttons()
{
    auto* kp8 = dynamic_cast<tcKP8Bench*>(bench);
    SETTINGS* live = active_settings();
    // Without live settings each setting reads as off, so the buttons that depend on one show
    // their block as out.
    auto on = [live](u16 id) { return live && live->get_bool(id); };
    // Whether the processing block a button stands for is switched in.
    auto block_in = [&](int ctrl_id)
    {
        switch (ctrl_id)
        {
        case 1017:
            return on(VALUE_ID_PEQ_MSTR_IN);
        case 1018:
            // Either stage is enough: with AGC_IN off and COMP_IN on, the button still shows its
            // block as in.
            return on(VALUE_ID_AGC_IN) || on(VALUE_ID_COMP_IN);
        case 1019:
            return on(VALUE_ID_OUT_LIM_ENABLE);
        case 1020:
            return true;
        // The input, system and test page buttons land here, so they use only pictures 2 and 3.
        default:
            return false;
        }
    };
    for (const tsPageButton& b : k_page_buttons)
    {
        tcControlGroup* page = kp8 ? kp8->page_by_number(b.page) : nullptr;
        // For button 1017, the block switched in with its page shown gives 0 + 1 = 1; switched out
        // with its page hidden gives 2 + 0 = 2.
        set_button_state(find_control(b.ctrl_id), (block_in(b.ctrl_id) ? 0 : 2) + (page && page->shown ? 1 : 0));
    }
    // The group must be shown as well as the ini switch set, since show(true) could otherwise make
    // these buttons appear on a hidden group.
    const bool tests = shown && g_app_ini && g_app_ini->test_pages_enabled();
    for (int id : {1039, 1040, 1041})
        if (tcGuiObject* o = find_control(id)) o->show(tests);
}

void tcControlGroupMain::refresh_graph_source()
{
    // The stream number packs two choices: 2 and 3 mean the processed source, and the low bit is
    // the channel. Stream 3 lights button 1024, checks the channel switch and sets graph_lr to 1.
    // A number above 3 is treated as 0, the input source with its first channel.
    u32 stream = g_globals ? g_globals->get_int(GLOBAL_ID_MAP_STREAM) : 0;
    if (stream > 3) stream = 0;
    const bool processed = stream >= 2;
    graph_lr = stream & 1;
    set_button_state(find_control(1023), processed ? 0 : 1);
    set_button_state(find_control(1024), processed ? 1 : 0);
    // Set on the widget directly, since set_switch_value would call set_graph_lr and send the
    // channel back to the bench.
    if (auto* lr = static_cast<tcGuiCheckBox*>(find_control(1022, GUI_TYPE_CHECKBOX)))
        lr->set_checked(graph_lr != 0);
    if (auto* graph = static_cast<tcGuiKpGraph*>(find_control(1008, GUI_TYPE_KPGRAPH)))
        graph->set_channel((int)graph_lr, true);
}
