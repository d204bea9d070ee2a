#pragma once
// The thrown rider's feet, moved as free points during a crash.
#include "bike/physics/bike.h"

// Puts the loose feet at the rider pose's foot targets, moving with the
// rider body there.
void bike_place_loose_feet(bike* b);

// One step: lets dab_blend fall, and while crashed moves both feet under
// gravity, keeps them above the ground, within leg's reach of the hips and
// at least one foot below the hips along the rider's own down direction.
void bike_step_loose_points(bike* b);

// Keeps point p within length r of anchor a; the velocity along the rope
// becomes that of the rider body's point at a.
void bike_loose_point_rope(const bike* b, const bike_vec3& a, float r, bike_loose_point& p);
// Keeps point p on the positive side of the plane through q with unit
// normal n; the velocity along n becomes the rider body's there.
void bike_loose_point_plane(const bike* b, const bike_vec3& q, const bike_vec3& n,
                            bike_loose_point& p);
