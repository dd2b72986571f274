// Process-wide registry in which every mutex, timer and thread object enters itself.
#pragma once

#include "cmn/util/tc_gvector.h"

enum
{
    OBJ_KIND_THREAD = 0,
    OBJ_KIND_TIMER = 1,
    OBJ_KIND_MUTEX = 2,
    OBJ_KIND_COUNT = 5,
};

struct tcObjRegEntry
{
    void* object;
    int kind;
    int index; // creation number of its kind, 1 for the first

    tcObjRegEntry(void* object, int kind);
    ~tcObjRegEntry();
    tcObjRegEntry(const tcObjRegEntry&) = delete;
    tcObjRegEntry& operator=(const tcObjRegEntry&) = delete;
};

// Snapshot of the live records and the creation counter of a kind (for diagnostics and tests).
int obj_registry_size();
int obj_registry_created(int kind);
