// The message sink shared by the test benches: every "ERROR: " and "WARNING: " text the skin
// code prints is kept, in order, for the tests to read.
#pragma once

#include "cmn/util/tc_string.h"
#include "skin/tc_bench_master.h"

#include <QStringList>
#include <cstdarg>

class tcMessageBench : public tcBenchMaster
{
public:
    QStringList messages;

    using tcBenchMaster::tcBenchMaster;

    void print(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        tcString s;
        s.vformat(format, args);
        va_end(args);
        messages << s.to_qstring();
    }
};
