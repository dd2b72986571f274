// The bench the main window instantiates: builds the ten pages over the loaded skin, switches
// the numbered pages beside the always-shown Main page and sizes the host window.
#pragma once

#include "pages/tc_control_group_main.h"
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
    tcControlGroupMain* page_main = nullptr;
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

    // Access permission bits of the lock: a control's access class is a mask of them.
    enum : u32
    {
        ACCESS_SETTINGS = 1,
        ACCESS_TAKES = 2,
        ACCESS_SAVES = 4,
        ACCESS_SCREENS = 16,
        ACCESS_METERS = 32,
        ACCESS_ALWAYS = 0xFFFFFFFFu, // refused whenever locked with a stored lock
    };
    // The access class of a control id; 0 is never refused.
    static u32 access_class(int ctrl_id);
    // Every widget asks this before it acts on user input (see check_access_class).
    int check_access(int ctrl_id) override;

    // Globals the bench shows itself (the follow switch, the scope view, the graph source,
    // the headphone source and level); every other id goes to the pages.
    void broadcast_global_changed(u16 id) override;
    // The Main page's page buttons.
    void refresh_main();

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

private:
    // The graph source and channel that a GLOBAL_ID_MAP_STREAM value stands for, shown without
    // writing it back.
    void show_graph_source(u32 stream);
};
