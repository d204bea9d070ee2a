#pragma once
// The contact records handed to the physics library: one spring-damper
// rule for every contact, and the surfaces of a tyre and of a body part on
// the ground. Pure functions of their inputs.
#include "bike/collision/geometry.h"
#include "bike/physics/physics_world.h"

#include <ode/ode.h>

constexpr float contact_step = float(physics_step_length);

// Ground and shape contacts: Approx1 friction in both directions, soft.
constexpr int contact_mode =
    dContactApprox1_1 | dContactApprox1_2 | dContactSoftERP | dContactSoftCFM;
static_assert(contact_mode == 0x3018);

// How far a tyre is squeezed: depth over tube radius, at most 1.
inline float contact_compression(float depth, float tube)
{
    return depth / tube < 1 ? depth / tube : 1;
}

// A spring kp and damper kd along the normal for one step.
void contact_set_spring(dSurfaceParameters& surface, float kp, float kd);

// A tyre on the ground: the spring stiffens with the compression depth /
// tube, friction mu in both directions, the first one across the sliding
// velocity (or along the rolling direction when the tyre barely slides).
dContact contact_wheel_ground(const geom_contact& c, float tube, geom_vec slide,
                              geom_vec axle_world, float mu);

// A body part's sphere on the ground: a fixed spring, the sphere's friction
// (a negative one, from a track's shape file, counts as 0).
dContact contact_shape_ground(const geom_contact& c, float mu);
