#pragma once
// One recorded point of a racing line: where the frame body was, its speed
// (negative when neither wheel touched the ground) and the rider's lean.
struct line_point {
    float x, y, z;  // feet
    float speed;    // feet per second
    float lean;     // radians
};
