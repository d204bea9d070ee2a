/*
 * Holds globals with the values a run starts from, and a function that writes start values back.
 * Those defaults stand twice, in the definitions and in the function, so changing one, such as the
 * window depth of 16, means editing both places.
 */
#include "game/cmdline_values.h"

int warp;
float lock_fps;
int no_sound;
int record_video;
int gl_finish;
const char* record_audio_file;
int window_depth = 16;
int show_hud = 1;
int show_pause = 1;
int accurate_skip;
int lineup_rotation;
int draw_render_stats;
std::array<float, 3> chase_center = {0.0f, 2.52f, 0.52f};
const char* demo_argument;
const char* connect_server;
const char* connect_password;
float net_fake_lag;
int net_fake_loss;
int editor_enabled;
const char* track_folder;

void cmdline_values_reset()
{
    warp = 0;
    lock_fps = 0;
    no_sound = record_video = gl_finish = 0;
    record_audio_file = nullptr;
    window_depth = 16;
    show_hud = show_pause = 1;
    accurate_skip = lineup_rotation = draw_render_stats = 0;
    chase_center = {0.0f, 2.52f, 0.52f};
    demo_argument = connect_server = connect_password = nullptr;
    net_fake_lag = 0;
    net_fake_loss = 0;
}
