// Base of a page that edits the five-band multiband limiter on the Main graph: the drag kinds
// (threshold, attack, release) with their y axes, the gain-reduction axis and the live band
// overlay fed from the meter block. GUI thread only.
#pragma once

#include "pages/tc_control_group.h"

class tcGuiGraphAxis;
class tcGuiKpGraph;
class tcMBBandCurves;
class tcMBSlideDragger;

class tcControlGroupMBLim : public tcControlGroup
{
public:
    enum
    {
        BANDS = 5,
        KIND_THRESHOLD = 0,
        KIND_ATTACK = 1,
        KIND_RELEASE = 2,
        KINDS = 3,
    };

    int drag_kind = KIND_THRESHOLD;
    tcGuiGraphAxis* threshold_axis; // owned, as are the other axes
    tcGuiGraphAxis* attack_axis;
    tcGuiGraphAxis* release_axis;
    tcGuiGraphAxis* gr_axis;
    tcMBSlideDragger* slide_dragger = nullptr; // owned; null without the Main graph
    tcMBBandCurves* band_curves = nullptr;     // owned; null without the Main graph
    int plot_height = 250, plot_width = 500;

    tcControlGroupMBLim(tcKPBench* bench, const tsControlDef* controls, const char* name);
    ~tcControlGroupMBLim() override;

    // The first setting of a kind's five bands, its graph title and y axis; 0 / null outside 0..2.
    static u16 kind_base(int kind);
    static const char* kind_title(int kind);
    tcGuiGraphAxis* kind_axis(int kind) const;

    void refresh_all() override = 0;
    virtual void select_drag_kind(int kind, bool force) = 0;

    void setup_graph(tcGuiKpGraph* graph) override;
    // The adjusters and the overlay's crossovers: five bands spread over 32 Hz .. 12.8 kHz.
    void layout_bands();
    // From each meter block while the page is current.
    void update_band_levels(const u8 levels[BANDS], const u8 second[BANDS], u8 low);
    // A band's new raw value of the kind starting at base, as an edit, its adjuster then on the
    // stored value; band outside 0..4: nothing.
    void drag_write_band(u16 base, int band, int raw);

    tcGuiKpGraph* graph() const;
    // The graph's backdrop is rebuilt and it is repainted.
    void repaint_graph() const;
    // The adjusters on the stored values of a kind's five bands.
    void load_band_values(int kind);
};
