/*
 * Hashes body state as raw memory, so even 0 against -0 changes the input; counts of 3 leave out
 * ODE's fourth, padding element.
 */
#include "bike/physics/bike_digest.h"

namespace {

void feed(rmd160_state* s, const dReal* v, int n)
{
    rmd160_update(s, reinterpret_cast<const uint8_t*>(v), int(sizeof(dReal)) * n);
}

}  // namespace

void bike_digest_bodies(rmd160_state* s, const bike* b)
{
    for (dBodyID body : b->bodies) {
        feed(s, dBodyGetPosition(body), 3);
        feed(s, dBodyGetQuaternion(body), 4);
        feed(s, dBodyGetLinearVel(body), 3);
        feed(s, dBodyGetAngularVel(body), 3);
    }
}
