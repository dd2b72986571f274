// The Compressor page: the AGC and compressor of the five-band processing.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupCompressor : public tcControlGroup
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupCompressor(tcKPBench* bench);
};
