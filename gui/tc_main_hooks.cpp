#include "gui/tc_main_hooks.h"

#include "cmn/util/tc_debug.h"

#include <QDebug>

void main_pallfunc(const char* format, va_list args)
{
    tcString line = dbg_format_line(format, args);
    // The text goes in as an argument: a '%' in it is no format of the debug output.
    qDebug("%s", line.buf ? line.buf : "");
}

void main_log_hook(int, tsDbgChannel*, const char* format, va_list args)
{
    main_pallfunc(format, args);
}

void main_install_hooks()
{
    dbg_set_log_hook(main_log_hook);
    dbg_set_print_hook(main_pallfunc);
}
