#pragma once
// Contacts of wheels and body parts with the ground. The physics library is
// given no geometry: these find the touch and hand it over as a contact
// joint in contact_group, which the race step empties after every step.
#include "bike/collision/geometry.h"
#include "bike/physics/bike.h"
#include "track/objects/shape.h"
#include "track/terrain/terrain.h"

#include <span>

// Deepest touch of the wheel's tyre on the terrain triangles under it:
// 1 with a unit normal, or 0.
int collide_wheel_terrain(const terrain& t, const wheel& w, geom_contact* out);

// The same for a sphere.
int collide_sphere_terrain(const terrain& t, geom_vec centre, float radius, geom_contact* out);

// Detection plus the contact joint, the wheel's contact record (depth 0
// when off the ground) and the rolling resistance; the friction factor
// scales the ground's grip.
int contact_wheel_terrain(const terrain& t, wheel& w, float friction_factor);

// Places the copy's spheres at the body's pose (rotation row by row) and
// makes a contact joint for every sphere that touches; with no body the
// touch is only reported.
int shape_collide_terrain(shape& copy, dBodyID body, std::span<const float, 3> position,
                          std::span<const float, 9> rotation, const terrain& t);
