/*
 * Keeps presets in a singly linked list with a tail pointer, so appending needs no walk while
 * access by index steps from the front.
 */
#include "presets/tc_preset_list.h"

#include "params/pset_copy.h"

#include <new>

tcPresetList::~tcPresetList()
{
    clear();
}

void tcPresetList::clear()
{
    for (tsPresetListItem* i = first; i;)
    {
        // The link is read before its item is deleted.
        tsPresetListItem* next = i->next;
        delete i->settings;
        delete i;
        i = next;
    }
    first = last = nullptr;
    count = 0;
}

tsPresetListItem* tcPresetList::at(int i) const
{
    if (i < 0) return nullptr;
    tsPresetListItem* item = first;
    for (; item && i > 0; i--)
        item = item->next;
    return item;
}

void tcPresetList::append(const tsPresetSummary& summary, const SETTINGS& values)
{
    tsPresetListItem* item = new (std::nothrow) tsPresetListItem;
    if (!item) return;
    // Both allocations come before any linking, so a failure leaves first, last and count
    // untouched.
    item->settings = new (std::nothrow) SETTINGS;
    if (!item->settings)
    {
        delete item;
        return;
    }
    // The copy only reads the source.
    pset_copy_values(item->settings, const_cast<SETTINGS*>(&values), 0);
    item->summary.copy_from(summary);
    if (last)
        last->next = item;
    else
        first = item;
    last = item;
    count++;
}
