// Named worker thread that stops cooperatively through a flag.
#pragma once

#include "cmn/os/tc_mutex.h"
#include "cmn/os/tc_obj_registry.h"
#include "cmn/util/tc_types.h"

#include <atomic>
#include <pthread.h>

class tcThread
{
public:
    pthread_t handle;
    std::atomic<u32> thread_id; // kernel thread id, set by the new thread
    u32 stack_size;             // as asked; at least 256 KiB is used
    int priority;               // kept, not applied
    std::atomic<u8> running;
    std::atomic<u8> finished;
    std::atomic<u8> terminate_requested;
    std::atomic<u8> terminated;
    tcMutex mutex;
    char* name;
    std::atomic<bool> stop_flag;

    tcThread(const char* name, int priority, u32 stack_size);
    // Joins a thread that is still active (after asking it to stop); never kills it.
    virtual ~tcThread();
    tcThread(const tcThread&) = delete;
    tcThread& operator=(const tcThread&) = delete;

    virtual int start();
    virtual void stop();
    virtual void run() = 0;

    bool is_running() const { return running.load(); }
    bool is_finished() const { return finished.load(); }
    bool stop_requested() const { return stop_flag.load(); }

    // Asks the loop to stop and waits until the platform thread has ended.
    void join();

private:
    bool m_joinable;
    tcObjRegEntry m_reg;
    static void* entry(void* self);
};

// Id of the calling thread (the kernel's thread id).
u32 os_thread_id();
// Names a thread of this process for debuggers (at most 15 bytes are kept).
void set_thread_name(u32 thread_id, const char* name);
void os_sleep(u32 ms);
