#pragma once
// The bike controls steer the cameras while the viewed rider is not the
// local player: the chase camera orbits its rider, the free camera flies.
#include "game/input/bindings.h"

#include "game/render/cameras.h"

#include <ode/ode.h>

struct terrain;

// The orbit and the free camera are the cameras' own records.


constexpr float free_camera_pitch_limit = 1.4137167f; // 81 degrees

void chase_orbit_step(const control_values& c);
// `tracked` is the frame body of the viewed bike, or null; with the
// sit/dab control held the camera turns to follow it. The camera stays 2 ft
// above `ground` when there is one.
void free_camera_step(const control_values& c, dBodyID tracked, int is_paused,
                      const terrain* ground);
