/*
 * Builds a complete preset entry in a local variable, then places it in the table with one
 * assignment.
 */
#include "presets/pset_table_store.h"

void pset_table_store(tsPresetTable* table, u16 slot, SETTINGS* values, const tsPresetSummary* summary)
{
    if (!table || !values || !summary || slot >= PSET_TABLE_SLOTS) return;
    tsPresetSummary entry;
    pset_summary_zero(&entry);
    entry.copy_from(*summary);
    entry.used = 1;
    values->checksum(&entry.crc, &entry.num_params);
    values->checksum_io(&entry.io_crc, &entry.num_io_params);
    values->checksum_secret(&entry.secret_crc, &entry.num_secret_params);

    // Code that takes the same lock sees the old entry or the new one.
    tcMutexLocker l(table->lock);
    table->entries[slot] = entry;
}
