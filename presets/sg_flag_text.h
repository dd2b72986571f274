// The text a preset's SG flag is shown with.
#pragma once

#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

tcString sg_flag_text(u16 flag);
