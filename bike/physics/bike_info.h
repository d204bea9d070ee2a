#pragma once
// The built-in bike models: one constant record per model with the geometry
// and masses of the bike's bodies, the suspension ranges the set-up sliders
// span, gearing, engine torque tables, rider placement and the data paths
// of its models, shapes and textures. Nothing is read from files.
//
// Units: feet, slugs, radians, seconds; torques in lbf ft; spring rates in
// lbf/ft. Positions are bike coordinates in the rest pose (x along the
// axles, y up, +z rearwards) unless a field says otherwise.
#include <array>

using bike_vec3 = std::array<float, 3>;
using bike_range = std::array<float, 2>;  // value at set-up 0, at set-up 1

constexpr int bike_info_count = 18;
constexpr int bike_gear_count = 6;
constexpr int bike_torque_points = 50;       // 0, 500, ... 24500 RPM
constexpr float bike_torque_rpm_step = 500;
constexpr int bike_figure_floats = 9 * 3 + 5;  // nine joint points, five zeros

using bike_torque_curve = std::array<float, bike_torque_points>;
using bike_figure_table = std::array<float, bike_figure_floats>;

struct bike_info {
    const char* model_name;

    bike_vec3 front_axle;     // = front wheel body
    float front_rim_radius;   // tyre centre circle
    float front_tube_radius;  // tyre tube
    float front_rim_mass;
    float front_hub_radius;
    float front_hub_mass;
    bike_vec3 rear_axle;
    float rear_rim_radius;
    float rear_tube_radius;
    float rear_rim_mass;
    float rear_hub_radius;
    float rear_hub_mass;

    bike_vec3 frame_position;
    float frame_mass;  // without the rider
    bike_vec3 frame_box;  // sides of the box whose inertia the frame gets
    bike_vec3 fork_upper_position;  // the steering axis runs through it
    bike_vec3 swingarm_position;
    bike_vec3 pivot;  // swingarm pivot
    bike_vec3 fork_lower_position;  // upper minus lower is the fork axis
    float fork_leg_spacing;
    float fork_leg_factor;  // each leg's inertia cylinder is 2/3 of this long
    float fork_mass;  // each of the two fork bodies gets all of it
    bike_range fork_spring_range;
    bike_range fork_preload_range;  // ft
    bike_range fork_oil_range;      // air gap added to the travel, ft
    float fork_compression_base;    // damping at set-up 1
    float fork_rebound_base;
    float fork_travel;
    float swingarm_mass;  // each of the two side boxes
    bike_range shock_spring_range;
    bike_range shock_preload_range;
    float shock_compression_base;
    float shock_rebound_base;
    float swingarm_limit;    // hinge runs from -limit (compressed) to 0, rad
    float shock_rate_start;  // shock travel per swingarm travel, extended
    float shock_rate_end;    // the same fully compressed

    float primary_ratio;
    float front_sprocket;  // teeth
    float rear_sprocket;
    std::array<float, bike_gear_count> gear_ratios;  // <= 0: no such gear
    float engine_inertia;  // slug ft^2
    bike_torque_curve idle_torque;  // closed throttle
    bike_torque_curve full_torque;  // full throttle
    float shift_down_rpm;  // automatic shifting
    float shift_up_rpm;
    float max_rpm;  // top engine speed figure; nothing depends on it
    int two_stroke;

    bike_vec3 rider_slide_axis;  // frame coordinates, not unit length; old demos only
    bike_vec3 rider_position;
    bike_range rider_slide_range;  // slide for placement byte 0 and 255
    float rider_mass;

    // "@" data paths
    const char* frame_model;
    const char* frame_shape;
    const char* bike_texture;
    const char* fork_upper_model;
    const char* fork_upper_shape;
    const char* fork_lower_model;
    const char* fork_lower_shape;
    const char* swingarm_model;
    const char* swingarm_shape;
    const char* front_wheel_model;
    const char* front_wheel_shape;
    const char* rear_wheel_model;
    const char* rear_wheel_shape;
    const char* wheels_texture;
    const char* head_model;
    const char* head_texture;
    const char* body_model;
    const char* body_fp_model;  // first-person rider body
    const char* rider_shape;
    const char* body_texture;
    const char* side_plates_model;
    const char* front_plate_model;
    const char* rider_plate_model;

    // Offsets from the named body's centre in its own axes.
    bike_vec3 head_point;  // rider body
    bike_vec3 left_shoulder, right_shoulder;  // rider body
    bike_vec3 left_hip, right_hip;  // rider body
    bike_vec3 left_grip, right_grip;  // fork upper body
    bike_vec3 left_peg, right_peg;  // frame body
    float upper_arm_length, forearm_length, thigh_length, shin_length;

    const bike_figure_table* figure_points;
};

// The rider's reference joint points for the skinned body model, shared by
// every model.
extern const bike_figure_table bike_figure_points;

// The models in menu order, then a null pointer.
extern const std::array<const bike_info*, bike_info_count + 1> bike_info_list;

// The record named exactly (case matters), else null. Prints nothing.
const bike_info* bike_info_find(const char* model_name);

// The record for a new bike: the exact match, else the first model whose
// name holds "125" (when the request does) or "250f", else the first model;
// a fallback is told on the console. Never null.
const bike_info* bike_info_lookup(const char* model_name);

// Set-up values in workshop units; t is clamped to 0..1 first.
float bike_info_fork_spring_display(const bike_info& info, float t);      // kgf/mm per leg
float bike_info_fork_preload_display(const bike_info& info, float t);     // mm
float bike_info_fork_oil_level_display(const bike_info& info, float t);   // mm
float bike_info_shock_spring_display(const bike_info& info, float t);     // kgf/mm
float bike_info_shock_preload_display(const bike_info& info, float t);    // mm
float bike_info_front_sprocket(const bike_info& info);
float bike_info_rear_sprocket(const bike_info& info);
