#pragma once
// The options record: what the command line sets for the start-up, the
// main loop and the game shell's modules. Each member starts at the value
// the program runs with when no option is given; start-up (and a test)
// resets the record with `options = {}`.
#include <array>

struct options_record {
    int fugly = 0;             // flat shading and the cheaper renderer path
    int warp = 0;              // 100 steps per frame and endless races
    float lock_fps = 0;        // frames per second when > 0; 0 = off
    int no_sound = 0;          // open no audio device
    int record_video = 0;      // every frame to standard output as binary PPM
    int gl_finish = 0;         // glFinish after every frame
    const char* record_audio_file = nullptr;  // mix without a device into this file; null = off
    int window_depth = 16;     // colour depth of the window, bits per pixel
    int show_hud = 1;          // 0: no HUD
    int show_pause = 1;        // 0: no "Paused" text
    int accurate_skip = 0;     // demo skip forward by stepping the race
    int lineup_rotation = 0;   // rotation of the New Race lineup
    int draw_render_stats = 0; // render-statistics overlay; not saved
    // Frame-body point the chase camera looks at.
    std::array<float, 3> chase_center = {0.0f, 2.52f, 0.52f};
    const char* demo_argument = nullptr;  // demo file to play at start-up; null = none
    // "--connect": the server to join at start-up, without a leading
    // "rutvale:"; null = none. Start-up hands it to the client.
    const char* connect_server = nullptr;
    const char* connect_password = nullptr;  // "--password"; null = none
    float net_fake_lag = 0;    // seconds each received datagram is held back, 0..1
    int net_fake_loss = 0;     // percentage of received datagrams dropped, 0..100
};

extern options_record options;
