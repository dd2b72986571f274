// What the skin benchmarks share: the one QApplication of the run and a bench that prints
// nothing and repaints nothing.
#pragma once

#include "skin/tc_bench_master.h"

#include <QApplication>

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
