#include "cmn/os/tc_thread.h"

#include "cmn/util/tc_debug.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{
const u32 kMinStack = 256 * 1024;

char* copy_name(const char* s)
{
    if (!s) s = "";
    size_t n = strlen(s);
    char* c = new char[n + 1];
    memcpy(c, s, n + 1);
    return c;
}
} // namespace

u32 os_thread_id()
{
    // Every lock asks for the owner; a system call each time would dominate a store apply.
    static thread_local u32 tid = 0;
    if (tid == 0)
        tid = (u32)gettid();
    return tid;
}

void set_thread_name(u32 tid, const char* name)
{
    char shortname[16];
    snprintf(shortname, sizeof shortname, "%s", name ? name : "");
    if (tid == 0 || tid == os_thread_id())
    {
        pthread_setname_np(pthread_self(), shortname);
        return;
    }
    // Another thread of this process: its comm file takes the name.
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%u/comm", tid);
    FILE* f = fopen(path, "w");
    if (f)
    {
        fputs(shortname, f);
        fclose(f);
    }
}

void os_sleep(u32 ms)
{
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

tcThread::tcThread(const char* nm, int prio, u32 stack)
    : handle(), thread_id(0), stack_size(stack), priority(prio), running(0), finished(1),
      terminate_requested(0), terminated(0), name(copy_name(nm)), stop_flag(false), m_joinable(false),
      m_reg(this, OBJ_KIND_THREAD)
{
}

tcThread::~tcThread()
{
    {
        tcMutexLocker lk(mutex);
        if (m_joinable && !finished)
        {
            // The loop should have been stopped by the owner; ask once more and wait for it
            // rather than killing it in the middle of whatever it holds.
            terminate_requested = 1;
            dbg_print("thread %s still active at destruction; waiting for it to stop\n", name);
        }
    }
    join();
    delete[] name;
}

void* tcThread::entry(void* self)
{
    tcThread* t = (tcThread*)self;
    t->thread_id = os_thread_id();
    set_thread_name(t->thread_id, t->name);
    t->finished = 0;
    t->running = 1;
    t->run();
    t->running = 0;
    t->finished = 1;
    return nullptr;
}

int tcThread::start()
{
    tcMutexLocker lk(mutex);
    // Also refuse while a started thread has not yet entered its loop, so no second thread is made.
    if (running || (m_joinable && !finished)) return 0;
    if (m_joinable)
    {
        pthread_join(handle, nullptr); // the earlier loop has ended; reap it
        m_joinable = false;
    }
    running = 0;
    finished = 0;
    terminate_requested = 0;
    terminated = 0;
    stop_flag = false;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    u32 stack = stack_size < kMinStack ? kMinStack : stack_size;
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) stack = (u32)((stack + page - 1) / page * page);
    pthread_attr_setstacksize(&attr, stack);
    int rc = pthread_create(&handle, &attr, &tcThread::entry, this);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        running = 0;
        finished = 1;
        return -1;
    }
    m_joinable = true;
    return 0;
}

void tcThread::stop()
{
    stop_flag = true;
}

void tcThread::join()
{
    pthread_t h;
    {
        tcMutexLocker lk(mutex);
        if (!m_joinable) return;
        stop_flag = true;
        h = handle;
        m_joinable = false;
    }
    if (pthread_equal(h, pthread_self()))
    {
        pthread_detach(h); // a loop cannot wait for itself
        return;
    }
    pthread_join(h, nullptr);
}
