// The guards of tcControlGroup: which controls a page shows, enables, or shows as a container,
// re-evaluated for the parameter a write touched, or all of them.
#include "pages/tc_control_group.h"

#include "pages/tc_kp_bench.h"
#include "params/tc_param_store.h"
#include "skin/tc_gui_object.h"

namespace
{
// Turns binding rows into lookup tables and applies them, so that a changed parameter re-evaluates
// just the controls whose guards depend on it. add_table keeps pointers to the rows, so the arrays
// and their guards must outlive the page; static tables do. For a repeated control id the last row
// wins. eval_guards picks the affected rows and apply_guard_row acts on each.
void add_table(tsGuardTable& table, const tsGuardBinding* rows)
{
    for (const tsGuardBinding* r = rows; r && r->ctrl_id != -1; r++)
    {
        table.rows.insert(r->ctrl_id, r);
        if (!r->guard) continue;
        for (u16 id : r->guard->setting_deps())
            table.setting_deps[id].append(r->ctrl_id);
        for (u16 id : r->guard->global_deps())
            table.global_deps[id].append(r->ctrl_id);
    }
}
} // namespace

void tcControlGroup::add_guards(const tsGuardBinding* show, const tsGuardBinding* enable,
                                const tsGuardBinding* groups)
{
    add_table(show_guards, show);
    add_table(enable_guards, enable);
    add_table(group_guards, groups);
}

void tcControlGroup::show_container(tsSkinContainer* container, bool visible)
{
    for (int i = 0; i < container->members.count(); i++)
        if (tcGuiObject* o = bench->find_object(container->members[i].buf)) o->show(visible);
}

// The table's address tells which action applies, so callers must pass the member table itself and
// not a copy. Enable rows act even on a hidden page, where only the repaint is skipped.
void tcControlGroup::apply_guard_row(const tsGuardTable& table, int ctrl_id)
{
    const tsGuardBinding* row = table.rows.value(ctrl_id);
    if (!row || !row->guard) return;
    if (&table == &enable_guards)
    {
        tcGuiObject* o = find_control(ctrl_id);
        if (!o) return;
        o->disable_state = row->guard->evaluate() ? 0 : 1;
        if (o->visible) o->invalidate();
        return;
    }
    // Show and group rows act only on a shown page; showing the page brings them up to date.
    if (!shown) return;
    if (&table == &show_guards)
    {
        if (tcGuiObject* o = find_control(ctrl_id)) o->show(row->guard->evaluate());
        return;
    }
    for (const tsContainerEntry& e : container_list)
        if (e.ctrl_id == ctrl_id && e.container)
        {
            show_container(e.container, row->guard->evaluate());
            return;
        }
}

// PARAM_ID_END stands for every row of all three tables, and is_global then plays no part. For any
// other id, value() yields an empty list when no guard depends on it, so nothing happens and no
// entry is added.
void tcControlGroup::eval_guards(u16 id, bool is_global)
{
    for (const tsGuardTable* table : {&show_guards, &enable_guards, &group_guards})
    {
        if (id == PARAM_ID_END)
        {
            for (auto it = table->rows.cbegin(); it != table->rows.cend(); ++it)
                apply_guard_row(*table, it.key());
            continue;
        }
        const QList<int> ids = (is_global ? table->global_deps : table->setting_deps).value(id);
        for (int ctrl_id : ids)
            apply_guard_row(*table, ctrl_id);
    }
}

void tcControlGroup::eval_setting_guards(u16 setting_id)
{
    eval_guards(setting_id, false);
}

void tcControlGroup::eval_global_guards(u16 global_id)
{
    eval_guards(global_id, true);
}
