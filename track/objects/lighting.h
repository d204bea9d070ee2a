#pragma once
// A track's light: the sun and ambient colours, the sky box, fog and the
// lens flares, read from its "lighting" file. One program-wide record; the
// terrain shading reads the sun, the scene renderer the rest.
#include <array>
#include <vector>

struct light_record {
    std::array<float, 3> sun_vector{1, 1, 1};  // toward the sun; normalised once a file is read
    std::array<float, 3> sun_color{1, 1, 1};
    std::array<float, 3> ambient{0.5f, 0.5f, 0.5f};
    std::array<float, 3> global_ambient{0.2f, 0.2f, 0.2f};
};

constexpr int flare_max_elements = 8;

struct flare_element {
    std::array<float, 2> place{};  // how the flare drawing positions it on the screen
    std::array<float, 3> color{1, 1, 1};
    float size = 1;
    unsigned texture = 0;
};

struct flare {
    std::array<float, 3> point{};   // a world point, or a direction when `direction` is 1
    std::array<float, 2> screen{};  // written by the flare drawing
    std::array<flare_element, flare_max_elements> elements{};
    int element_count = 0;
    int direction = 1;
    float visibility = 0;  // 0..1, kept by the flare drawing
};

enum sky_face { sky_north, sky_east, sky_south, sky_west, sky_up, sky_face_count };

struct track_lighting {
    light_record light;
    std::array<unsigned, sky_face_count> sky{};
    unsigned sky_env = 0;
    std::array<float, 4> fog_color{1, 1, 1, 1};  // kept across tracks
    float fog_density = 0;
    std::vector<flare> flares;
};

extern track_lighting lighting;

// Resets the light, sky, fog density and flares, then reads the file at
// `path`. Without the file nothing else changes: no sky, the GL fog state
// untouched, the sun vector (1, 1, 1) as it is. With it, the sun vector is
// normalised, missing sky faces get the default pictures and the GL fog is
// set (exponential, the density and colour read).
void track_load_lighting(const char* path);

// Drops the flares (track free).
void track_free_lighting();
