#include "foundation/pending/gl.h"

gl_caps_record gl_caps;
float view_half_width = 1;
float view_half_height = 1;

void gl_init_extensions() {}
int shader_init() { return 0; }
void fonts_init() {}
unsigned tex_load(const char*) { return 0; }
void view_set_projection(float, float) {}
void render_loading_screen(const char*) {}
float text_width(const char*) { return 0; }
void text_draw_shadowed(float, float, float, float, const char*) {}
