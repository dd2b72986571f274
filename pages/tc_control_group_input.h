// The Input page: input choice, input gains, filters, polarity, symmetry and fail-over, and the
// two input status lamps.
#pragma once

#include "pages/tc_control_group.h"

class tcControlGroupInput : public tcControlGroup
{
public:
    static const tsPageTables tables;
    enum
    {
        CTRL_SOURCE = 2002, // radio: analog 2003, digital 2004
        CTRL_SOURCE_ANALOG = 2003,
        CTRL_SOURCE_DIGITAL = 2004,
        CTRL_DIGITAL = 2005, // radio: AES 2006, audio network 2007
        CTRL_DIGITAL_AES = 2006,
        CTRL_DIGITAL_ORVN = 2007,
        CTRL_HPFS_KNOB = 2024,
    };

    explicit tcControlGroupInput(tcKPBench* bench);

    // The two radio groups show the source settings, without callbacks; a value other than 0
    // and 1 selects nothing.
    void refresh_sources();

    void refresh_all() override;
    void show_group(bool on) override;
    void on_setting_changed(u16 id, u16 live_slot) override;
    // Choosing an item writes its source once, and nothing when it is already the one in use.
    void on_radio(int ctrl_id, int item) override;
    void setup_graph(tcGuiKpGraph* graph) override;
    void clear_meters() override;
    void update_meters(const tsMeterMsg* block) override;

private:
    void show_caption();
    void select_item(int group_id, u16 setting_id, int item0, int item1);
};
