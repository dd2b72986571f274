/*
 * Fills each globals dirty set with the ids from g_global_descs, stopping at its PARAM_ID_END row.
 */
#include "params/tc_globals_dirty.h"

#include "params/tc_globals.h"

GLOBALS_DIRTY* g_map_globals_dirty = nullptr;
GLOBALS_DIRTY* g_gui_globals_dirty = nullptr;

GLOBALS_DIRTY::GLOBALS_DIRTY()
{
    init();
}

void GLOBALS_DIRTY::init()
{
    clear_ids();
    for (const tsGlobalDesc* d = g_global_descs; d->id != PARAM_ID_END; d++)
        track(d->id);
}
