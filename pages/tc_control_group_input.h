// The Input page: input choice, input gains, filters, polarity, symmetry and fail-over.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupInput : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupInput(tcKPBench* bench);
};
