#pragma once
// One rider slot's motorcycle and rider: seven bodies and six joints in the
// physics world, a copy of the model's record, the controls, drivetrain,
// set-up and handling values, the race timing record, the robot's fields,
// the models, shapes and textures, and the crash state.
//
// Bodies and joints keep fixed orders that the packed state, the collision
// code and the drawing rely on. World units: feet, slugs, seconds; the
// bike's own axes have x along the axles, y up and +z rearwards.
#include "bike/physics/bike_info.h"
#include "bike/robots/line_point.h"
#include "foundation/core/growable_array.h"

#include <ode/ode.h>

#include <array>
#include <cstdint>

struct model;
struct shape;

enum bike_body_index : int {
    bike_body_frame,
    bike_body_front_wheel,
    bike_body_rear_wheel,
    bike_body_fork_upper,
    bike_body_fork_lower,
    bike_body_swingarm,
    bike_body_rider,
    bike_body_count
};

enum bike_joint_index : int {
    bike_joint_front_axle,      // hinge: fork lower, front wheel
    bike_joint_rear_axle,       // hinge: swingarm, rear wheel
    bike_joint_steering,        // hinge: fork upper, frame
    bike_joint_fork_slide,      // slider: fork upper, fork lower
    bike_joint_swingarm_pivot,  // hinge: swingarm, frame
    bike_joint_rider,           // hinge-2: rider, frame
    bike_joint_count
};

// Option bits of `option_bits`.
enum bike_option : uint8_t {
    bike_option_wheelie_cut = 1 << 1,
    bike_option_stoppie_guard = 1 << 2,
    bike_option_front_antilock = 1 << 3,
    bike_option_rear_antilock = 1 << 4,
    bike_option_auto_shift = 1 << 5,
    bike_option_dab_when_stopped = 1 << 6,
    bike_option_arcade = 1 << 7,
};

// Steps in a crash from the moment the rider is thrown.
constexpr int bike_crash_steps = 512;
// Characters of a rider number, without the terminating zero.
constexpr int bike_number_length = 7;

// The ground contact of one tyre, filled every step by the terrain contacts.
// The tyre touches the ground while depth > 0.
struct wheel_contact {
    bike_vec3 point;
    bike_vec3 point_velocity;
    bike_vec3 normal;
    float depth;
    dJointFeedback feedback;
};

struct wheel {
    dBodyID body;
    bike_vec3 axle;  // body coordinates, (1, 0, 0)
    float rim_radius;
    float tube_radius;
    wheel_contact contact;
};

// A foot of a thrown rider, moved as a free point.
struct bike_loose_point {
    bike_vec3 position;
    bike_vec3 velocity;
};

// The collision drivers' radius about the frame holding every part, kept
// for the race clock and the frame's and rider's places it was worked out
// for (race clock -1: none yet).
struct bike_reach_memo {
    int race_clock = -1;
    std::array<double, 6> places;  // frame, rider
    double reach;
};

struct bike {
    bike_info info;  // the bike's own copy of its model's record
    std::array<dBodyID, bike_body_count> bodies;
    std::array<dJointID, bike_joint_count> joints;
    std::array<dJointFeedback, bike_joint_count> joint_feedback;
    wheel front_wheel;
    wheel rear_wheel;

    // Controls.
    float throttle, clutch, front_brake, rear_brake;  // 0..1, clutch 1 = engaged
    float steer;      // -1..1
    float dab;        // sit / foot down, 0..1
    float dab_blend;  // 0..1 toward the foot-down pose
    float back_up;    // 0..1
    float lean;       // -1..1, negative forward
    int gear;         // 0..5, 0 = first
    int last_shift;   // -1, 0, +1

    // Drivetrain.
    float clutch_angle;  // rad
    float engine_speed;  // rad/s
    float engine_inertia;
    float final_drive;  // rear sprocket teeth over front

    // Set-up in physical units.
    float fork_compression, fork_rebound, fork_spring, fork_preload, fork_oil_level;
    float shock_compression, shock_rebound, shock_spring, shock_preload;
    float rider_vertical_spring, rider_vertical_damping, rider_forward_spring,
        rider_forward_damping;

    // Timing record.
    int gates_passed;
    growable_array<int> gate_ticks;  // race clock per passed gate, -1 = no stamp

    // Line learning and the robot controller.
    std::array<growable_array<line_point>, 2> recorded_paths;  // by stretch parity
    int crash_bits;  // one bit per stretch parity
    growable_array<line_point> robot_path;
    int robot_stretch, robot_path_index, robot_last_advance_tick, robot_stuck_countdown;
    int personality;  // 0 for a human
    float robot_start_timer, robot_previous_throttle;
    int robot_last_grip_limit_tick;
    std::array<int, 4> line_ring;  // stretch k at k mod 4

    float total_mass;

    // Handling values.
    float roll_damping, leveling, roll_limit_factor, roll_limit_angle;
    float steering_damping, steering_strength, max_steering_force, direct_steering;
    float slow_damping_speed, slow_damping_factor;
    float landing_damping_falloff, landing_damping_factor;
    float auto_clutch_rpm, front_brake_torque, rear_brake_torque, max_dab_speed;

    // Drawing and collision assets; shapes are private copies.
    model* frame_model;
    shape* frame_shape;
    unsigned bike_texture, bike_normal_map, bike_specular_map;
    model* fork_upper_model;
    shape* fork_upper_shape;
    model* fork_lower_model;
    shape* fork_lower_shape;
    model* swingarm_model;
    shape* swingarm_shape;
    model* front_wheel_model;
    shape* front_wheel_shape;
    model* rear_wheel_model;
    shape* rear_wheel_shape;
    unsigned wheels_texture, wheels_normal_map, wheels_specular_map;
    model* head_model;
    model* body_model;
    model* body_fp_model;
    shape* rider_shape;
    unsigned head_texture, head_normal_map, head_specular_map;
    unsigned body_texture, body_normal_map, body_specular_map;
    model* side_plates_model;
    model* front_plate_model;
    model* rider_plate_model;
    unsigned plate_texture;
    std::array<char, bike_number_length + 1> number;

    int slot;
    int last_bike_contact;  // race clock, -1 = none
    int mishap;             // 0 none, 1 seen, 2 booked
    float landing_factor;   // 1 or more
    int crash_countdown;    // steps left in a crash, 0 while riding
    std::array<bike_loose_point, 2> loose_feet;  // left, right
    std::array<bike_vec3, 4> rider_velocity_ring;  // by race clock mod 4
    int finished;
    std::array<bike_vec3, bike_body_count> previous_positions;
    uint8_t option_bits;
    bike_reach_memo reach_memo;
};

// A new bike of the named model (an unknown name falls back by the model
// table's rule) for rider slot `slot`, with rider number `number` (at most 7
// characters kept; null is ""). Each texture path may be null for the
// model's default; a skin path that is not a safe "@" data name counts as
// none. Missing models and shapes are warned about and left null. Only a
// failed allocation stops the program, so the result is never null.
bike* bike_create(const char* model_name, int slot, const char* number, const char* body_texture,
                  const char* head_texture, const char* bike_texture, const char* wheels_texture);
// Takes the bike's bodies and joints out of the world and frees it; null
// is ignored. Cached models and textures stay.
void bike_destroy(bike* b);

// The rest pose: every body at its model position, upright, still, the
// rider seated and attached; race timing, robot state, controls, engine and
// crash state cleared. Set-up, handling and options stay.
void bike_reset_pose(bike* b);
// Adds the offset to every body's position.
void bike_translate(bike* b, double dx, double dy, double dz);
// Sets every body's orientation to R (about the axis by the angle) and its
// position to R times its position: for a bike in its rest pose.
void bike_rotate(bike* b, double x, double y, double z, double angle);
void bike_disable_bodies(bike* b);
void bike_enable_bodies(bike* b);
// Moves a remote rider n steps (1..64) ahead of its last received state,
// lifting it out of the ground when needed. Velocities stay.
void bike_extrapolate(bike* b, int n);

// A body's place in the rest pose, bike coordinates.
const bike_vec3& bike_rest_position(const bike_info& info, int body);
// Every body at its rest position, upright and still; nothing else changes.
void bike_place_at_rest(bike* b);

// Seats the rider at the seat point with the frame's orientation and
// attaches the rider joint, its anchor and axes at their rest places in
// frame coordinates.
void bike_seat_rider(bike* b);
