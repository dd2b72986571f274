// The library window's boxes with the simulated processor at its own loopback address, logged in,
// and presets fetched and stored through the device link's own handlers.
#pragma once

#include "live_box_fixture.h"
#include "sim_link.h"
#include "sim_transfer.h"

#include "presets/c_presets_dlg.h"

#include <memory>

namespace psettest
{

class SimBoxes : public WithSimLink<LiveBoxes>
{
protected:
    SimGrabber grabber;
    SimPusher pusher;
    std::unique_ptr<CPresetsDlg> dlg;
    const u16 marker = marker_id();

    void SetUp() override
    {
        WithSimLink<LiveBoxes>::SetUp();
        ASSERT_NE(marker, PARAM_ID_END);
        g_preset_grabber = &grabber;
        g_preset_pusher = &pusher;
    }
    void TearDown() override
    {
        dlg.reset();
        g_preset_grabber = nullptr;
        g_preset_pusher = nullptr;
        WithSimLink<LiveBoxes>::TearDown();
    }
    bool online_at(const char* address) { return connect_to(address) && sim_login(sim); }
    // A preset in the processor (when one runs) and in the program's table, its marker set to
    // value and its SG flag to the slot number plus one.
    void put(int slot, const char* name, u8 lock, u32 value)
    {
        kxsim::Summary s;
        s.name = name;
        s.used = 1;
        s.lock = lock;
        s.sg_flag = u16(slot + 1);
        if (sim)
        {
            sim->set_preset_summary(slot, s);
            sim->set_preset_values(slot, {{marker, value}});
        }
        set_slot(u16(slot), name, lock);
        table.entries[slot].sg_flag = u16(slot + 1);
    }
};

} // namespace psettest
