// Program options that the skin widgets read; the application shell sets them from its ini file.
#pragma once

// Knombo preview time-out in milliseconds ([OPTIONS] KNOMBOTIMEOUT); 0 or less disables it.
extern int g_knombo_timeout;
