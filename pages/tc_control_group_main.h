// The Main page: frame, status displays, page buttons, preset buttons, meters and the main
// graph; always shown beside the numbered page.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupMain : public tcControlGroup
{
public:
    static const tsPageTables tables;

    u32 graph_lr = 0; // the Main graph shows the second channel

    explicit tcControlGroupMain(tcKPBench* bench);

    // Each page button's picture: 0 while the block it stands for is switched in, 2 while out,
    // plus 1 while its page is shown. The test page buttons show only with the factory switch.
    void refresh_nav_buttons();
    // The source buttons, the channel switch and the graph's channel from GLOBAL_ID_MAP_STREAM.
    void refresh_graph_source();
};
