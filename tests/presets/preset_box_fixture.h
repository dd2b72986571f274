// The preset environment with every message box answered OK and kept for the test to read.
#pragma once

#include "preset_env_fixture.h"

#include "cmn/util/qt/tc_dialog_hooks.h"

namespace psettest
{

class PresetEnvBoxes : public PresetEnv
{
protected:
    QList<tsMsgBoxCall> boxes;
    void SetUp() override
    {
        PresetEnv::SetUp();
        g_msg_box_hook = [this](const tsMsgBoxCall& c) {
            boxes << c;
            return QMessageBox::Ok;
        };
    }
    void TearDown() override
    {
        g_msg_box_hook = nullptr;
        PresetEnv::TearDown();
    }
};

} // namespace psettest
