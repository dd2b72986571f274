// The program's main window: the shell's window with the skin load at the end of its setup.
#pragma once

#include "gui/tc_kp_widget.h"

class KP8Widget : public tcKpWidget
{
    Q_OBJECT

public:
    explicit KP8Widget(QWidget* parent = nullptr);

    // tcKpWidget::setup, then the start-up skin.
    void setup() override;
    void setting_changed(u16 id, u16 slot, u8 source) override;

public slots:
    void slot_gui_settings_dirty(int slot) override;
    void slot_gui_globals_dirty() override;
    void slot_fppasswd_dlg() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
