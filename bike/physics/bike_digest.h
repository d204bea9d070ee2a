#pragma once
// A digest of a bike's physical state, for checking that a race repeats
// bit for bit.
#include "bike/physics/bike.h"
#include "foundation/files/rmd160.h"

// Feeds every body's position, quaternion, linear and angular velocity, in
// body order, as the bytes of their doubles.
void bike_digest_bodies(rmd160_state* s, const bike* b);
