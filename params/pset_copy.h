// Copy of preset values between two settings stores under a mask.
#pragma once

#include "params/tc_settings.h"

// -1 when either store is null or mask has the bit of value 1. Otherwise every id of dst that
// dst accepts under mask (bit value 2 spares the follow-I/O parameters) takes src's raw value
// with change source 4, so dst's callback sees each change; 0.
int pset_copy_values(SETTINGS* dst, SETTINGS* src, u32 mask);

// pset_copy_values into the settings of the active live slot of g_live_settings: -1 without them.
int pset_recall_live(SETTINGS* src, u32 mask);
