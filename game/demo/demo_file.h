#pragma once
// The demo file: a text header naming the race, its track and its riders,
// then one frame per race step of every rider's packed state. Demos come
// from other players, so the reader takes any file and refuses what does
// not add up.
#include "foundation/files/stream.h"

#include <array>
#include <string>

constexpr int demo_max_riders = 40;
constexpr int demo_version_written = 5;
constexpr int demo_default_start_tick = 1792;  // 14 s of 1/128 s steps

struct demo_rider {
    std::string model;
    // Skin names, empty for the default skin.
    std::string gear, bike, wheels, helmet;
    std::string number;  // at most 3 characters
};

struct demo_header {
    int version = demo_version_written;
    int rider_count = 0;
    int length = 0;  // time limit in steps, 0 = a race by laps
    int laps = 0;
    int start_tick = demo_default_start_tick;
    std::string track;
    std::array<demo_rider, demo_max_riders> riders;
    int header_length = 0;  // bytes before the first frame
};

// Bytes per rider in a frame of that version; 0 for a version not read.
int demo_record_size(int version);

// Reads a header and leaves the stream at the first frame. 1 read; 0 with
// *reason set to a short text ("not a demo", "bad version", ...).
int demo_header_read(data_file* f, demo_header* out, const char** reason);
// Writes the header lines. 1 written.
int demo_header_write(data_file* f, const demo_header& h);
