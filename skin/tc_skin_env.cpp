/*
 * Gives the preview time-out its starting value of ten seconds.
 */
#include "skin/tc_skin_env.h"

int g_knombo_timeout = 10000;
