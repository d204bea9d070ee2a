#pragma once
// GL capabilities, shaders, textures, fonts and 2-D drawing: not built yet.

struct gl_caps_record {
    const char* vendor = "";
    const char* renderer = "";
    const char* version = "";
    const char* extensions = "";
    int has_multitexture = 0;
    int has_vertex_shader = 0;
    int has_fragment_shader = 0;
    int has_generate_mipmap = 0;
    int has_framebuffer_object = 0;
};
extern gl_caps_record gl_caps;

extern float view_half_width;
extern float view_half_height;

void gl_init_extensions();
int shader_init();
void fonts_init();
unsigned tex_load(const char* name);
void view_set_projection(float width, float height);
void render_loading_screen(const char* message);
float text_width(const char* text);
void text_draw_shadowed(float r, float g, float b, float a, const char* text);
