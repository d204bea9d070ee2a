#pragma once
// Values that command-line options set for the start-up, the main loop and
// the game shell's modules. Each starts at the value the program runs with
// when no option is given; cmdline_values_reset restores those.
#include <array>

extern int warp;            // 100 steps per frame and endless races
extern float lock_fps;      // frames per second when > 0; 0 = off
extern int no_sound;        // open no audio device
extern int record_video;    // every frame to standard output as binary PPM
extern int gl_finish;       // glFinish after every frame
extern const char* record_audio_file; // mix without a device into this file; null = off
extern int window_depth;    // colour depth of the window, bits per pixel
extern int show_hud;        // 0: no HUD
extern int show_pause;      // 0: no "Paused" text
extern int accurate_skip;   // demo skip forward by stepping the race
extern int lineup_rotation; // rotation of the New Race lineup
extern int draw_render_stats; // render-statistics overlay; not saved
extern std::array<float, 3> chase_center; // frame-body point the chase camera looks at
extern const char* demo_argument;         // demo file to play at start-up; null = none
// "--connect": the server to join at start-up, without a leading
// "rutvale:"; null = none. Start-up hands it to the client.
extern const char* connect_server;
extern const char* connect_password;      // "--password"; null = none
extern float net_fake_lag;  // seconds each received datagram is held back, 0..1
extern int net_fake_loss;   // percentage of received datagrams dropped, 0..100

// 1: the track editor is enabled ("--editor"); track loads set it up.
extern int editor_enabled;
// The chosen track's folder name, a plain name such as "pinegully"; null
// when none is chosen. Track files are "@" + folder + "/" + name.
extern const char* track_folder;

void cmdline_values_reset();
