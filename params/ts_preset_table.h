// The processor's 80 preset slots as summaries, guarded by the table's own lock: the receive
// handlers write it on the TCP thread, the GUI thread reads it.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "params/ts_preset_summary.h"

enum
{
    PSET_TABLE_SLOTS = 80,
};

struct tsPresetTable
{
    tcMutex lock; // recursive; held by every write and by readers around what they read
    tsPresetSummary entries[PSET_TABLE_SLOTS];

    // Every entry zeroed: all slots empty.
    tsPresetTable();
    tsPresetTable(const tsPresetTable&) = delete;
    tsPresetTable& operator=(const tsPresetTable&) = delete;
};

// Created by the main window's setup.
extern tsPresetTable* g_preset_table;

// Each ignores a null table and a slot of 80 or more.
void pset_table_rename(tsPresetTable* table, u16 slot, const char* name);
void pset_table_clear(tsPresetTable* table, u16 first, u16 count);
void pset_table_set_lock(tsPresetTable* table, u16 slot, u8 state);
// Copies one whole entry under the lock; -1 for a null table or a slot of 80 or more.
int pset_table_get(tsPresetTable* table, u16 slot, tsPresetSummary* out);
