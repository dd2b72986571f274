/*
 * Holds the global preset table and the short operations on its slots, each a single hold of the
 * table's lock with the arguments tested first.
 */
#include "params/ts_preset_table.h"

tsPresetTable* g_preset_table = nullptr;

tsPresetTable::tsPresetTable()
{
    for (tsPresetSummary& e : entries)
        pset_summary_zero(&e);
}

void pset_table_rename(tsPresetTable* table, u16 slot, const char* name)
{
    if (!table || slot >= PSET_TABLE_SLOTS) return;
    tcMutexLocker l(table->lock);
    name40_set(table->entries[slot].name, name);
}

void pset_table_clear(tsPresetTable* table, u16 first, u16 count)
{
    if (!table) return;
    tcMutexLocker l(table->lock);
    u32 end = (u32)first + count; // no u16 wrap
    // With first 78 and count 5, end is 83, so slots 78 and 79 are zeroed and the loop stops at
    // the table's size.
    for (u32 s = first; s < end && s < PSET_TABLE_SLOTS; s++)
        pset_summary_zero(&table->entries[s]);
}

void pset_table_set_lock(tsPresetTable* table, u16 slot, u8 state)
{
    if (!table || slot >= PSET_TABLE_SLOTS) return;
    tcMutexLocker l(table->lock);
    table->entries[slot].lock = state;
}

int pset_table_get(tsPresetTable* table, u16 slot, tsPresetSummary* out)
{
    if (!table || !out || slot >= PSET_TABLE_SLOTS) return -1;
    // Held over the struct copy, so a concurrent rename cannot leave half a name in out.
    tcMutexLocker l(table->lock);
    *out = table->entries[slot];
    return 0;
}
