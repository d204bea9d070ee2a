#pragma once
// Playing a demo: its riders driven from the recorded frames, alone or
// with the player racing against them (the time trial's ghost is one).
#include "game/demo/demo_file.h"

#include <cstdint>
#include <span>

// Opens the demo to play and reads its header: the command line's demo
// when one was given, else the track's best lap in a time trial, else
// "demos/default.rvdemo". The track must be one of the known tracks. On
// success the race takes the demo's start tick, length and laps; a refused
// file is reported once. 1 opened.
int demo_play_open();
void demo_play_close();
// The header of the demo being played; null when none plays.
const demo_header* demo_playing();
// The track named by the last demo header read; empty after a refusal.
const std::string& demo_track();
// Applies the next frame to the riders driven from outside, in slot order;
// at the end of the file they stay where they are.
void demo_play_frame();
// Rewinds (negative) or skips (positive) playback by the seconds; only
// while a demo is watched, nothing is recorded and nobody races.
void demo_seek(float seconds);

// Tests: called with each whole record as playback applies it to the
// slot's rider (null for none).
using demo_apply_hook = void (*)(int slot, std::span<const uint8_t> record);
void demo_set_apply_hook(demo_apply_hook hook);
