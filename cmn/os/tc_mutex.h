// Recursive lock that records its owning thread, and its scoped holder.
#pragma once

#include "cmn/os/tc_obj_registry.h"
#include "cmn/util/tc_string.h"
#include "cmn/util/tc_types.h"

#include <atomic>
#include <mutex>

class tcMutex
{
public:
    std::atomic<u32> owner; // thread that last locked it; 0 after an unlock (diagnostic only)
    int index;              // creation number, 1 for the first mutex of the process

    tcMutex();
    virtual ~tcMutex();
    tcMutex(const tcMutex&) = delete;
    tcMutex& operator=(const tcMutex&) = delete;

    void lock();
    void unlock();

    virtual tcString name_text();
    virtual tcString info_text();
    virtual tcString state_text();

private:
    std::recursive_mutex m_lock;
    tcObjRegEntry m_reg;
};

class tcMutexLocker
{
public:
    tcMutex* mutex;
    bool locked;

    explicit tcMutexLocker(tcMutex* m);
    explicit tcMutexLocker(tcMutex& m) : tcMutexLocker(&m) {}
    ~tcMutexLocker();
    tcMutexLocker(const tcMutexLocker&) = delete;
    tcMutexLocker& operator=(const tcMutexLocker&) = delete;

    void unlock();
};
