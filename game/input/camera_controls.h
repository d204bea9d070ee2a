#pragma once
// The bike controls steer the cameras while the viewed rider is not the
// local player: the chase camera orbits its rider, the free camera flies.
#include "game/input/bindings.h"

#include <ode/ode.h>

struct terrain;

struct chase_orbit_state {
    float angle = 0;     // radians, -pi..pi
    float distance = 10; // feet, at least 0.25
    float height = 5;    // feet
};
struct free_camera_state {
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0; // radians; pitch within +-81 degrees
    float yaw_rate = 0, pitch_rate = 0;
    float speed = 0; // feet per second, -100..100
};
extern chase_orbit_state chase_orbit;
extern free_camera_state free_camera;

constexpr float free_camera_pitch_limit = 1.4137167f; // 81 degrees

void chase_orbit_step(const control_values& c);
// `tracked` is the frame body of the viewed bike, or null; with the
// sit/dab control held the camera turns to follow it. The camera stays 2 ft
// above `ground` when there is one.
void free_camera_step(const control_values& c, dBodyID tracked, int is_paused,
                      const terrain* ground);
