// The limiter page: multiband limiter, knee, drive, clip, bass, AM emphasis and output delay.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupFMOut : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupFMOut(tcKPBench* bench);
};
