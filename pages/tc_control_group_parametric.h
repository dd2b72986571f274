// The Parametric EQ page: two peaking and two shelving sections and the master switch.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupParametric : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupParametric(tcKPBench* bench);
};
