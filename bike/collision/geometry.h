#pragma once
// Pure single-precision kernels of the bike's own collision detection: a
// wheel (torus) or a sphere against one triangle, the nearest point of a
// circle, a line meeting a plane. No state, no allocation.
//
// A triangle's normal n = (v1 - v0) x (v2 - v0) is not normalised and points
// to the side the bodies are pushed to (up, for terrain triangles). Every
// depth is how far the body must move along the returned normal to stop
// touching; only a depth above 0 is a contact.
#include <array>
#include <cfloat>
#include <cmath>

struct geom_vec {
    float x, y, z;
};

constexpr geom_vec operator+(geom_vec a, geom_vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr geom_vec operator-(geom_vec a, geom_vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr geom_vec operator-(geom_vec a) { return {-a.x, -a.y, -a.z}; }
constexpr geom_vec operator*(geom_vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr geom_vec operator*(float s, geom_vec a) { return a * s; }
constexpr float geom_dot(geom_vec a, geom_vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr geom_vec geom_cross(geom_vec a, geom_vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float geom_length(geom_vec a) { return std::sqrt(geom_dot(a, a)); }

using geom_triangle = std::array<geom_vec, 3>;

// What a kernel found: depth (above 0 = touching), the contact point on the
// body's surface and the direction the body is pushed.
struct geom_contact {
    float depth;
    geom_vec point;
    geom_vec normal;
};

// Point of the circle (centre, axis of any nonzero length, radius) nearest to
// the point; a point on the axis gets some point of the circle.
geom_vec geom_closest_on_circle(geom_vec centre, geom_vec axis, float radius, geom_vec point);

// Where the line meets the plane: 1 with the point, or 0 with the line point
// when the line runs parallel to the plane.
int geom_ray_plane(geom_vec line_point, geom_vec direction, geom_vec plane_point,
                   geom_vec plane_normal, geom_vec* out);

// Sphere against triangle; the normal is of unit length.
geom_contact geom_sphere_triangle_depth(geom_vec centre, float radius, const geom_triangle& tri);

// Wheel (rim circle of radius rim about centre, perpendicular to the axle;
// tyre tube of radius tube) against triangle. The normal is a direction,
// not always of unit length. Without a touch the depth is only known to be
// at most 0. A caller that keeps only touches deeper than `deepest` may
// say so: a triangle that plainly cannot beat it then skips the edge
// search and gets that depth's bound.
geom_contact geom_torus_triangle_depth(geom_vec centre, geom_vec axle, float rim, float tube,
                                       const geom_triangle& tri, float deepest = -FLT_MAX);

// Closest approach of the rim circle to the triangle's edges and corners:
// returns the distance; the contact's point and normal are the boundary
// point and the direction away from it (its depth is not set).
float geom_torus_triangle_solve(geom_vec centre, geom_vec axle, float rim, float tube,
                                const geom_triangle& tri, geom_vec reference_normal,
                                geom_contact* out);
