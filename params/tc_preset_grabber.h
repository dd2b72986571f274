// The one fetcher and the one storer of processor presets. Their transfers are written with the
// preset library; here are the records the device link's handlers fill and release.
#pragma once

#include "params/tc_settings.h"

#include <atomic>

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
    tcPresetPusher(const tcPresetPusher&) = delete;
    tcPresetPusher& operator=(const tcPresetPusher&) = delete;
};

// Created by the main window's setup.
extern tcPresetGrabber* g_preset_grabber;
extern tcPresetPusher* g_preset_pusher;
