#pragma once
// The "Video Mode" choice: "Default Fullscreen", "Windowed", then every
// listed mode of the first mode's colour depth.
#include <array>
#include <string>
#include <vector>

struct display_mode;

struct video_mode_choice {
    std::vector<std::string> texts;
    std::vector<std::array<int, 2>> sizes;  // (0, 0) for the first two
};

constexpr int video_mode_windowed = 1;

// modes ends with an entry of width 0; null lists nothing.
video_mode_choice video_modes_build(const display_mode* modes);
