// The factory test pages: raw processing parameters, each control bound to the parameter of the
// same stem. Built with every bench; shown only with the program ini's test-page switch.
#pragma once

#include "pages/tc_control_group.h"

// What the three pages share: binding from their tables, and the factory switch.
class tcControlGroupTestBase : public tcControlGroup
{
public:
    tcControlGroupTestBase(tcKPBench* bench, const tsPageTables& tables, const char* name);

    // Shows only with [FACTORY] KTEST02, whoever asks.
    void show_group(bool on) override;
    void refresh_all() override;
};

class tcControlGroupTest : public tcControlGroupTestBase
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupTest(tcKPBench* bench);
};

class tcControlGroupTest_b : public tcControlGroupTestBase
{
public:
    static const tsPageTables tables;

    explicit tcControlGroupTest_b(tcKPBench* bench);
};

class tcControlGroupTest_c : public tcControlGroupTestBase
{
public:
    static const tsPageTables tables;
    enum
    {
        CTRL_DSB_PHASE = 14020,
        CTRL_SSB_PHASE = 14021,
    };

    explicit tcControlGroupTest_c(tcKPBench* bench);

    // The oscillator phases read in lowercase hexadecimal.
    void refresh_combos() override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    // A phase steps by the step, never below 0.
    void on_combo_select(int ctrl_id, int step) override;
    // A phase is typed in hexadecimal.
    void on_combo_text(int ctrl_id, const char* text) override;
};
