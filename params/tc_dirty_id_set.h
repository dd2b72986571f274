// Implementation shared by the settings and globals dirty sets: one bit per tracked id, each
// test, mark and clear under the set's own lock. Tag keeps the two set classes unrelated types.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "cmn/util/tc_types.h"

#include <map>
#include <vector>

template <typename Tag> class tcDirtyIdSet
{
public:
    virtual ~tcDirtyIdSet() { clear_ids(); }
    tcDirtyIdSet(const tcDirtyIdSet&) = delete;
    tcDirtyIdSet& operator=(const tcDirtyIdSet&) = delete;

    // Subclasses track their ids here.
    virtual void init() = 0;

    // Untracked ids are ignored.
    void mark(u16 id)
    {
        tcMutexLocker l(lock);
        auto it = index.find(id);
        if (it != index.end()) bits[it->second >> 6] |= (u64)1 << (it->second & 63);
    }

    bool is_dirty(u16 id)
    {
        tcMutexLocker l(lock);
        auto it = index.find(id);
        return it != index.end() && (bits[it->second >> 6] >> (it->second & 63)) & 1;
    }

    void clear(u16 id)
    {
        tcMutexLocker l(lock);
        auto it = index.find(id);
        if (it != index.end()) bits[it->second >> 6] &= ~((u64)1 << (it->second & 63));
    }

    // Appends a clear bit for id; used while the set is being built. Locked like the rest, since
    // init() may run again while another thread marks.
    void track(u16 id)
    {
        tcMutexLocker l(lock);
        u16 pos = (u16)count;
        count++;
        if (bits.size() * 64 < count) bits.push_back(0);
        index[id] = pos;
    }

    void clear_ids()
    {
        tcMutexLocker l(lock);
        bits.clear();
        index.clear();
        count = 0;
    }

    u32 get_tracked_count() const { return (u32)index.size(); }

protected:
    tcDirtyIdSet() = default;

    tcMutex lock;
    std::vector<u64> bits;
    u32 count = 0; // bits in use, in tracking order
    std::map<u16, u16> index;
};
