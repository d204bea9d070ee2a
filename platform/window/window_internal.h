#pragma once
// The window record and the window code's internal operations, shared by
// the window and input modules of the platform layer only. Window and input
// include each other's internals because the window owns its input queue:
// the window's event pump feeds the queue that input reads. Headers named
// *_internal.h carry SDL types and are for platform/ alone.
#include "platform/input/event_queue.h"
#include "platform/input/scancodes_internal.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct input_device;

// Before SDL's video starts: null when it may start (having kept SDL off
// Wayland when no Wayland display is set), else why there is no display to
// open a window on.
const char* win_choose_video_driver();

// Starts SDL's video; 1 on success, else SDL's error stands.
int win_video_init();

struct video_request {
    int width;
    int height;
    bool fullscreen;
};

struct bram_window {
    SDL_Window* window = nullptr;
    uint32_t window_id = 0;
    SDL_GLContext context = nullptr;
    bool video_started = false;

    frame_info frame{};
    int client_width = 0; // under window_mutex once open
    int client_height = 0;
    int bits_per_pixel = 0;
    int fullscreen_width = 0; // mode of the last fullscreen switch
    int fullscreen_height = 0;
    bool fullscreen = false;
    std::string title;

    // Recursive like the frame bracket needs: held from frame begin to end,
    // taken by size changes and the busy flag.
    std::recursive_mutex window_mutex;
    int frames_open = 0; // main thread only
    std::atomic<bool> busy{false};
    std::atomic<bool> closing{false};
    bool has_request = false; // a win_set_video_mode waiting, under window_mutex
    video_request request{};

    input_device* devices = nullptr;
    std::vector<const char*> axis_names;

    std::mutex queue_mutex;
    event_queue queue;

    // Keys whose press was queued, so that every release has its press.
    std::array<bool, scan_count> keys_down{};
    // Platform-clock milliseconds of the last translated event; stamps
    // never go back.
    uint64_t last_stamp_ms = 0;
};

// Colour channel sizes asked for a depth: 16 -> 5/6/5, 15 -> 5/5/5,
// 24 and 32 -> 8/8/8; other depths ask nothing (SDL's minimum).
struct gl_colour {
    int red;
    int green;
    int blue;
};
gl_colour gl_colour_bits(int bits_per_pixel);

// The desktop (registry) mode's size; 640 x 480 when it cannot be read.
display_mode win_desktop_size();

// Mode list building from what the display reports; logged as found.
struct mode_entry {
    int width;
    int height;
    int bits_per_pixel;
    int refresh;
};
std::vector<display_mode> modes_build(const mode_entry* registry, std::span<const mode_entry> found);
// The listed mode at least as large as asked with the smallest excess,
// the first on ties; the desktop size when none is large enough.
display_mode modes_choose(std::span<const display_mode> modes, int width, int height,
                          display_mode desktop);

// Switches to fullscreen (0 x 0: the desktop) or to a window.
void win_enter_fullscreen(bram_window* win, int width, int height);
void win_enter_windowed(bram_window* win, int width, int height);
// Carries out a waiting win_set_video_mode; called by the event pumping.
void win_apply_video_request(bram_window* win);
// Sets the busy flag under the window mutex.
void win_set_busy(bram_window* win, bool busy);

// Test seam: the next open reads and logs the platform switches again.
void win_test_reset_options();
