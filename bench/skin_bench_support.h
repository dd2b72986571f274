// What the skin benchmarks share: the one QApplication of the run, a bench that prints
// nothing and repaints nothing, medians and process CPU time.
#pragma once

#include "skin/tc_bench_master.h"

#include <QApplication>

#include <algorithm>
#include <ctime>
#include <vector>

inline void ensure_skin_application()
{
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "kx_bench";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv); // lives for the whole run
}

class tcQuietSkinBench : public tcBenchMaster
{
public:
    using tcBenchMaster::tcBenchMaster;
    void setup_window() override {}
    int invalidate(QRect&, const QRect*) override { return 0; }
    void print(const char*, ...) override {}
};

inline double median_of(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double seconds_of(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The buffer's offset modulo a page: equal offsets of two large buffers slow memcpy down.
inline int page_offset(const void* p)
{
    return (int)(reinterpret_cast<quintptr>(p) % 4096);
}
