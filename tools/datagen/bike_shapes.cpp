// The bikes' collision shapes, in the coordinates of the body each belongs
// to (bike point minus the body's rest position), from the default bike's
// geometry. The body parts stay above flat ground at rest, with the
// suspension bottomed out and at sag leaned 45 degrees; the rider's spheres
// keep clear of the frame's.
#include "datagen.h"
#include "models.h"

#include "bike/physics/bike_info.h"

#include <cmath>

namespace {

constexpr double part_friction = 0.6, part_spring = 20000, part_damper = 2000;
constexpr double wheel_friction = 1, wheel_spring = 25000, wheel_damper = 2500;
constexpr int wheel_spheres = 12;

struct point {
    double x, y, z;
};

using placed = std::vector<std::pair<point, double>>;  // bike coordinates, radius

// Spheres given in bike coordinates, stored relative to the body.
std::vector<shp_sphere> part(const bike_vec3& body, const placed& at)
{
    std::vector<shp_sphere> out;
    for (const auto& [p, r] : at)
        out.push_back({p.x - body[0], p.y - body[1], p.z - body[2], r, part_friction, part_spring, part_damper});
    return out;
}

// Each sphere off the middle gets its twin on the other side.
std::vector<shp_sphere> mirrored(std::vector<shp_sphere> s)
{
    size_t n = s.size();
    for (size_t i = 0; i < n; i++)
        if (s[i].x != 0) {
            shp_sphere m = s[i];
            m.x = -m.x;
            s.push_back(m);
        }
    return s;
}

std::vector<shp_sphere> frame_shape(const bike_info& b)
{
    return part(b.frame_position, {{{0, 2.95, 2.75}, 0.45},   // tank and shrouds
                                   {{0, 3.05, 3.6}, 0.38},    // seat front
                                   {{0, 3.05, 4.4}, 0.34},    // seat
                                   {{0, 3.05, 5.2}, 0.3},     // seat back
                                   {{0, 3.1, 5.95}, 0.28},    // rear fender
                                   {{0, 1.95, 3.35}, 0.5},    // engine
                                   {{0, 2.45, 4.25}, 0.42}}); // side panels, air box
}

std::vector<shp_sphere> fork_upper_shape(const bike_info& b)
{
    const bike_vec3& g = b.right_grip;
    const bike_vec3& u = b.fork_upper_position;
    point grip{u[0] + g[0] * 0.9, u[1] + g[1], u[2] + g[2]};
    return mirrored(part(u, {{{0, u[1] + 0.35, u[2] + 0.1}, 0.3},                  // clamps, plate
                             {{grip.x * 0.5, grip.y - 0.05, grip.z - 0.05}, 0.16}, // bar
                             {grip, 0.16}}));
}

// `count` spheres evenly along a line from a to b, both ends included.
void along(placed& out, point a, point b, double r, int count)
{
    for (int i = 0; i < count; i++) {
        double t = count == 1 ? 0 : double(i) / (count - 1);
        out.push_back({{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}, r});
    }
}

std::vector<shp_sphere> fork_lower_shape(const bike_info& b)
{
    double x = b.fork_leg_spacing / 2;
    const bike_vec3 &l = b.fork_lower_position, &a = b.front_axle;
    placed at;
    along(at, {x, l[1], l[2]}, {x, a[1] + 0.1, a[2] + 0.05}, 0.13, 4);
    return mirrored(part(l, at));
}

std::vector<shp_sphere> swingarm_shape(const bike_info& b)
{
    const bike_vec3 &p = b.pivot, &a = b.rear_axle;
    placed at;
    along(at, {0.32, p[1], p[2] + 0.2}, {0.32, a[1] + 0.05, a[2] - 0.15}, 0.14, 5);
    return mirrored(part(b.swingarm_position, at));
}

std::vector<shp_sphere> rider_shape(const bike_info& b)
{
    const bike_vec3& h = b.head_point;
    std::vector<shp_sphere> s = {{h[0], h[1] + 0.1, h[2], 0.45, part_friction, part_spring, part_damper},
                                 {0, 0.05, -0.35, 0.5, part_friction, part_spring, part_damper},
                                 {0, -0.3, 0.3, 0.42, part_friction, part_spring, part_damper}};
    return s;
}

std::vector<shp_sphere> wheel_shape(float rim_radius, float tube_radius)
{
    std::vector<shp_sphere> s;
    for (int i = 0; i < wheel_spheres; i++) {
        double a = 2 * M_PI * i / wheel_spheres;
        s.push_back({0, rim_radius * std::cos(a), rim_radius * std::sin(a), tube_radius, wheel_friction,
                     wheel_spring, wheel_damper});
    }
    return s;
}

dg_file shape_file(const char* name, const std::vector<shp_sphere>& s)
{
    std::string t = shp_text(s);
    return {std::string(name + 1), std::vector<uint8_t>(t.begin(), t.end())};  // past the "@"
}

}  // namespace

std::vector<dg_file> bike_shapes()
{
    const bike_info& b = *bike_info_list[0];
    return {shape_file(b.frame_shape, frame_shape(b)),
            shape_file(b.fork_upper_shape, fork_upper_shape(b)),
            shape_file(b.fork_lower_shape, fork_lower_shape(b)),
            shape_file(b.swingarm_shape, swingarm_shape(b)),
            shape_file(b.rider_shape, rider_shape(b)),
            shape_file(b.front_wheel_shape, wheel_shape(b.front_rim_radius, b.front_tube_radius)),
            shape_file(b.rear_wheel_shape, wheel_shape(b.rear_rim_radius, b.rear_tube_radius))};
}
