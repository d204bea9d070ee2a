/*
 * Prints through the console once the level reaches 1; below that it returns before formatting
 * anything.
 */
#include "foundation/core/debug.h"

#include "foundation/core/console.h"

#include <cstdarg>
#include <string>

int debug_level;

void debug_printf(const char* format, ...)
{
    if (debug_level < 1)
        return;
    va_list args;
    va_start(args, format);
    std::string text = log_vformat(format, args);
    va_end(args);
    console_print(text.c_str());
}
