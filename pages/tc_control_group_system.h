// The System page: box-wide switches, password, access and skin buttons, status lamps.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupSystem : public tcControlGroup
{
public:
    static const tsPageTables tables;
    enum
    {
        CTRL_FOLLOW = 9002,
        CTRL_PASSWORDS = 9003,
        CTRL_FPPASSWD = 9004,
        CTRL_GUIACCESS = 9005,
        CTRL_GUILOCK = 9006,
        CTRL_SKIN = 9007,
        CTRL_TCP_METERS = 9009,
    };

    explicit tcControlGroupSystem(tcKPBench* bench);

    // The two switches show the window's meter mode and the follow global; nothing is written.
    void refresh_all() override;
    // The follow switch writes GLOBAL_ID_SYS_FOLLOW as an edit.
    void set_switch_value(int ctrl_id, int value) override;
    // The meter mode changes only when the box shows another mode than the one in use.
    void on_checkbox(int ctrl_id, int value) override;
    void on_button(int ctrl_id) override;
    void setup_graph(tcGuiKpGraph* graph) override;
    void clear_meters() override;
    void update_meters(const tsMeterMsg* block) override;
};
