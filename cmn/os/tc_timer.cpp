/*
 * Supplies a wrapping 32-bit millisecond tick, from the monotonic clock or an installed hook, and
 * one-shot timers that store their deadline on that tick. A timer runs no callback: its owner
 * calls start and then polls expired.
 */
#include "cmn/os/tc_timer.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<tcTickClock>& tick_clock()
{
    static std::atomic<tcTickClock> c{nullptr};
    return c;
}

u32 monotonic_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    u64 ms = (u64)ts.tv_sec * 1000u + (u64)ts.tv_nsec / 1000000u;
    return (u32)ms;
}
} // namespace

u32 os_tick_count()
{
    tcTickClock c = tick_clock().load();
    return c ? c() : monotonic_ms();
}

void os_set_tick_clock(tcTickClock clock)
{
    tick_clock().store(clock);
}

tcTimer::tcTimer() : enabled(false), deadline(0), index(0), m_reg(this, OBJ_KIND_TIMER)
{
    index = m_reg.index;
}

tcTimer::~tcTimer() {}

void tcTimer::start(u32 ms)
{
    // A deadline never lies more than a day ahead, so a larger difference means it has passed.
    if (ms > TC_TIMER_MAX_MS) ms = TC_TIMER_MAX_MS;
    deadline = os_tick_count() + ms;
    enabled = true;
}

bool tcTimer::expired(u32* remaining)
{
    if (!enabled)
    {
        if (remaining) *remaining = 0;
        return false;
    }
    // Unsigned subtraction survives the wrap: started at 0xFFFFFF00 for 512 ms, the deadline is
    // 0x100, and at 0xFFFFFFF0 the difference is 272. Once passed, it wraps to a value above the
    // one-day limit.
    u32 diff = deadline - os_tick_count();
    if (remaining) *remaining = diff;
    return !(diff != 0 && diff <= TC_TIMER_MAX_MS);
}

tcString tcTimer::name_text()
{
    tcString s;
    return s.format("Timer-%d", index);
}

tcString tcTimer::info_text()
{
    return tcString();
}

tcString tcTimer::state_text()
{
    tcString s;
    return s.format("enabled: %d value: %d", enabled ? 1 : 0, (int)deadline);
}
