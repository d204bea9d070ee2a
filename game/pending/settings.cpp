#include "game/pending/settings.h"

int warp;
float lock_fps;
int no_sound;
int record_video;
int use_glfinish;
int fugly;
const char* record_audio_path;
const char* demo_argument;
int connect_given;
int xres = 800, yres = 600;

float settings_stability() { return 0; }
float settings_volume() { return 10; }
int settings_video_mode() { return 1; }
int settings_video_mode_windowed() { return 1; }
void settings_set_video_modes(const char* const*, int) {}
void settings_set_track_options(const char* const*, int) {}
int settings_track_choice() { return 0; }
void settings_set_track_choice(int) {}
int settings_use_shaders() { return 1; }
int settings_ground_mipmaps() { return 1; }
int settings_use_fbo() { return 1; }
int settings_robot_skill() { return 0; }
int settings_record_demo() { return 0; }
float settings_minutes() { return 0; }
float settings_laps() { return 3; }

int settings_apply_stability(int) { return 0; }
void settings_build_skin_choices() {}
void settings_compute_derived() {}
void config_read() {}
void config_write() {}

int cmdline_parse(int, char**, int*) { return 1; }
