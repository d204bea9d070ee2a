#pragma once
// Window, context and message box: not built yet. These stand-ins open no
// window, so the program ends at the window step.

struct bram_window;

struct frame_info {
    int width;
    int height;
};

struct display_mode {
    int width;
    int height;
    int bits;  // bits per pixel; a mode of width 0 ends the list
};

constexpr int gl_fullscreen_flag = 0x200;

bram_window* gl_open(const char* title, int width, int height, int flags, int alpha_bits,
                     int depth_bits, int stencil_bits, int accum_bits);
void gl_close(bram_window* w);
frame_info* gl_begin_frame(bram_window* w);
int gl_end_frame(bram_window* w);
const display_mode* win_list_modes();
void win_message_box(const char* title, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
