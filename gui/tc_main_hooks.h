// The diagnostic hooks the program entry installs: every dbg_log and dbg_print ends as one Qt
// debug message, from whichever thread logs.
#pragma once

#include <cstdarg>

struct tsDbgChannel;

// Formats the text printf-style, drops every line feed and carriage return at its end and
// writes it to the Qt debug output as plain text.
void main_pallfunc(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Ignores level and channel.
void main_log_hook(int level, tsDbgChannel* channel, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// Installs both hooks.
void main_install_hooks();
