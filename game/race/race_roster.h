#pragma once
// The robot riders a race draws from, and the bike model names they use.
#include <span>

constexpr int robot_roster_size = 80;

struct robot_rider {
    const char* number;
    const char* personality;
    const char* model;
    // Texture paths; null for the default skin.
    const char* body_texture;
    const char* head_texture;
    const char* bike_texture;
    const char* wheels_texture;
};

std::span<const robot_rider, robot_roster_size> robot_table();

// The model a bike of that name is created with.
const char* race_bike_model_name(const char* name);
