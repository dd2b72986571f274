/*
 * Tests timers, mutexes, threads and debug output. The timer tests replace the tick source with a
 * settable number, so deadlines and the 32-bit wrap are checked without waiting. The mutex and
 * thread tests use real threads and share state through atomics, polling with a time limit instead
 * of relying on fixed delays for events that must happen. The debug tests install plain function
 * hooks that store the last line in globals. Clock and hooks are both set by small scope objects,
 * which put the defaults back even when an assertion leaves a test early.
 */
#include "cmn/os/tc_mutex.h"
#include "cmn/os/tc_thread.h"
#include "cmn/os/tc_timer.h"
#include "cmn/util/tc_debug.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
std::atomic<u32> g_fake_now{0};
u32 fake_clock()
{
    return g_fake_now.load();
}

// Installs the fake clock for one scope. The time is stored before the hook is set, so no reader
// sees the value of an earlier test.
struct FakeClock
{
    explicit FakeClock(u32 now)
    {
        g_fake_now = now;
        os_set_tick_clock(&fake_clock);
    }
    ~FakeClock() { os_set_tick_clock(nullptr); }
};

// Waits up to two seconds for a condition.
template <typename F> bool wait_for(F cond)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before the time, so one that already holds succeeds without
    // sleeping.
    while (!cond())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

TEST(Timer, DeadlinesThroughTheClockHook)
{
    FakeClock clock(1000);
    tcTimer t;
    u32 rem = 99;
    // A timer that was never started is not expired, and it still writes the remaining time: the
    // 99 becomes 0.
    EXPECT_FALSE(t.expired(&rem));
    EXPECT_EQ(0u, rem);

    t.start(0);
    EXPECT_TRUE(t.expired(&rem));

    // Two days are 172,800,000 ms; the deadline ends up only 86,400,000 ms after the tick 1000.
    t.start(2u * 86400000u); // clamped to one day
    EXPECT_EQ(1000u + 86400000u, t.deadline);
    EXPECT_FALSE(t.expired(&rem));
    EXPECT_EQ(86400000u, rem);

    // The deadline is 1010. At 1009 one millisecond is left, and at exactly 1010 the timer counts
    // as expired.
    t.start(10);
    g_fake_now = 1009;
    EXPECT_FALSE(t.expired(&rem));
    EXPECT_EQ(1u, rem);
    g_fake_now = 1010;
    EXPECT_TRUE(t.expired());
    g_fake_now = 5000;
    EXPECT_TRUE(t.expired()); // stays expired until started again
    EXPECT_TRUE(t.enabled);
}

TEST(Timer, WrapOfTheTickCount)
{
    FakeClock clock(0xFFFFFFFFu - 255); // 256 ms short of the wrap
    tcTimer t;
    // The start tick is 0xFFFFFF00, and adding 512 passes 2^32, so the stored deadline is 256, a
    // smaller number than the current tick.
    t.start(512);
    EXPECT_EQ(256u, t.deadline);
    // The remaining time is deadline minus now in 32-bit arithmetic: 256 - 0xFFFFFFFF gives 257,
    // and 256 - 300 gives -44, which reads as 0xFFFFFFD4. A plain now >= deadline would report
    // expiry at the very first step.
    struct
    {
        u32 now;
        bool expired;
        u32 remaining;
    } steps[] = {
        {0xFFFFFF00u, false, 512}, {0xFFFFFFFFu, false, 257}, {0u, false, 256},
        {255u, false, 1},          {256u, true, 0},           {300u, true, 0xFFFFFFD4u},
    };
    for (auto& s : steps)
    {
        g_fake_now = s.now;
        // Preset to a value that no step expects, so a call that leaves it unwritten is noticed.
        u32 rem = 7;
        EXPECT_EQ(s.expired, t.expired(&rem)) << s.now;
        EXPECT_EQ(s.remaining, rem) << s.now;
    }
}

TEST(Timer, MonotonicTickAndTexts)
{
    u32 a = os_tick_count();
    os_sleep(20);
    u32 b = os_tick_count();
    // Uses the real clock. The unsigned difference holds across a wrap, and 19 instead of 20
    // allows for the tick being cut to whole milliseconds.
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 2000u);

    tcTimer t1, t2;
    // Indices come from a running count per kind, so the newest timer's index equals the number
    // created so far.
    EXPECT_EQ(t1.index + 1, t2.index);
    EXPECT_EQ(obj_registry_created(OBJ_KIND_TIMER), t2.index);
    tcString want;
    want.format("Timer-%d", t1.index);
    EXPECT_TRUE(t1.name_text() == want);
    FakeClock clock(100);
    t1.start(5);
    EXPECT_STREQ("enabled: 1 value: 105", t1.state_text().buf);
    EXPECT_STREQ("", t1.info_text().buf);
}

TEST(Mutex, IndicesAndRegistry)
{
    // Other objects may exist already, so the test compares with the counts found here and not
    // with fixed numbers.
    int before = obj_registry_size();
    int created = obj_registry_created(OBJ_KIND_MUTEX);
    {
        tcMutex a, b, c;
        EXPECT_EQ(created + 3, c.index);
        tcString want;
        want.format("%d", created + 3);
        EXPECT_TRUE(c.name_text() == want);
        EXPECT_EQ(before + 3, obj_registry_size());
        EXPECT_STREQ("owner: 0", a.state_text().buf);
    }
    EXPECT_EQ(before, obj_registry_size());
}

TEST(Mutex, RecursionAndBlockingBetweenThreads)
{
    tcMutex m;
    // Locked twice by this thread, so another thread gets in only after two unlocks.
    m.lock();
    m.lock(); // recursion does not block
    EXPECT_EQ(os_thread_id(), m.owner.load());

    std::atomic<int> got{0};
    std::thread other(
        [&]
        {
            tcMutexLocker lk(m);
            got = 1;
        });
    // Gives the other thread time to reach the lock; got staying 0 then shows that it is blocked
    // there.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, got.load());
    m.unlock(); // one level still held
    // The first unlock already clears owner while the mutex is still held, so an owner of 0 does
    // not mean that the mutex is free.
    EXPECT_EQ(0u, m.owner.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0, got.load());
    m.unlock();
    EXPECT_TRUE(wait_for([&] { return got.load() == 1; }));
    other.join();
}

TEST(Mutex, LockerEarlyUnlock)
{
    tcMutex m;
    std::atomic<int> got{0};
    {
        tcMutexLocker lk(&m);
        EXPECT_TRUE(lk.locked);
        lk.unlock();
        EXPECT_FALSE(lk.locked);
        lk.unlock(); // a second unlock does nothing
        // Runs while lk is still in scope: the other thread can only get the mutex if the early
        // unlock really gave it up.
        std::thread other(
            [&]
            {
                m.lock();
                got = 1;
                m.unlock();
            });
        EXPECT_TRUE(wait_for([&] { return got.load() == 1; }));
        other.join();
    } // destructor must not unlock again
    // A null mutex is allowed and leaves a locker that holds nothing.
    tcMutexLocker none(nullptr);
    EXPECT_FALSE(none.locked);
}

namespace
{
// Records from inside the thread what the system really gave it: id, stack size and name. It then
// stays alive until the test lets it go.
class Worker : public tcThread
{
public:
    std::atomic<int> runs{0};
    std::atomic<u32> tid{0};
    std::atomic<size_t> stack{0};
    std::string comm;
    std::atomic<bool> release{false};
    std::atomic<bool> ready{false};

    Worker(const char* name, u32 stack_size) : tcThread(name, 5, stack_size) {}
    // Joins here and not only in the base class, because run() uses members of this class that are
    // destroyed as soon as this destructor ends.
    ~Worker() override { join(); }

    void run() override
    {
        runs++;
        tid = os_thread_id();
        pthread_attr_t a;
        if (pthread_getattr_np(pthread_self(), &a) == 0)
        {
            size_t s = 0;
            pthread_attr_getstacksize(&a, &s);
            stack = s;
            pthread_attr_destroy(&a);
        }
        // Reads the name back from the kernel, which keeps at most 15 bytes of it.
        std::ifstream f("/proc/self/task/" + std::to_string(tid.load()) + "/comm");
        std::getline(f, comm);
        // Set last. comm is a plain string, so the test may read it only after it has seen ready
        // become true.
        ready = true;
        // Needs both stop and release to end, so a stop request alone leaves the thread running.
        while (!stop_requested() || !release)
            os_sleep(1);
    }
};
} // namespace

TEST(Thread, StartStopRestart)
{
    // The 1024 bytes asked for are far too little for a thread; the check below expects at least
    // 256 KB instead.
    Worker w("a-rather-long-thread-name", 1024);
    EXPECT_TRUE(w.is_finished());
    EXPECT_FALSE(w.is_running());
    ASSERT_EQ(0, w.start());
    EXPECT_EQ(0, w.start()); // started, maybe not yet running: no second thread
    ASSERT_TRUE(wait_for([&] { return w.is_running() && w.ready; }));
    EXPECT_EQ(0, w.start());
    EXPECT_EQ(1, w.runs.load());
    EXPECT_EQ(w.tid.load(), w.thread_id.load());
    EXPECT_NE(os_thread_id(), w.thread_id.load());
    EXPECT_EQ("a-rather-long-t", w.comm); // 15 bytes kept
    EXPECT_GE(w.stack.load(), 256u * 1024u);
    EXPECT_EQ(5, w.priority);

    w.release = true;
    w.stop();
    ASSERT_TRUE(wait_for([&] { return w.is_finished(); }));
    EXPECT_FALSE(w.is_running());

    w.release = false;
    ASSERT_EQ(0, w.start()); // a finished loop can start again
    // ready is still true from the first run, so the second one is recognised by runs reaching 2.
    ASSERT_TRUE(wait_for([&] { return w.runs.load() == 2; }));
    // start() must clear the old stop request, or the new loop could end at once.
    EXPECT_FALSE(w.stop_requested());
    w.release = true;
    w.stop();
    ASSERT_TRUE(wait_for([&] { return w.is_finished(); }));
}

TEST(Thread, DestroyingARunningThreadWaitsForItsLoop)
{
    std::atomic<bool> ended{false};
    class Loop : public tcThread
    {
    public:
        std::atomic<bool>* ended;
        Loop(std::atomic<bool>* e) : tcThread("loop", 0, 0), ended(e) {}
        ~Loop() override { join(); }
        void run() override
        {
            while (!stop_requested())
                os_sleep(1);
            *ended = true;
        }
    };
    {
        Loop l(&ended);
        ASSERT_EQ(0, l.start());
        // Makes sure that the destructor meets a loop that is already running.
        ASSERT_TRUE(wait_for([&] { return l.is_running(); }));
    }
    EXPECT_TRUE(ended.load()); // stopped and joined, not killed
}

TEST(Thread, SetThreadNameOfAnotherThread)
{
    std::atomic<u32> tid{0};
    std::atomic<bool> done{false};
    std::thread t(
        [&]
        {
            tid = os_thread_id();
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    ASSERT_TRUE(wait_for([&] { return tid.load() != 0; }));
    // The thread is named from outside by its kernel id, hence the wait for tid above.
    set_thread_name(tid, "renamed");
    std::ifstream f("/proc/self/task/" + std::to_string(tid.load()) + "/comm");
    std::string comm;
    std::getline(f, comm);
    done = true;
    t.join();
    EXPECT_EQ("renamed", comm);
}

namespace
{
// The hooks are plain function pointers and can't capture anything, so their results go to
// globals.
std::string g_printed;
int g_level = -1;
tsDbgChannel* g_channel = nullptr;

void capture_print(const char* fmt, va_list args)
{
    g_printed = dbg_format_line(fmt, args).buf;
}
void capture_log(int level, tsDbgChannel* ch, const char* fmt, va_list args)
{
    g_level = level;
    g_channel = ch;
    capture_print(fmt, args);
}

struct Hooks
{
    Hooks()
    {
        g_printed = "unset";
        dbg_set_print_hook(&capture_print);
        dbg_set_log_hook(&capture_log);
    }
    ~Hooks()
    {
        dbg_set_print_hook(nullptr);
        dbg_set_log_hook(nullptr);
    }
};
} // namespace

TEST(Debug, HooksForwardAndLinesLoseTheirEnd)
{
    g_printed = "unset";
    dbg_print("%s", "nothing installed");
    EXPECT_EQ("unset", g_printed);

    Hooks h;
    // The %d sits in the argument, not in the format. It must come out unchanged, which shows that
    // the text is not formatted a second time.
    dbg_print("%s", "100%d done\n");
    EXPECT_EQ("100%d done", g_printed);
    dbg_print("a %d\r\n\n", 5);
    EXPECT_EQ("a 5", g_printed);
    dbg_print("%s", "x\ny\n");
    EXPECT_EQ("x\ny", g_printed); // only the end is stripped

    tsDbgChannel ch = {7};
    dbg_log(&ch, DBG_LEVEL_ERROR, "err %s\n", "here");
    EXPECT_EQ("err here", g_printed);
    EXPECT_EQ(3, g_level);
    EXPECT_EQ(&ch, g_channel);
}
