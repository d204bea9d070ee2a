#pragma once
// A body's place in single precision, as the shape collisions take it:
// position, and the rotation as a row-major 3 x 3 matrix.
#include <ode/ode.h>

#include <array>
#include <cstddef>

struct body_pose {
    std::array<float, 3> position;
    std::array<float, 9> rotation;
};

inline body_pose body_pose_of(dBodyID body)
{
    body_pose p;
    const dReal* q = dBodyGetPosition(body);
    const dReal* r = dBodyGetRotation(body);
    for (int k = 0; k < 3; ++k)
        p.position[size_t(k)] = float(q[k]);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.rotation[size_t(row * 3 + col)] = float(r[row * 4 + col]);
    return p;
}
