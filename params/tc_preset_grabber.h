// The one fetcher and the one storer of processor presets: the records the device link's
// handlers fill and release, and the transfer calls. The records alone reach no processor and
// answer -1; the main window installs ones that send the request and wait for the answer.
#pragma once

#include "params/tc_settings.h"

#include <atomic>

class QWidget;
struct tsPresetSummary;

enum : u8
{
    PSET_SLOT_IDLE = 255,
};

class tcPresetGrabber
{
public:
    std::atomic<u8> done; // set by the TCP thread with the last chunk, or when going off line
    std::atomic<u8> slot; // processor slot being fetched; PSET_SLOT_IDLE between transfers
    SETTINGS* settings;   // owned; filled with change source 0

    tcPresetGrabber();
    virtual ~tcPresetGrabber();

    // Fetches processor slot 0..79 into settings and, when given, copies it into out: 0, or -1
    // when it did not arrive (out untouched). The cursor owner, when given, shows the wait cursor.
    virtual int grab_preset(QWidget* cursor_owner, u8 slot, SETTINGS* out);
    tcPresetGrabber(const tcPresetGrabber&) = delete;
    tcPresetGrabber& operator=(const tcPresetGrabber&) = delete;
};

class tcPresetPusher
{
public:
    std::atomic<u8> done; // set by the summary handler for the slot, or when going off line
    std::atomic<u8> slot;

    tcPresetPusher();
    virtual ~tcPresetPusher();

    // Stores values and summary into processor slot 0..79 and waits for the processor's summary
    // of that slot: 0, or -1 when it did not come.
    virtual int push_preset(QWidget* cursor_owner, u8 slot, SETTINGS& values, const tsPresetSummary& summary);
    tcPresetPusher(const tcPresetPusher&) = delete;
    tcPresetPusher& operator=(const tcPresetPusher&) = delete;
};

// Created by the main window's setup.
extern tcPresetGrabber* g_preset_grabber;
extern tcPresetPusher* g_preset_pusher;
