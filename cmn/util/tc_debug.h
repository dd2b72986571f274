// Diagnostic entry points that forward to hooks installed by the program entry.
#pragma once

#include "cmn/util/tc_string.h"

#include <atomic>
#include <cstdarg>

struct tsDbgChannel
{
    int channel;
};

enum
{
    DBG_LEVEL_INFO = 1,
    DBG_LEVEL_ERROR = 3,
};

typedef void (*tcDbgLogHook)(int level, tsDbgChannel* channel, const char* fmt, va_list args);
typedef void (*tcDbgPrintHook)(const char* fmt, va_list args);

// The hook table; both entries are null until the program entry installs them.
struct tsDbgHooks
{
    std::atomic<tcDbgLogHook> log;
    std::atomic<tcDbgPrintHook> print;
};
extern tsDbgHooks g_print_hooks;

void dbg_set_log_hook(tcDbgLogHook hook);
void dbg_set_print_hook(tcDbgPrintHook hook);

void dbg_log(tsDbgChannel* channel, int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void dbg_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// What the installed hooks write: fmt formatted as tcString::vformat does, with every line feed
// and carriage return at the end removed.
tcString dbg_format_line(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
