// Dragger of the main graph on the limiter page: the compressor's five band adjusters, grouping
// and drags, without label rows and with band positions the page chooses. Flatten writes the
// selected band's step to its group and takes a new drag baseline. GUI thread only.
#pragma once

#include "pages/tc_comp_dragger.h"

class tcMBBandCurves;

class tcMBSlideDragger : public tcCompDragger
{
    Q_OBJECT

public:
    tcMBBandCurves* mb_curves; // not owned, may be null; drawn live

    tcMBSlideDragger(tcGuiKpGraph* graph, tcGuiImage* adjuster_image, tcControlGroup* page, tcMBBandCurves* curves,
                     int plot_height);

    void paint_live(QPainter* painter) override;
    // Each band at the x-axis pixel of its frequency.
    void set_band_positions(const float freqs[BANDS]);

public slots:
    void slot_flatten() override;
};
