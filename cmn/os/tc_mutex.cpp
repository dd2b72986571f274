/*
 * Keeps a thread id beside a recursive mutex for the diagnostic texts, and pairs lock with unlock
 * by scope.
 */
#include "cmn/os/tc_mutex.h"

#include "cmn/os/tc_thread.h"

tcMutex::tcMutex() : owner(0), index(0), m_reg(this, OBJ_KIND_MUTEX)
{
    index = m_reg.index;
}

tcMutex::~tcMutex() {}

void tcMutex::lock()
{
    m_lock.lock();
    owner = os_thread_id();
}

void tcMutex::unlock()
{
    // Cleared while still held: after the release, this could wipe the next owner's id.
    owner = 0;
    m_lock.unlock();
}

tcString tcMutex::name_text()
{
    tcString s;
    return s.format("%d", index);
}

tcString tcMutex::info_text()
{
    return tcString();
}

tcString tcMutex::state_text()
{
    tcString s;
    return s.format("owner: %d", (int)owner.load());
}

tcMutexLocker::tcMutexLocker(tcMutex* m) : mutex(m), locked(false)
{
    if (mutex)
    {
        mutex->lock();
        locked = true;
    }
}

tcMutexLocker::~tcMutexLocker()
{
    unlock();
}

void tcMutexLocker::unlock()
{
    if (locked)
    {
        // Makes the destructor's call do nothing after an early unlock.
        locked = false;
        mutex->unlock();
    }
}
