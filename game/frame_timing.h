#pragma once
// Frame timing: how much game time one rendered frame advances.

constexpr double step_dt = 1.0 / 128;      // one simulation step, seconds
constexpr double frame_time_cap = 0.125;   // at most 16 steps per frame
constexpr int warp_steps_per_frame = 100;

struct frame_clock {
    double last_frame = 0;  // platform clock, seconds
    double shortest = 1.0;  // shortest and longest frame time since the HUD
    double longest = 0;     // last read them
};

// Now on the platform clock, in seconds: the reading frame timing runs on.
double frame_time_now();

// Measures the frame, sleeping so that no more than 128 frames run per
// second (or until 1/lock_fps has passed), and returns the game time to
// advance. *now receives the clock reading the advance belongs to.
double frame_measure(frame_clock* c, int warp, float lock_fps, double* now);

// Speed factor that lets the local clock follow the server's step count.
float net_clock_factor(int server_tick, int race_clock, int race_start_tick);
