#include "gui/kp8_widget.h"

KP8Widget::KP8Widget(QWidget* parent) : tcKpWidget(parent) { drag_strip_height = 60; }

void KP8Widget::setup()
{
    tcKpWidget::setup();
    load_startup_skin();
}

void KP8Widget::slot_fppasswd_dlg() {}          // password commands

void KP8Widget::closeEvent(QCloseEvent* event) { tcKpWidget::closeEvent(event); }
