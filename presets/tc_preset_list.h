// A list of whole presets (summary and values): the preset library's clipboard and the unit of
// copy, drag and paste. The list owns its items, each item its values.
#pragma once

#include "params/tc_settings.h"
#include "params/ts_preset_summary.h"

struct tsPresetListItem
{
    tsPresetListItem* next = nullptr;
    tsPresetSummary summary;
    SETTINGS* settings = nullptr; // owned
};

class tcPresetList
{
public:
    tsPresetListItem* first = nullptr;
    tsPresetListItem* last = nullptr;
    u32 count = 0;

    tcPresetList() = default;
    ~tcPresetList();
    tcPresetList(const tcPresetList&) = delete;
    tcPresetList& operator=(const tcPresetList&) = delete;

    // Deletes every item with its values; item pointers become invalid.
    void clear();
    // The i-th item from 0, null when there is none.
    tsPresetListItem* at(int i) const;
    // A copy of the values and the summary at the end; when the values cannot be allocated
    // the list stays as it was.
    void append(const tsPresetSummary& summary, const SETTINGS& values);
};
