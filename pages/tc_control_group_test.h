// The factory test pages: raw processing parameters, each control bound to the parameter of the
// same stem. Built with every bench; shown only with the program ini's test-page switch.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupTest : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupTest(tcKPBench* bench);
};

class tcControlGroupTest_b : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupTest_b(tcKPBench* bench);
};

class tcControlGroupTest_c : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupTest_c(tcKPBench* bench);
};
