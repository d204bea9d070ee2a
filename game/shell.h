#pragma once
// The program-wide objects that live from start-up to shut-down, and the
// main loop's state.
#include "game/frame_timing.h"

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

struct track_entry {
    std::string dir;   // data-relative folder, such as "pinegully"
    std::string name;  // long name shown for it
};
struct demo_entry {
    std::string path;  // such as "demos/default.rvdemo"
    std::string name;  // shown name, such as "default"
};

enum view_mode_kind {
    view_rider = 0,
    view_editor = 2,
    view_chase = 3,
    view_free_camera = 4,
    view_no_track = 5,
};

// What lives from start-up to shut-down: the window, audio, the track and
// demo lists, the textures kept for the whole run, and the main loop's
// state.
struct program_record {
    bram_window* window = nullptr;
    int active_video_mode = 0;
    std::vector<std::array<int, 2>> video_mode_sizes;  // per "Video Mode" option
    audio_handle* audio = nullptr;
    data_file* record_audio_stream = nullptr;  // the --record-audio output

    std::vector<track_entry> tracks;
    std::vector<demo_entry> demos;

    unsigned hud_tach_texture = 0, hud_shifter_texture = 0, hud_pitboard_texture = 0;
    unsigned title_texture = 0;
    int detected_framebuffer_object = 0, detected_fragment_shader = 0;

    // Merge buffers for the track-object collision driver.
    std::array<std::vector<int>, 2> objgrid_scratch;

    // Main loop state.
    double game_clock = 0;  // seconds, advanced once per rendered frame
    view_mode_kind view_mode = view_rider;
    int audio_samples_per_step = int(88320 * step_dt);
    double simulated_time = 0, target_time = 0;
    frame_clock loop_clock;
    int viewport_width = 0, viewport_height = 0;
    int pointer_x = 0, pointer_y = 0, pointer_left_held = 0;
    axis_handle* pointer_axis_x = nullptr;
    axis_handle* pointer_axis_y = nullptr;
};

extern program_record program;

int game_main(int argc, char** argv);
int shell_startup(int argc, char** argv, int* exit_status);
void shell_shutdown();
void main_loop_run();
