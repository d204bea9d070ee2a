/*
 * Answers the window calls with failure: gl_open logs a line and returns null, no frame begins and
 * there is no mode list. Only the message box delivers anything.
 */
#include "platform/pending/window.h"

#include "platform/log/log.h"

#include <cstdarg>
#include <cstdio>

bram_window* gl_open(const char*, int, int, int, int, int, int, int)
{
    log_printf("No window layer yet\n");
    return nullptr;
}

void gl_close(bram_window*) {}
frame_info* gl_begin_frame(bram_window*) { return nullptr; }
int gl_end_frame(bram_window*) { return 0; }

const display_mode* win_list_modes()
{
    return nullptr;
}

// Without a box to show, the text goes to standard error.
void win_message_box(const char* title, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters and still ends in a null.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "%s: %s", title, text);
}
