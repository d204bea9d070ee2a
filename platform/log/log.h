#pragma once
// The log file: time-stamped, flushed lines. The first message of the run
// chooses the file (BRAM_LOGFILE, or a first message "BRAM_LOGFILE=path");
// without either the log stays off.
#include <cstdarg>
#include <string>

#if defined(__GNUC__)
#define RV_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define RV_PRINTF(f, a)
#endif

// Writes one message; messages carry their own line ends. Pass outside text
// as an argument ("%s"), never as the format.
int log_printf(const char* format, ...) RV_PRINTF(1, 2);

// printf into a string (the log's own formatting, shared with the console).
std::string log_vformat(const char* format, va_list args);

// Logs "Error: <message>\n".
void log_error(const char* message);

// Test seam: forgets the open log and the first-message rule.
void log_test_reset();
