/*
 * The header's extern declarations give these constants external linkage despite const.
 */
#include "gui/tc_program_info.h"

const tsProgramVersion g_program_version = {1, 2, 19};
const char* const g_build_date = __DATE__;
const char* const g_build_time = __TIME__;
