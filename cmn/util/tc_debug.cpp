/*
 * Passes printf-style messages to whichever hooks are installed and drops them when there is none.
 */
#include "cmn/util/tc_debug.h"

tsDbgHooks g_print_hooks = {{nullptr}, {nullptr}};

void dbg_set_log_hook(tcDbgLogHook hook)
{
    g_print_hooks.log.store(hook);
}

void dbg_set_print_hook(tcDbgPrintHook hook)
{
    g_print_hooks.print.store(hook);
}

void dbg_log(tsDbgChannel* channel, int level, const char* fmt, ...)
{
    // Loaded once, so a hook cleared by another thread after the test cannot turn this call into a
    // null call.
    tcDbgLogHook hook = g_print_hooks.log.load();
    if (!hook) return;
    va_list ap;
    va_start(ap, fmt);
    hook(level, channel, fmt, ap);
    va_end(ap);
}

void dbg_print(const char* fmt, ...)
{
    tcDbgPrintHook hook = g_print_hooks.print.load();
    if (!hook) return;
    va_list ap;
    va_start(ap, fmt);
    hook(fmt, ap);
    va_end(ap);
}

tcString dbg_format_line(const char* fmt, va_list args)
{
    tcString s;
    s.vformat(fmt, args);
    // "done\r\n" is cut from 6 characters to 4.
    int n = s.len;
    while (n > 0 && (s.buf[n - 1] == '\n' || s.buf[n - 1] == '\r'))
        n--;
    s.truncate(n);
    return s;
}
