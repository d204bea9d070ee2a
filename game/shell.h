#pragma once
// The program-wide objects that live from start-up to shut-down, and the
// main loop's state.
#include "bike/physics/physics_world.h"
#include "game/frame_timing.h"

#include <ode/ode.h>

#include <array>
#include <csignal>
#include <string>
#include <vector>

struct bram_window;
struct audio_handle;
struct axis_handle;
struct data_file;

// Set by the quit screen, the window's close event or SIGTERM/SIGINT; the
// main loop then leaves for the orderly shut-down.
extern volatile std::sig_atomic_t quit_requested;

extern bram_window* shell_window;
extern int active_video_mode;
extern std::vector<std::array<int, 2>> video_mode_sizes;  // per "Video Mode" option
extern audio_handle* shell_audio;
extern data_file* record_audio_stream;  // the --record-audio output

struct track_entry {
    std::string dir;   // data-relative folder, such as "pinegully"
    std::string name;  // long name shown for it
};
struct demo_entry {
    std::string path;  // such as "demos/default.rvdemo"
    std::string name;  // shown name, such as "default"
};
extern std::vector<track_entry> tracks;
extern std::vector<demo_entry> demos;

extern unsigned hud_tach_texture, hud_shifter_texture, hud_pitboard_texture, title_texture;
extern int detected_framebuffer_object, detected_fragment_shader;

// Merge buffers for the track-object collision driver.
extern std::array<std::vector<int>, 2> objgrid_scratch;

// Main loop state.
extern int view_mode;  // 0 rider, 2 editor, 3 chase, 4 free camera, 5 no track
extern int audio_samples_per_step;
extern double simulated_time, target_time;
extern frame_clock loop_clock;
extern int viewport_width, viewport_height;
extern int pointer_x, pointer_y, pointer_left_held;
extern axis_handle* pointer_axis_x;
extern axis_handle* pointer_axis_y;

int game_main(int argc, char** argv);
int shell_startup(int argc, char** argv, int* exit_status);
void shell_shutdown();
void main_loop_run();

// SIGTERM and SIGINT request the orderly shut-down; SIGPIPE is ignored.
void shell_signals_install();
