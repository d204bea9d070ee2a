// The course of the sample track: a closed centre line through hand-placed
// waypoints (centripetal Catmull-Rom, resampled every foot), the width along
// it, and the jumps, whoops and berms that shape the ground. Terrain, tile
// map, objects and map picture all read the course from here.
#pragma once

#include <vector>

constexpr int course_level = 8;         // 2^8 x 2^8 tiles
constexpr double course_spacing = 2.0;  // feet between grid points
constexpr int course_grid = 2 * (1 << course_level) + 1;
constexpr double course_field = 2 * course_spacing * (1 << course_level);

struct course_sample {
    double x, z;   // centre line, feet
    double tx, tz; // unit tangent in the riding direction
    double curvature; // signed: positive turns left (toward -x of the tangent's right)
};

enum class feature_kind { tabletop, double_jump, step_up, kicker, whoops };

struct course_feature {
    feature_kind kind;
    double s;      // start, feet along the course
    double length; // feet
};

struct course {
    std::vector<course_sample> samples; // one per foot, closed
    std::vector<double> waypoint_s;     // distance of each waypoint along the course
    std::vector<course_feature> features;
    double length;
    double start_s;                     // the start-gate row
};

const course& course_get();

// Nearest centre-line point: distance along the course, signed lateral
// offset (positive to the rider's left) and distance.
struct course_hit {
    double s, lateral, dist;
    bool near; // false beyond the search radius
};
course_hit course_nearest(const course& c, double x, double z);

double course_half_width(const course& c, double s);
// Height of the course surface above its base at (s, lateral): jumps,
// whoops and banked turns.
double course_relief(const course& c, double s, double lateral);
const course_sample& course_at(const course& c, double s);

// Checkpoints in gate order: evenly around the lap, the last one the lap
// line on the start straight ahead of the start gates.
std::vector<double> course_gate_s(const course& c);
double course_lap_line(const course& c);
