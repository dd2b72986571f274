// Conditions over parameter values that show, enable or show as a container a page's controls.
// The instances are static objects that outlive every page; a guard keeps no state, its answer
// depends on the stores at the moment it is asked.
#pragma once

#include "cmn/util/tc_types.h"

#include <vector>

class tcControlGuard
{
public:
    virtual ~tcControlGuard() {}
    virtual bool evaluate() const = 0;
    // Ids of the settings and of the globals the guard reads, so a page re-evaluates it only
    // when one of them changes.
    virtual std::vector<u16> setting_deps() const { return {}; }
    virtual std::vector<u16> global_deps() const { return {}; }
};

// The active live settings' integer value of the setting equals value.
class tcControlGuardSettingInt : public tcControlGuard
{
public:
    u16 setting_id;
    int value;
    tcControlGuardSettingInt(u16 id, int v) : setting_id(id), value(v) {}
    bool evaluate() const override;
    std::vector<u16> setting_deps() const override { return {setting_id}; }
};

// The global's integer value is at most value, compared unsigned.
class tcControlGuardGlobalIntLE : public tcControlGuard
{
public:
    u16 global_id;
    u32 value;
    tcControlGuardGlobalIntLE(u16 id, u32 v) : global_id(id), value(v) {}
    bool evaluate() const override;
    std::vector<u16> global_deps() const override { return {global_id}; }
};

class tcControlGuardBool : public tcControlGuard
{
public:
    bool value;
    explicit tcControlGuardBool(bool v) : value(v) {}
    bool evaluate() const override { return value; }
};

class tcControlGuardLogicalNot : public tcControlGuard
{
public:
    const tcControlGuard* child;
    explicit tcControlGuardLogicalNot(const tcControlGuard* c) : child(c) {}
    bool evaluate() const override { return !child->evaluate(); }
    std::vector<u16> setting_deps() const override { return child->setting_deps(); }
    std::vector<u16> global_deps() const override { return child->global_deps(); }
};

// b is asked only when a holds.
class tcControlGuardLogicalAnd : public tcControlGuard
{
public:
    const tcControlGuard* a;
    const tcControlGuard* b;
    tcControlGuardLogicalAnd(const tcControlGuard* first, const tcControlGuard* second) : a(first), b(second)
    {
    }
    bool evaluate() const override { return a->evaluate() && b->evaluate(); }
    std::vector<u16> setting_deps() const override;
    std::vector<u16> global_deps() const override;
};

// A row of a page's guard table; the table ends with ctrl_id -1.
struct tsGuardBinding
{
    int ctrl_id;
    const tcControlGuard* guard;
};
