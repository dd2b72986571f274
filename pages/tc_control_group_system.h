// The System page: box-wide switches, password, access and skin buttons, status lamps.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupSystem : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupSystem(tcKPBench* bench);
};
