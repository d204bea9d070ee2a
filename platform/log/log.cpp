// The log. The first message decides the file: the BRAM_LOGFILE variable
// wins, else a first message "BRAM_LOGFILE=path" (checked after formatting,
// never written itself). ">>path" appends, ">path" or a plain path empties.
// Every line is stamped with the platform clock and flushed at once; a lock
// keeps lines of the main, window and audio threads whole.
#include "platform/log/log.h"

#include "platform/clock/clock.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

static constexpr char log_env_prefix[] = "BRAM_LOGFILE=";
static constexpr size_t log_env_prefix_len = sizeof log_env_prefix - 1;

static std::recursive_mutex log_mutex;
static FILE* log_stream;
static bool log_first_done;

static void log_stamp(FILE* f)
{
    int s, us;
    time_now(&s, &us);
    fprintf(f, "[%d:%02d:%02d.%02d] ", s / 3600, (s / 60) % 60, s % 60, us / 10000);
}

static void log_line(const char* format, va_list args)
{
    log_stamp(log_stream);
    vfprintf(log_stream, format, args);
    fflush(log_stream);
}

static void log_line_v(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_line(format, args);
    va_end(args);
}

// Picks and opens the file for the run from the first message (already
// formatted, so a path passed as an argument works like a literal one);
// returns whether that message is to be written as well.
static bool log_open_first(const std::string& first)
{
    log_first_done = true;
    bool from_message = first.compare(0, log_env_prefix_len, log_env_prefix) == 0;
    const char* path = getenv("BRAM_LOGFILE");
    if (!path && from_message)
        path = first.c_str() + log_env_prefix_len;
    if (!path)
        return false;

    const char* mode = "w";
    if (strncmp(path, ">>", 2) == 0) {
        mode = "a";
        path += 2;
    } else if (path[0] == '>') {
        path += 1;
    }
    log_stream = fopen(path, mode);
    if (!log_stream)
        return false;
    log_line_v("Logfile \"%s\" opened\n", path);
    log_line_v("BRAM 0.31\n");
    return !from_message;
}

std::string log_vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        vsnprintf(text.data(), size_t(n) + 1, format, args);
    return text;
}

int log_printf(const char* format, ...)
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    va_list args;
    va_start(args, format);
    if (!log_first_done) {
        std::string first = log_vformat(format, args);
        va_end(args);
        if (!log_open_first(first))
            return 0;
        log_line_v("%s", first.c_str());
        return 1;
    }
    if (log_stream)
        log_line(format, args);
    va_end(args);
    return log_stream != nullptr;
}

void log_error(const char* message)
{
    log_printf("Error: %s\n", message);
}

void log_test_reset()
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    if (log_stream)
        fclose(log_stream);
    log_stream = nullptr;
    log_first_done = false;
}
