// The output page: multiplex, pilot, BS412, output gains and modes, AM equalisers, test
// oscillator.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupFMPlex : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupFMPlex(tcKPBench* bench);
};
