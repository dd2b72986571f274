// The pages' static tables hang together: ids unique and in the page's range, every binding
// row on a control of the page's own table, every parameter one the stores know.
#include "pages/tc_control_group_compressor.h"
#include "pages/tc_control_group_fm_out.h"
#include "pages/tc_control_group_fm_plex.h"
#include "pages/tc_control_group_input.h"
#include "pages/tc_control_group_main.h"
#include "pages/tc_control_group_parametric.h"
#include "pages/tc_control_group_system.h"
#include "pages/tc_control_group_test.h"
#include "params/tc_globals.h"
#include "params/tc_settings.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace
{
// Walks each page's tables to their end markers and checks every row against the ids gathered from
// that page's control table, so the control table has to be read first.
TEST(PageTables, RowsNameControlsOfTheirPageAndKnownParameters)
{
    const struct
    {
        const char* page;
        const tsPageTables& t;
        int first_id;
        // Exact row counts, kept by hand. Adding or removing a table row means changing the number
        // here too, and an end marker put too early shows up as a short count.
        int rows, switches, combos, knobs;
    } pages[] = {
        {"Main", tcControlGroupMain::tables, 1001, 51, 0, 0, 0},
        {"Input", tcControlGroupInput::tables, 2001, 32, 5, 0, 7},
        {"Parametric", tcControlGroupParametric::tables, 6001, 22, 1, 0, 10},
        {"Compressor", tcControlGroupCompressor::tables, 3001, 56, 6, 19, 4},
        {"System", tcControlGroupSystem::tables, 9001, 15, 0, 0, 0},
        {"FMOut", tcControlGroupFMOut::tables, 11001, 27, 3, 3, 4},
        {"FMPlex", tcControlGroupFMPlex::tables, 11501, 63, 11, 19, 14},
        {"Test", tcControlGroupTest::tables, 4001, 75, 10, 59, 0},
        {"Test_b", tcControlGroupTest_b::tables, 13001, 54, 8, 43, 0},
        {"Test_c", tcControlGroupTest_c::tables, 14001, 27, 7, 14, 2},
    };
    SETTINGS settings;
    GLOBALS globals;
    // The globals have to be built before their types are asked for; the settings are asked
    // straight after construction.
    globals.build();
    auto setting_known = [&](u16 id) { return settings.get_type(id) != MAP_TYPE_NONE; };
    auto global_known = [&](u16 id) { return globals.get_type(id) != MAP_TYPE_NONE; };
    // Kept outside the page loop, so that a name used by two pages is found as well as one used
    // twice on the same page.
    QSet<QString> all_names;
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.page);
        QMap<int, QString> ids;
        int rows = 0;
        // The control table ends at a row without a name; the binding tables below end at control
        // id -1.
        for (const tsControlDef* r = p.t.controls; r->name; r++, rows++)
        {
            EXPECT_FALSE(ids.contains(r->ctrl_id)) << r->ctrl_id;
            ids[r->ctrl_id] = r->name;
            EXPECT_GE(r->ctrl_id, p.first_id) << r->name;
            // Ids run up to the first id plus 498: FMOut may use 11001 to 11499, which leaves it
            // clear of FMPlex, starting at 11501.
            EXPECT_LT(r->ctrl_id, p.first_id + 499) << r->name;
            // A skin object belongs to one page.
            EXPECT_FALSE(all_names.contains(r->name)) << r->name;
            all_names.insert(r->name);
        }
        EXPECT_EQ(p.rows, rows);

        int n = 0;
        // A page without such bindings may have a null table, which counts as zero rows.
        for (const tsSwitchBinding* r = p.t.switches; r && r->ctrl_id != -1; r++, n++)
        {
            EXPECT_TRUE(ids.contains(r->ctrl_id)) << r->ctrl_id;
            // Id 0 means not bound. A switch may be bound to a setting or to a global, not to
            // both, and may be bound to neither.
            EXPECT_TRUE(r->setting_id == 0 || r->global_id == 0) << r->ctrl_id;
            if (r->setting_id) { EXPECT_EQ(MAP_TYPE_BOOL, settings.get_type(r->setting_id)) << r->ctrl_id; }
            if (r->global_id) { EXPECT_EQ(MAP_TYPE_BOOL, globals.get_type(r->global_id)) << r->ctrl_id; }
        }
        EXPECT_EQ(p.switches, n);
        n = 0;
        for (const tsComboBinding* r = p.t.combos; r && r->ctrl_id != -1; r++, n++)
        {
            EXPECT_TRUE(ids.contains(r->ctrl_id)) << r->ctrl_id;
            EXPECT_TRUE(r->setting_id == 0 || setting_known(r->setting_id)) << r->ctrl_id;
            // The range check relies on the list mode being the lowest mode value and the user
            // mode the highest.
            EXPECT_TRUE(r->mode >= COMBO_MODE_LIST && r->mode <= COMBO_MODE_USER) << r->ctrl_id;
        }
        EXPECT_EQ(p.combos, n);
        n = 0;
        for (const tsKnobBinding* r = p.t.knobs; r && r->knob_ctrl_id != -1; r++, n++)
        {
            EXPECT_TRUE(ids.contains(r->knob_ctrl_id)) << r->knob_ctrl_id;
            EXPECT_TRUE(ids.contains(r->display_ctrl_id)) << r->display_ctrl_id;
            // One id serves either store here, so it is enough that one of them knows it. Unlike
            // the switch and combo rows, a knob row gets no exception for id 0.
            EXPECT_TRUE(global_known(r->param_id) || setting_known(r->param_id)) << r->knob_ctrl_id;
        }
        EXPECT_EQ(p.knobs, n);
    }
}
} // namespace
