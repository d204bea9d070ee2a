#pragma once
// Contacts between sphere sets (bike parts, riders, statues) and between a
// sphere set and a wheel. A missing body is the static world. With the
// repeat flag (the bikes already met another bike in this step) a touching
// pair is pushed apart by forces instead of a contact joint.
#include "bike/physics/bike.h"
#include "track/objects/shape.h"

#include <span>

// Writes the world centres of the copy's spheres: rotation (row by row)
// times the master's centre plus the position.
void collide_place_shape(shape& copy, std::span<const float, 3> position,
                         std::span<const float, 9> rotation);

// What a touching pair of spheres acts with: the weaker spring, damper and
// friction of the two, a negative value counting as 0.
struct sphere_pair_spring {
    float kp, kd, mu;
};
sphere_pair_spring collide_pair_spring(const shape_sphere& a, const shape_sphere& b);

// Two world-placed spheres; record (optional) gets the touch seen from A.
int collide_sphere_sphere(const shape_sphere& a, dBodyID body_a, const shape_sphere& b,
                          dBodyID body_b, int repeat, wheel_contact* record);

int collide_shape_shape(shape& a, dBodyID body_a, std::span<const float, 3> position_a,
                        std::span<const float, 9> rotation_a, shape& b, dBodyID body_b,
                        std::span<const float, 3> position_b, std::span<const float, 9> rotation_b,
                        int repeat);

// The wheel as a tube around its rim; a wheel off the ground takes the
// deepest touch into its contact record.
int collide_shape_wheel(shape& copy, dBodyID body, std::span<const float, 3> position,
                        std::span<const float, 9> rotation, wheel& w, int repeat);
