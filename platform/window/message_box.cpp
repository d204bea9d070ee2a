// The modal message box: SDL's simple box, or standard error when there is
// no display or RV_NO_MESSAGE_BOX=1 asks for no box.
#include "platform/window/message_box.h"

#include <SDL.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static bool box_wanted()
{
    const char* v = getenv("RV_NO_MESSAGE_BOX");
    return !(v && strcmp(v, "1") == 0);
}

void win_message_box(const char* title, const char* format, ...)
{
    std::array<char, 1024> text{}; // 1023 characters at most
    va_list args;
    va_start(args, format);
    vsnprintf(text.data(), text.size(), format, args);
    va_end(args);

    if (box_wanted() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.data(), nullptr) == 0)
        return;
    size_t n = strlen(text.data());
    bool ends_line = n > 0 && text[n - 1] == '\n';
    fprintf(stderr, "%s: %s%s", title, text.data(), ends_line ? "" : "\n");
    fflush(stderr);
}
