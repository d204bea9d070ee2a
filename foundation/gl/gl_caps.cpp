// The OpenGL capabilities record. An extension counts only when its name
// is a whole word of the extension string: on this platform an entry point
// can be found for an extension that the driver does not offer.
#include "foundation/gl/gl_caps.h"

#include "platform/log/log.h"
#include "platform/window/gl_proc.h"

#include <cstring>

gl_caps_record gl_caps;

int gl_extension_listed(const char* list, const char* name)
{
    size_t n = strlen(name);
    if (!n)
        return 0;
    for (const char* p = list; (p = strstr(p, name)); p += n) {
        bool starts = p == list || p[-1] == ' ';
        bool ends = p[n] == 0 || p[n] == ' ';
        if (starts && ends)
            return 1;
    }
    return 0;
}

static const char* driver_string(GLenum which)
{
    const char* s = reinterpret_cast<const char*>(glGetString(which));
    return s ? s : "NULL";
}

void gl_init_extensions()
{
    gl_caps = gl_caps_record{};
    gl_caps.vendor = driver_string(GL_VENDOR);
    gl_caps.renderer = driver_string(GL_RENDERER);
    gl_caps.version = driver_string(GL_VERSION);
    gl_caps.extensions = driver_string(GL_EXTENSIONS);
    const char* ext = gl_caps.extensions;
    gl_caps.has_generate_mipmap = gl_extension_listed(ext, "GL_SGIS_generate_mipmap");
    gl_caps.has_framebuffer_object = gl_extension_listed(ext, "GL_EXT_framebuffer_object");
    gl_caps.has_multitexture = gl_extension_listed(ext, "GL_ARB_multitexture");
    gl_caps.has_fragment_shader = gl_extension_listed(ext, "GL_ARB_fragment_shader");
    gl_caps.has_vertex_shader = gl_extension_listed(ext, "GL_ARB_vertex_shader");
    if (gl_caps.has_multitexture) {
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        gl_caps.texture_units = units;
        log_printf("%d texture units\n", units);
    }
#define GL_CAPS_FETCH(type, name) gl_caps.name = reinterpret_cast<type>(gl_get_proc_address(#name));
    GL_CAPS_ENTRY_POINTS(GL_CAPS_FETCH)
#undef GL_CAPS_FETCH
}
