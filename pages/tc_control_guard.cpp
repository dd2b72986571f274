/*
 * Answers page conditions from the live settings and the globals at the moment of the call, and
 * merges the dependency lists of a conjunction so that a page can watch the ids of both operands.
 */
#include "pages/tc_control_guard.h"

#include "params/tc_globals.h"
#include "params/tc_live_settings.h"

// A store that does not exist reads 0, as an unknown id does.
bool tcControlGuardSettingInt::evaluate() const
{
    SETTINGS* live =
        g_live_settings ? g_live_settings->get_settings(g_live_settings->get_active_slot()) : nullptr;
    const u32 v = live ? live->get_int(setting_id) : 0;
    // The cast lets negative values match: a stored 0xFFFFFFFF equals -1.
    return (int)v == value;
}

bool tcControlGuardGlobalIntLE::evaluate() const
{
    const u32 v = g_globals ? g_globals->get_int(global_id) : 0;
    return v <= value;
}

namespace
{
std::vector<u16> joined(std::vector<u16> first, const std::vector<u16>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace

std::vector<u16> tcControlGuardLogicalAnd::setting_deps() const
{
    // An id that both operands read is listed twice.
    return joined(a->setting_deps(), b->setting_deps());
}

std::vector<u16> tcControlGuardLogicalAnd::global_deps() const
{
    return joined(a->global_deps(), b->global_deps());
}
