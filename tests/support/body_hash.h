#pragma once
// A bike's bodies (position, orientation, velocities) hashed byte by byte,
// for comparing two runs step by step.
#include "bike/physics/bike.h"

#include <ode/ode.h>

#include <cstddef>
#include <cstdint>

constexpr uint64_t body_hash_start = 1469598103934665603ull;

// Folds every body of `b` into `h` (FNV-1a), so several bikes chain.
inline uint64_t body_hash_add(uint64_t h, const bike* b)
{
    auto mix = [&h](const dReal* v, int n) {
        const auto* p = reinterpret_cast<const unsigned char*>(v);
        for (size_t i = 0; i < size_t(n) * sizeof(dReal); i++)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    for (dBodyID body : b->bodies) {
        mix(dBodyGetPosition(body), 3);
        mix(dBodyGetQuaternion(body), 4);
        mix(dBodyGetLinearVel(body), 3);
        mix(dBodyGetAngularVel(body), 3);
    }
    return h;
}

inline uint64_t body_hash(const bike* b)
{
    return body_hash_add(body_hash_start, b);
}
