/*
 * Creates the pages over a loaded skin, switches between them and decides which controls a lock
 * covers. build() has to succeed before there is a page to show; until then the page pointers are
 * null and the methods here check for that. The Main page stays visible while set_page() exchanges
 * the numbered page beside it and lets that page decorate the shared Main graph. The graph's
 * source and channel travel as one stream number in the globals, written by set_graph_source() and
 * read back by show_graph_source().
 */
#include "pages/tc_kp8_bench.h"

#include "link/tc_link_env.h"
#include "pages/tc_bench_host.h"
#include "pages/tc_control_group_compressor.h"
#include "pages/tc_control_group_fm_out.h"
#include "pages/tc_control_group_fm_plex.h"
#include "pages/tc_control_group_input.h"
#include "pages/tc_control_group_main.h"
#include "pages/tc_control_group_parametric.h"
#include "pages/tc_control_group_system.h"
#include "pages/tc_control_group_test.h"
#include "params/tc_globals.h"
#include "skin/tc_gui_image.h"
#include "skin/tc_gui_kp_graph.h"

#include <QWidget>

tcKP8Bench::tcKP8Bench(tcBenchHost* h, const QDir& skin_dir) : tcKPBench(h, skin_dir)
{
    // The base constructor has already run its own init(); this one repeats the shared fields with
    // the same values and clears the page pointers.
    tcKP8Bench::init(h);
}

tcKP8Bench::tcKP8Bench(tcBenchHost* h) : tcKPBench(h)
{
    tcKP8Bench::init(h);
}

tcKP8Bench::~tcKP8Bench()
{
    // This runs before the base destructor deletes the pages, so the graph can still be found
    // through page_main. A bench that was never built finds no graph and leaves the stored range
    // alone.
    if (tcGuiKpGraph* graph = main_graph())
    {
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "SPECTRA_RANGE", graph->spectrum_range);
        graph->set_dragger(nullptr, false);
    }
}

void tcKP8Bench::init(tcBenchHost* h)
{
    host = h;
    page_main = nullptr;
    page_input = page_parametric = page_compressor = page_fm_out = nullptr;
    page_fm_plex = page_system = page_test = page_test_b = page_test_c = nullptr;
    locked = false;
    access_crc = 0;
    permissions = 0;
    bench_width = 300;
    bench_height = 150;
    black_x1 = black_y1 = 0;
    black_x2 = black_y2 = -2;
}

// The static_cast relies on the lookup being restricted to GUI_TYPE_KPGRAPH, so the type code and
// the class must stay paired.
tcGuiKpGraph* tcKP8Bench::main_graph() const
{
    return page_main ? static_cast<tcGuiKpGraph*>(page_main->find_control(MAIN_GRAPH_ID, GUI_TYPE_KPGRAPH))
                     : nullptr;
}

int tcKP8Bench::build()
{
    if (tcBenchMaster::build() != 0) return -1;
    QWidget* widget = host_widget();
    for (tsGuiObjectNode* n = object_list ? object_list->head : nullptr; n; n = n->next)
        n->object->host_widget = widget;

    // Anything but an image under that name would paint nothing under the pages.
    tcGuiObject* bk = find_object("BKGRND");
    if (!bk || bk->type_code != GUI_TYPE_IMAGE)
    {
        print("ERROR: Loading the skin file, no BKGRND image found");
        // No page has been created at this point, so the base destructor sees an empty group list
        // and keeps the stored page number.
        return -1;
    }
    background = static_cast<tcGuiImage*>(bk);
    bench_width = background->section_w();
    bench_height = background->section_h();

    // The order of the list matters: groups paint in this order, later ones over earlier ones, and
    // a navigation press is offered in this order until one group takes it.
    groups.append(page_main = new tcControlGroupMain(this));
    groups.append(page_input = new tcControlGroupInput(this));
    groups.append(page_parametric = new tcControlGroupParametric(this));
    groups.append(page_compressor = new tcControlGroupCompressor(this));
    groups.append(page_system = new tcControlGroupSystem(this));
    groups.append(page_fm_out = new tcControlGroupFMOut(this));
    groups.append(page_fm_plex = new tcControlGroupFMPlex(this));
    groups.append(page_test = new tcControlGroupTest(this));
    groups.append(page_test_b = new tcControlGroupTest_b(this));
    groups.append(page_test_c = new tcControlGroupTest_c(this));

    tcGuiKpGraph* graph = main_graph();
    if (graph && g_app_ini)
        graph->set_spectrum_range(g_app_ini->get_int("OPTIONS", "SPECTRA_RANGE", graph->spectrum_range));

    // set_page() neither shows nor hides the Main page, so it has to be shown here.
    page_main->show_group(true);
    current_page = g_app_ini ? g_app_ini->get_int("OPTIONS", "CONTROL", 0) : 0;
    set_page(current_page);

    if (g_globals) show_graph_source(g_globals->get_int(GLOBAL_ID_MAP_STREAM));

    clear_meters();
    return 0;
}

void tcKP8Bench::show_graph_source(u32 stream)
{
    // Only 0..3 name a source and a channel; anything else shows the input, left.
    if (stream > 3) stream = 0;
    // Stream 3 is the processed signal, right channel (3 >= 2, 3 & 1 = 1); stream 1 is the input,
    // right channel.
    graph_source = stream >= 2;
    if (tcGuiKpGraph* graph = main_graph()) graph->set_channel((int)(stream & 1), true);
}

// The inverse of show_graph_source(): processed and channel 1 give 2 + 1 = 3. channel must be 0 or
// 1, because a 2 would spill into the source part of the number.
void tcKP8Bench::set_graph_source(bool processed, int channel)
{
    graph_source = processed;
    if (g_globals) g_globals->set_int(GLOBAL_ID_MAP_STREAM, (processed ? 2 : 0) + channel, CHANGE_SRC_EDIT);
    if (tcGuiKpGraph* graph = main_graph()) graph->set_channel(channel, true);
}

// Without a graph the bits are not stored either. The page's setup_graph() comes last, after the
// graph has its new view and is shown, the same order as in set_page().
void tcKP8Bench::set_graph_view(u32 bits)
{
    tcGuiKpGraph* graph = main_graph();
    if (!graph) return;
    graph->set_display(bits);
    if (g_app_ini) g_app_ini->set_int("OPTIONS", "GRAPHVIEW2", (int)bits);
    graph->show(true);
    if (tcControlGroup* page = page_by_number(current_page)) page->setup_graph(graph);
}

tcControlGroup* tcKP8Bench::page_by_number(int page) const
{
    switch (page)
    {
    case PAGE_COMPRESSOR:
        return page_compressor;
    case PAGE_PARAMETRIC:
        return page_parametric;
    case PAGE_INPUT:
        return page_input;
    case PAGE_FM_OUT:
        return page_fm_out;
    case PAGE_FM_PLEX:
        return page_fm_plex;
    case PAGE_TEST:
        return page_test;
    case PAGE_TEST_B:
        return page_test_b;
    case PAGE_TEST_C:
        return page_test_c;
    case PAGE_SYSTEM:
        return page_system;
    default:
        return nullptr;
    }
}

void tcKP8Bench::setup_window()
{
    QWidget* widget = host_widget();
    if (!widget) return;
    // setWindowFlags() hides a widget that is already visible, so the window has to be shown again
    // after this call.
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The scaled size is cut to whole pixels: 301 * 1.5 = 451.5 gives 451.
    if (scaled)
        widget->resize((int)(bench_width * scale_x), (int)(bench_height * scale_y));
    else
        widget->resize(bench_width, bench_height);
}

void tcKP8Bench::set_page(int page)
{
    const bool tests = g_app_ini && g_app_ini->test_pages_enabled();
    // A stored test page, such as 8, falls back to 0 when the flag is off or there is no ini
    // store.
    if (!tests && page >= PAGE_TEST && page <= PAGE_TEST_C) page = PAGE_SYSTEM;

    QWidget* widget = host_widget();
    // Updates stay off while pages are hidden and shown, so the switch appears as one repaint. An
    // early return added below would have to turn them on again.
    if (widget) widget->setUpdatesEnabled(false);

    // 3 and numbers outside the table show the System page as page 0.
    if (page < PAGE_SYSTEM || page > PAGE_TEST_C || page == 3) page = PAGE_SYSTEM;
    tcControlGroup* chosen = page_by_number(page);

    // The Main page is left out on purpose of the switch: it must stay visible.
    tcControlGroup* numbered[] = {page_input,  page_parametric, page_compressor, page_fm_out, page_fm_plex,
                                  page_system, page_test,       page_test_b,     page_test_c};
    for (tcControlGroup* g : numbered)
        if (g && g != chosen) g->show_group(false);
    if (chosen)
    {
        chosen->show_group(true);
        tcGuiKpGraph* graph = main_graph();
        if (graph) graph->show(true);
        // graph is null here when the skin has none, so every page's setup_graph() must accept
        // null.
        chosen->setup_graph(graph);
    }
    refresh_main();
    // Keeps the corrected number, which the base destructor later stores: a request for page 3 is
    // remembered as 0.
    current_page = page;
    if (page_main) page_main->refresh_graph_source();

    if (widget)
    {
        widget->setUpdatesEnabled(true);
        widget->update();
    }
}

void tcKP8Bench::refresh_main()
{
    if (page_main) page_main->refresh_nav_buttons();
}

// The mask is tested against the lock's permission bits, where a set bit means refused. A control
// with two bits is refused if either is set: 1007 has 2 | 4 = 6, so a lock on saves alone (4)
// covers it. An id not listed falls under the settings class, so a new control that should stay
// usable under such a lock needs its own case.
u32 tcKP8Bench::access_class(int ctrl_id)
{
    switch (ctrl_id)
    {
    case 1002: // SYS_ABOUT, SYS_MINIMIZE, SYS_EXIT, STAT_ONLINE, STAT_DEVICE
    case 1003:
    case 1004:
    case 1005:
    case 1006:
    case 1028: // DEVICES, ONLINE
    case 1029:
    case 9006: // CNTRL_GUILOCK, CNTRL_SKIN
    case 9007:
        return 0;
    case 1007: // STAT_PRESET, PRESETS
    case 1027:
        return ACCESS_TAKES | ACCESS_SAVES;
    case 1008: // MAIN_GRAPH, METER_IN_RANGE and the graph's view and source choices
    case 1009:
    case 1022:
    case 1023:
    case 1024:
    case 1033:
    case 1034:
    case 1035:
    case 1036:
        return ACCESS_METERS;
    case 1016: // the page buttons
    case 1017:
    case 1018:
    case 1019:
    case 1020:
    case 1021:
    case 1039:
    case 1040:
    case 1041:
        return ACCESS_SCREENS;
    case 1025: // SAVE
        return ACCESS_SAVES;
    case 1026: // TAKE
        return ACCESS_TAKES;
    case 9003: // CNTRL_PASSWORDS, CNTRL_GUIACCESS
    case 9005:
        return ACCESS_ALWAYS;
    default:
        return ACCESS_SETTINGS;
    }
}

int tcKP8Bench::check_access(int ctrl_id)
{
    return check_access_class(access_class(ctrl_id));
}

// The bench shows these globals on its pages by refresh only: a value it has just read is
// never written back, so one that arrives meanwhile is neither overwritten nor echoed.
void tcKP8Bench::broadcast_global_changed(u16 id)
{
    // Without the store there is no value to read here, so the pages get the notice instead.
    if (!g_globals)
    {
        tcKPBench::broadcast_global_changed(id);
        return;
    }
    switch (id)
    {
    case GLOBAL_ID_SYS_FOLLOW:
        if (page_system) page_system->show_switch_value(9002, g_globals->get_bool(id));
        break;
    case GLOBAL_ID_OSCOPE:
        if (page_main) page_main->show_switch_value(1036, g_globals->get_bool(id));
        break;
    case GLOBAL_ID_MAP_STREAM:
        show_graph_source(g_globals->get_int(id));
        if (page_main) page_main->refresh_graph_source();
        break;
    case GLOBAL_ID_HDPN_SRC:
        if (page_main) page_main->refresh_combos();
        break;
    // The sum is cut, not rounded: -6.5 dB gives 11.5 and knob position 11.
    case GLOBAL_ID_HDPN_LEVEL:
        // -18..18 dB on a knob of 0..36.
        if (page_main) page_main->set_knob_widget_value(1037, (int)(g_globals->get_float(id) + 18.0));
        break;
    default:
        tcKPBench::broadcast_global_changed(id);
        break;
    }
}
