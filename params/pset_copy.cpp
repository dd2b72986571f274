#include "params/pset_copy.h"

#include "params/tc_live_settings.h"

int pset_copy_values(SETTINGS* dst, SETTINGS* src, u32 mask)
{
    if (!dst || !src || (mask & 1)) return -1;
    // One hold of the shared lock, so the copy is one consistent state of src.
    tcMutexLocker lock(dst->get_lock());
    u16 id;
    for (dst->get_first_id(&id); id != PARAM_ID_END; dst->get_next_id(&id))
    {
        if (!dst->accepts(id, mask)) continue;
        // By the destination's type, as raw values: the step index of a float, not the float,
        // since the delay time has more steps than an f32 can tell apart.
        u8 type = dst->get_type(id);
        MAP_TYPE* from = src->get_map(id);
        if (type == MAP_TYPE_FLOAT || type == MAP_TYPE_INT || type == MAP_TYPE_BOOL)
        {
            u32 raw = from && from->get_type() == type ? from->get_raw() : 0;
            dst->set_raw(id, raw, CHANGE_SRC_LOAD);
        }
    }
    return 0;
}

int pset_recall_live(SETTINGS* src, u32 mask)
{
    tcLiveSettings* live = g_live_settings;
    if (!live) return -1;
    return pset_copy_values(live->get_settings(live->get_active_slot()), src, mask);
}
