// The console ring. Main thread only.
#include "foundation/core/console.h"

#include "platform/log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

console_ring console;

void console_print(const char* message)
{
    size_t n = strlen(message);
    // The log gets one line per call: a missing newline is added, and an empty message, tested
    // first so that message[-1] is never read, logs a bare newline.
    log_printf(n && message[n - 1] == '\n' ? "%s" : "%s\n", message);

    auto& line = console.line[size_t(console.next)];
    console.next = (console.next + 1) % console_lines;
    size_t keep = n < console_line_size - 1 ? n : console_line_size - 1;
    memcpy(line.data(), message, keep);
    line[keep] = '\0';
    if (console.recent < console_max_recent)
        console.recent++;
    // Each print restarts the wait for all shown lines, so a steady flow of messages keeps them
    // up.
    console.deadline = console.clock + 2.0;
}

void console_set_clock(double now)
{
    console.clock = now;
}

void console_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = log_vformat(format, args);
    va_end(args);
    console_print(text.c_str());
}

const char* console_line_back(int k)
{
    // With next at 0, k = 0 gives 999, the line written just before the wrap. The second addition
    // and remainder keep the index in range for k above 999.
    int i = ((console.next + console_lines - 1 - k) % console_lines + console_lines) % console_lines;
    return console.line[size_t(i)].data();
}

void console_expire(double now)
{
    if (now > console.deadline && console.recent > 0) {
        console.recent--;
        console.deadline = now + 5.0;
    }
}

void console_clear()
{
    for (auto& line : console.line)
        line[0] = '\0';
}
