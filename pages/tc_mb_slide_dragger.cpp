#include "pages/tc_mb_slide_dragger.h"

#include "pages/tc_control_group.h"
#include "pages/tc_mb_band_curves.h"
#include "skin/tc_gui_kp_graph.h"

namespace
{
// 0 Hz lies at INT_MIN on the logarithmic axis; held here, zone and image maths cannot overflow
// and the band still lies far left of the plot.
const int k_far = 1 << 20;
} // namespace

tcMBSlideDragger::tcMBSlideDragger(tcGuiKpGraph* graph, tcGuiImage* adj, tcControlGroup* pg, tcMBBandCurves* c,
                                   int height)
    : tcCompDragger(graph, adj, nullptr, 0, pg, nullptr, height), mb_curves(c)
{
    const float unplaced[BANDS] = {};
    set_band_positions(unplaced);
}

void tcMBSlideDragger::set_band_positions(const float freqs[BANDS])
{
    for (int i = 0; i < BANDS; ++i)
    {
        int x = kp_graph && kp_graph->bottom_axis ? kp_graph->bottom_axis->value_to_pixel(freqs[i]) : -k_far;
        band_x[i] = x < -k_far ? -k_far : x > k_far ? k_far : x;
    }
    changed();
}

void tcMBSlideDragger::paint_live(QPainter* painter)
{
    if (mb_curves) mb_curves->draw(painter);
}

void tcMBSlideDragger::slot_flatten()
{
    if (!active() || independent[selected]) return;
    const float v = value[selected];
    for (int side = -1; side <= 1; side += 2)
        for (int n = selected + side; n >= 0 && n < BANDS && !independent[n]; n += side)
        {
            value[n] = v;
            write(n, v);
        }
    // Pixels from the values, and a new baseline for the next drag or wheel turn.
    set_band_values(value);
    changed();
}
