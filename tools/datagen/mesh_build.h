// Building ".qb" meshes out of oriented boxes and quads whose faces show
// one rectangle of a texture atlas.
#pragma once

#include "models.h"

#include <cmath>
#include <functional>

struct v3 {
    double x, y, z;
};
inline v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline v3 operator*(double k, v3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline v3 unit(v3 a) { return (1 / std::sqrt(dot(a, a))) * a; }

// A rectangle of the texture, v up as stored in the file.
struct uv_rect {
    double u0, v0, u1, v1;
};

// A box with its centre, three unit axes and half sizes along them; each
// face shows the whole rectangle, wound counter-clockwise from outside.
void mesh_block(qb_mesh& m, v3 centre, v3 ax, v3 ay, v3 az, v3 half, uv_rect uv);
// The axis-aligned box [x0, x1] x [y0, y1] x [z0, z1].
void mesh_box(qb_mesh& m, double x0, double x1, double y0, double y1, double z0, double z1, uv_rect uv);
// A square bar from a to b; `side` picks the direction of its width.
void mesh_beam(qb_mesh& m, v3 a, v3 b, double half_width, v3 side, uv_rect uv);
// One quad p0 p1 p2 p3 (counter-clockwise seen from its front), p0 at
// (u0, v0), p1 at (u1, v0), p2 at (u1, v1).
void mesh_quad(qb_mesh& m, v3 p0, v3 p1, v3 p2, v3 p3, uv_rect uv);
// Moves every vertex by -origin (bike point to body point).
void mesh_shift(qb_mesh& m, v3 origin);
// Weights for every vertex from its position, `bones` per vertex.
void mesh_weigh(qb_mesh& m, int bones, const std::function<void(v3, double*)>& weigh);
