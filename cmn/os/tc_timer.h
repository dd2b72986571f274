// One-shot millisecond deadline on the tick count, and the tick count with its clock hook.
#pragma once

#include "cmn/os/tc_obj_registry.h"
#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#define TC_TIMER_MAX_MS 86400000u

// Milliseconds of CLOCK_MONOTONIC truncated to 32 bits (wraps), or the installed clock hook.
u32 os_tick_count();
typedef u32 (*tcTickClock)();
// Replaces the tick source (tests drive the wrap through it); null restores the monotonic clock.
void os_set_tick_clock(tcTickClock clock);

class tcTimer
{
public:
    bool enabled;
    u32 deadline;
    int index;

    tcTimer();
    virtual ~tcTimer();
    tcTimer(const tcTimer&) = delete;
    tcTimer& operator=(const tcTimer&) = delete;

    void start(u32 ms);
    bool expired(u32* remaining = nullptr);

    virtual tcString name_text();
    virtual tcString info_text();
    virtual tcString state_text();

private:
    tcObjRegEntry m_reg;
};
