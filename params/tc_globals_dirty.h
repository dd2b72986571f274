// Dirty set of the box globals: marked by the globals hook, drained on the GUI thread.
#pragma once

#include "params/tc_dirty_id_set.h"

struct tcGlobalsDirtyTag;

class tcGlobalsDirty : public tcDirtyIdSet<tcGlobalsDirtyTag>
{
protected:
    tcGlobalsDirty() = default;
};

// Tracks the 19 global ids in ascending order.
class GLOBALS_DIRTY : public tcGlobalsDirty
{
public:
    GLOBALS_DIRTY();
    void init() override;
};

// Send set and refresh set of the globals, created by the main window's setup.
extern GLOBALS_DIRTY* g_map_globals_dirty;
extern GLOBALS_DIRTY* g_gui_globals_dirty;
