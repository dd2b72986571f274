#include "gui/kp8_widget.h"

KP8Widget::KP8Widget(QWidget* parent) : tcKpWidget(parent) { drag_strip_height = 60; }

void KP8Widget::setup()
{
    tcKpWidget::setup();
    load_startup_skin();
}

// The SG-flag mark of an edit comes with the change routing.
void KP8Widget::setting_changed(u16 id, u16 slot, u8 source) { tcKpWidget::setting_changed(id, slot, source); }

void KP8Widget::slot_gui_settings_dirty(int) {} // change routing (refresh of settings)
void KP8Widget::slot_gui_globals_dirty() {}     // change routing (refresh of globals)
void KP8Widget::slot_fppasswd_dlg() {}          // password commands

void KP8Widget::closeEvent(QCloseEvent* event) { tcKpWidget::closeEvent(event); }
