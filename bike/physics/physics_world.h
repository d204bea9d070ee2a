#pragma once
// The race's fixed step and gravity as the bike physics uses them.
#include "bike/physics/world.h"

constexpr double physics_step_length = 1.0 / 128;  // s
constexpr double physics_gravity = 32;             // ft/s^2, downward
