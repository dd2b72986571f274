/*
 * Provides the base transfer records, which start idle with done at 0 and whose transfer calls
 * ignore their arguments. The grabber's store has no callback, so filling it notifies nobody.
 */
#include "params/tc_preset_grabber.h"

tcPresetGrabber* g_preset_grabber = nullptr;
tcPresetPusher* g_preset_pusher = nullptr;

tcPresetGrabber::tcPresetGrabber() : done(0), slot(PSET_SLOT_IDLE), settings(new SETTINGS()) {}

tcPresetGrabber::~tcPresetGrabber()
{
    delete settings;
}

tcPresetPusher::tcPresetPusher() : done(0), slot(PSET_SLOT_IDLE) {}

tcPresetPusher::~tcPresetPusher() {}

int tcPresetGrabber::grab_preset(QWidget*, u8, SETTINGS*) { return -1; }

int tcPresetPusher::push_preset(QWidget*, u8, SETTINGS&, const tsPresetSummary&) { return -1; }
