#pragma once
// The debug level and the one call that prints only when it is on.
#include "platform/log/log.h"

// 0 = off; 1 with "--debug" (extra log lines), 2 with "--super-debug"
// (also draws the robots' racing lines).
extern int debug_level;

// console_printf when the debug level is 1 or more.
void debug_printf(const char* format, ...) RV_PRINTF(1, 2);
