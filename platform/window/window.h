#pragma once
// The game's one window with its OpenGL context. The game holds a
// bram_window only as a handle; every call is made on the main thread.

struct bram_window;

// What a frame begin returns: the drawable size in pixels.
struct frame_info {
    int width;
    int height;
};

// One display mode; win_list_modes ends its array with an all-zero entry.
struct display_mode {
    int width;
    int height;
    int bits_per_pixel;
};

// gl_open and win_set_video_mode flags: bits per pixel in the low byte.
constexpr int win_flag_bits_mask = 0xff;
constexpr int win_flag_fullscreen = 0x200;

// Opens the window (0 x 0 means the desktop size) with a current,
// double-buffered RGBA compatibility context on the calling thread, or
// returns null (logged).
bram_window* gl_open(const char* title, int width, int height, int flags, int alpha_bits,
                     int depth_bits, int stencil_bits, int accumulation_bits);
// Deletes the context, closes the input devices and the window.
void gl_close(bram_window* win);

// Null while the window is minimised or hidden, or busy switching modes:
// draw nothing then. Otherwise the window mutex is held until gl_end_frame.
const frame_info* gl_begin_frame(bram_window* win);
// Presents the frame and releases the window mutex: 1, or 0 when no frame
// was begun.
int gl_end_frame(bram_window* win);

// Asks for fullscreen (flag 0x200; 0 x 0 means the desktop) or a window of
// that client size (0 x 0: as large as the desktop). Takes effect at the
// next event pumping; always returns 1.
int win_set_video_mode(bram_window* win, int width, int height, int flags);

// The display modes of depths 8, 15, 16, 24 and 32, the desktop mode
// first, without duplicates; built once per run. Null when video cannot
// be started (a later call tries again).
const display_mode* win_list_modes();
