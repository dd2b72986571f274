// The Main page: frame, status displays, page buttons, preset buttons, meters and the main
// graph; always shown beside the numbered page.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupMain : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupMain(tcKPBench* bench);
};
