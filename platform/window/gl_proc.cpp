#include "platform/window/gl_proc.h"

#include <SDL.h>

void* gl_get_proc_address(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}
