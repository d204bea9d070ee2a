#pragma once
// Settings records, the settings file and the command line: not built yet.
// These stand-ins keep the defaults and accept no options.

// What the command line sets for the loop and start-up.
extern int warp;
extern float lock_fps;
extern int no_sound;
extern int record_video;
extern int use_glfinish;
extern int fugly;
extern const char* record_audio_path;
extern const char* demo_argument;
extern int connect_given;

// The settings the start-up and the loop read.
extern int xres, yres;
float settings_stability();
float settings_volume();
int settings_video_mode();  // index of the "Video Mode" choice
int settings_video_mode_windowed();
void settings_set_video_modes(const char* const* texts, int count);
void settings_set_track_options(const char* const* names, int count);
int settings_track_choice();
void settings_set_track_choice(int index);
int settings_use_shaders();
int settings_ground_mipmaps();
int settings_use_fbo();
int settings_robot_skill();
int settings_record_demo();
float settings_minutes();
float settings_laps();

int settings_apply_stability(int stability);
void settings_build_skin_choices();
void settings_compute_derived();
void config_read();
void config_write();

// 1 to go on; 0 to end with *exit_status.
int cmdline_parse(int argc, char** argv, int* exit_status);
