#pragma once
// What the OpenGL driver offers: its strings, five extension flags, the
// texture-unit count and the extension entry points. Filled once by
// gl_init_extensions when the context exists; start-up may then clear
// flags to switch features off.
#include <GL/gl.h>
#include <GL/glext.h>

#include "foundation/gl/gl_entry_points.h"

struct gl_caps_record {
    const char* vendor = "NULL";
    const char* renderer = "NULL";
    const char* version = "NULL";
    const char* extensions = "NULL";
    int has_multitexture = 0;
    int has_vertex_shader = 0;
    int has_fragment_shader = 0;
    int has_generate_mipmap = 0;
    int has_framebuffer_object = 0;
    int texture_units = 1;
    // Fetched whether or not the extension is offered; null when the
    // driver does not know the name. Decide by the flags, never by these.
#define GL_CAPS_MEMBER(type, name) type name = nullptr;
    GL_CAPS_ENTRY_POINTS(GL_CAPS_MEMBER)
#undef GL_CAPS_MEMBER
};

extern gl_caps_record gl_caps;

// 1 when `name` is a whole blank-separated word of `list`.
int gl_extension_listed(const char* list, const char* name);

void gl_init_extensions();
