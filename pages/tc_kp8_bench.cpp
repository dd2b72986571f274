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
    tcKP8Bench::init(h);
}

tcKP8Bench::tcKP8Bench(tcBenchHost* h) : tcKPBench(h)
{
    tcKP8Bench::init(h);
}

tcKP8Bench::~tcKP8Bench()
{
    if (tcGuiKpGraph* graph = main_graph())
    {
        if (g_app_ini) g_app_ini->set_int("OPTIONS", "SPECTRA_RANGE", graph->spectrum_range);
        graph->set_dragger(nullptr, false);
    }
}

void tcKP8Bench::init(tcBenchHost* h)
{
    host = h;
    page_main = page_input = page_parametric = page_compressor = page_fm_out = nullptr;
    page_fm_plex = page_system = page_test = page_test_b = page_test_c = nullptr;
    locked = false;
    access_crc = 0;
    permissions = 0;
    bench_width = 300;
    bench_height = 150;
    black_x1 = black_y1 = 0;
    black_x2 = black_y2 = -2;
}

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
        return -1;
    }
    background = static_cast<tcGuiImage*>(bk);
    bench_width = background->section_w();
    bench_height = background->section_h();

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

    page_main->show_group(true);
    current_page = g_app_ini ? g_app_ini->get_int("OPTIONS", "CONTROL", 0) : 0;
    set_page(current_page);

    if (g_globals)
    {
        const u32 stream = g_globals->get_int(GLOBAL_ID_MAP_STREAM);
        set_graph_source(stream == 2 || stream == 3, stream == 1 || stream == 3 ? 1 : 0);
    }

    clear_meters();
    return 0;
}

void tcKP8Bench::set_graph_source(bool processed, int channel)
{
    graph_source = processed;
    if (g_globals) g_globals->set_int(GLOBAL_ID_MAP_STREAM, (processed ? 2 : 0) + channel, CHANGE_SRC_EDIT);
    if (tcGuiKpGraph* graph = main_graph()) graph->set_channel(channel, true);
}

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
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (scaled)
        widget->resize((int)(bench_width * scale_x), (int)(bench_height * scale_y));
    else
        widget->resize(bench_width, bench_height);
}

void tcKP8Bench::set_page(int page)
{
    const bool tests = g_app_ini && g_app_ini->test_pages_enabled();
    if (!tests && page >= PAGE_TEST && page <= PAGE_TEST_C) page = PAGE_SYSTEM;

    QWidget* widget = host_widget();
    if (widget) widget->setUpdatesEnabled(false);

    // 3 and numbers outside the table show the System page as page 0.
    if (page < PAGE_SYSTEM || page > PAGE_TEST_C || page == 3) page = PAGE_SYSTEM;
    tcControlGroup* chosen = page_by_number(page);

    tcControlGroup* numbered[] = {page_input,  page_parametric, page_compressor, page_fm_out, page_fm_plex,
                                  page_system, page_test,       page_test_b,     page_test_c};
    for (tcControlGroup* g : numbered)
        if (g && g != chosen) g->show_group(false);
    if (chosen)
    {
        chosen->show_group(true);
        tcGuiKpGraph* graph = main_graph();
        if (graph) graph->show(true);
        chosen->setup_graph(graph);
    }
    current_page = page;

    if (widget)
    {
        widget->setUpdatesEnabled(true);
        widget->update();
    }
}
