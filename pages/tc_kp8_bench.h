// The bench the main window instantiates: builds the ten pages over the loaded skin, switches
// the numbered pages beside the always-shown Main page and sizes the host window.
#pragma once

#include "pages/tc_kp_bench.h"

class tcControlGroup;
class tcGuiKpGraph;

class tcKP8Bench : public tcKPBench
{
public:
    enum
    {
        PAGE_SYSTEM = 0,
        PAGE_COMPRESSOR = 1,
        PAGE_PARAMETRIC = 2,
        PAGE_INPUT = 4,
        PAGE_FM_OUT = 5,
        PAGE_FM_PLEX = 6,
        PAGE_TEST = 7,
        PAGE_TEST_B = 8,
        PAGE_TEST_C = 9,
        MAIN_GRAPH_ID = 1008,
    };

    bool graph_source = false; // the Main graph shows the processed signal
    // The pages; null until built. The bench's group list owns them.
    tcControlGroup* page_main = nullptr;
    tcControlGroup* page_input = nullptr;
    tcControlGroup* page_parametric = nullptr;
    tcControlGroup* page_compressor = nullptr;
    tcControlGroup* page_fm_out = nullptr;
    tcControlGroup* page_fm_plex = nullptr;
    tcControlGroup* page_system = nullptr;
    tcControlGroup* page_test = nullptr;
    tcControlGroup* page_test_b = nullptr;
    tcControlGroup* page_test_c = nullptr;

    tcKP8Bench(tcBenchHost* host, const QDir& skin_dir);
    explicit tcKP8Bench(tcBenchHost* host);
    // Stores the Main graph's spectrum range as [OPTIONS] SPECTRA_RANGE.
    ~tcKP8Bench() override;

    // Parses the skin, gives every object the host widget, needs "BKGRND" (its size becomes the
    // bench size), creates and binds the ten pages and shows the stored page: 0, or -1.
    int build() override;
    // Frameless top-level host window of the bench size times the scale.
    void setup_window() override;
    void init(tcBenchHost* host) override;

    // Shows one numbered page beside the Main page; an unknown number (and a test page
    // without the factory flag) shows the System page as page 0.
    void set_page(int page);
    // The Main graph shows the processed signal or the input, of channel 0 (left) or 1 (right):
    // written to GLOBAL_ID_MAP_STREAM as an edit, and the graph titled by the channel.
    void set_graph_source(bool processed, int channel);
    // The Main graph's view bits, kept as [OPTIONS] GRAPHVIEW2; the current page decorates it again.
    void set_graph_view(u32 bits);
    // The Main page's graph (control 1008 of type 18), null when the skin has none.
    tcGuiKpGraph* main_graph() const;
    // The page of a page number; null for numbers without one.
    tcControlGroup* page_by_number(int page) const;
};
