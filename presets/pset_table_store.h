// Storing one preset into the processor's preset table from values this program holds.
#pragma once

#include "params/tc_settings.h"
#include "params/ts_preset_table.h"

// Zeroes the entry, copies the summary into it, marks it used and recomputes its three checksums
// and counts from values (aux_crc and aux_count stay the summary's; the extra fields stay zero).
// The checksums are taken before the table's lock. Nothing for a null argument or a slot of 80
// or more.
void pset_table_store(tsPresetTable* table, u16 slot, SETTINGS* values, const tsPresetSummary* summary);
