// The bike model table. Every model shares the default record's geometry,
// suspension ranges, rider fields and generic shapes; each make has its own
// frame, fork, swingarm and plate models and texture, and each model its own
// gearing and full-throttle torque curve.
#include "bike/physics/bike_info.h"

namespace {

// Torque curves, 500 RPM apart from 0 to 24500 RPM. The full-throttle curves
// share one shape: a flat 5 at low speed, a rise to the peak, a fall to 0 a
// little above the model's top engine speed figure, then engine braking that
// grows by about 1 every 1000 RPM to -11.

constexpr bike_torque_curve four_stroke_idle_torque = {
    2, 1, 0, 0, -1, -1, -2, -2, -3, -3,
    -4, -4, -5, -5, -6, -6, -7, -7, -8, -8,
    -9, -9, -10, -10, -11, -11, -12, -12, -13, -13,
    -14, -14, -15, -15, -16, -16, -17, -17, -18, -18,
    -19, -19, -20, -20, -21, -21, -22, -22, -23, -23
};

// Joins the four-stroke curve at 11000 RPM.
constexpr bike_torque_curve two_stroke_idle_torque = {
    2, 1, 0, 0, -1, -1.2f, -1.4f, -1.6f, -1.8f, -2,
    -2.25f, -2.5f, -2.75f, -3, -3.33f, -3.67f, -4, -5, -6, -7,
    -8, -9, -10, -10, -11, -11, -12, -12, -13, -13,
    -14, -14, -15, -15, -16, -16, -17, -17, -18, -18,
    -19, -19, -20, -20, -21, -21, -22, -22, -23, -23
};

// Peak 20.39 at 8500; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve crf250_2009_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.8, 15.3, 16.3, 17.76, 19.1, 19.9, 20.27, 20.39, 20.23, 19.99,
    19.21, 18.69, 18.23, 17.21, 16.61, 15.92, 15.21, 13.97, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.1 at 9500; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve crf250_2008_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    12.99, 13.98, 14.91, 15.77, 16.57, 17.29, 17.92, 18.46, 18.87, 19.1,
    18.7, 18.12, 17.45, 16.7, 15.89, 15.03, 14.12, 13.18, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 18.8 at 9000; 5 up to 5000; 0 at 13500.
constexpr bike_torque_curve crf250_2007_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 13.16, 14.32, 15.4, 16.36, 17.22, 17.94, 18.5, 18.8, 18.42,
    17.87, 17.22, 16.51, 15.74, 14.92, 14.06, 13.16, 0, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 20.1 at 9000; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve kx250f_2009_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.47, 14.67, 15.79, 16.82, 17.75, 18.58, 19.27, 19.81, 20.1, 19.73,
    19.19, 18.56, 17.86, 17.1, 16.3, 15.46, 14.58, 13.67, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.6 at 9000; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve kx250f_2008_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.33, 14.47, 15.53, 16.5, 17.38, 18.16, 18.82, 19.32, 19.6, 19.26,
    18.77, 18.19, 17.55, 16.86, 16.13, 15.36, 14.55, 13.72, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.0 at 9500; 5 up to 5000; 0 at 13500.
constexpr bike_torque_curve kx250f_2007_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 13.3, 14.33, 15.3, 16.18, 16.98, 17.69, 18.29, 18.75, 19,
    18.58, 17.96, 17.23, 16.43, 15.56, 14.65, 13.68, 0, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.8 at 8500; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve rmz250_2009_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.66, 14.93, 16.09, 17.15, 18.08, 18.86, 19.47, 19.8, 19.47, 18.99,
    18.43, 17.81, 17.15, 16.44, 15.69, 14.91, 14.1, 13.27, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.4 at 8500; 5 up to 5000; 0 at 13500.
constexpr bike_torque_curve rmz250_2008_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 13.77, 15.12, 16.34, 17.41, 18.32, 19.02, 19.4, 19.05, 18.55,
    17.96, 17.3, 16.6, 15.85, 15.06, 14.24, 13.39, 0, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 18.6 at 9000; 5 up to 5000; 0 at 13500.
constexpr bike_torque_curve rmz250_2007_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 13.02, 14.17, 15.23, 16.19, 17.03, 17.75, 18.3, 18.6, 18.24,
    17.71, 17.09, 16.41, 15.67, 14.89, 14.07, 13.21, 0, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 20.2 at 8000; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve yz250f_2009_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.74, 15.28, 16.68, 17.91, 18.96, 19.76, 20.2, 19.9, 19.45, 18.93,
    18.36, 17.74, 17.08, 16.38, 15.66, 14.91, 14.13, 13.33, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 19.3 at 8500; 5 up to 4500; 0 at 14000.
constexpr bike_torque_curve yz250f_2008_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13.32, 14.55, 15.69, 16.72, 17.62, 18.39, 18.98, 19.3, 18.99, 18.54,
    18.01, 17.42, 16.79, 16.12, 15.42, 14.68, 13.91, 13.12, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 18.4 at 9000; 5 up to 5000; 0 at 13500.
constexpr bike_torque_curve yz250f_2007_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 13.06, 14.17, 15.18, 16.1, 16.9, 17.59, 18.11, 18.4, 18.03,
    17.49, 16.86, 16.16, 15.4, 14.6, 13.76, 12.88, 0, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 15.96642 at 10000; 5 up to 4000; 0 at 13000.
constexpr bike_torque_curve cr125_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 7.66,
    8.77, 9.82, 10.82, 11.75, 12.62, 13.42, 14.15, 14.78, 15.32, 15.74,
    15.96642, 15.18, 14.03, 12.68, 11.19, 9.58, 0, -1, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 16.6 at 10000; 5 up to 4500; 0 at 13000.
constexpr bike_torque_curve kx125_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    8.3, 9.51, 10.66, 11.74, 12.74, 13.67, 14.5, 15.24, 15.86, 16.34,
    16.6, 15.74, 14.48, 13.01, 11.38, 9.63, 0, -1, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 16.2 at 10500; 5 up to 4000; 0 at 14000.
constexpr bike_torque_curve rm125_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 7.61,
    8.66, 9.67, 10.62, 11.53, 12.37, 13.16, 13.89, 14.55, 15.13, 15.62,
    15.99, 16.2, 15.49, 14.45, 13.24, 11.9, 10.45, 8.91, 0, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 16.9 at 9500; 5 up to 3500; 0 at 13000.
constexpr bike_torque_curve yz125_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 7.77, 8.99,
    10.15, 11.24, 12.27, 13.22, 14.1, 14.9, 15.6, 16.19, 16.65, 16.9,
    16.24, 15.28, 14.15, 12.91, 11.57, 10.14, 0, -1, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// Peak 17.407 at 10500; 5 up to 4500; 0 at 13000.
constexpr bike_torque_curve sx125_torque = {
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    8.7, 9.86, 10.97, 12.01, 12.99, 13.9, 14.74, 15.5, 16.17, 16.73,
    17.17, 17.407, 16.32, 14.72, 12.86, 10.79, 0, -1, -1, -1,
    -2, -2, -3, -3, -4, -4, -5, -5, -6, -6,
    -7, -7, -8, -8, -9, -9, -10, -10, -11, -11
};

// The record the other models are copied from, so a change here reaches them all except where
// four_stroke or two_stroke write the field. Initialisers must follow the order of bike_info's
// members. Tyre radius is rim plus tube, 1.1667 in front and 1.0833 at the rear, against axle
// heights of 1.09 and 1.04, so the rest pose puts the tyres 0.077 and 0.043 ft below y = 0.
constexpr bike_info crf250_2009 = {
    .model_name = "crf250(2009)",
    .front_axle = {0, 1.09f, 1.11f},
    .front_rim_radius = 0.8333333f,
    .front_tube_radius = 0.3333333f,
    .front_rim_mass = 0.40625f,
    .front_hub_radius = 0.5f,
    .front_hub_mass = 0.15625f,
    .rear_axle = {0, 1.04f, 6},
    .rear_rim_radius = 0.75f,
    .rear_tube_radius = 0.3333333f,
    .rear_rim_mass = 0.46875f,
    .rear_hub_radius = 0.5f,
    .rear_hub_mass = 0.3125f,
    .frame_position = {0, 1.98f, 3.6f},
    .frame_mass = 4.24f,
    .frame_box = {0.8333333f, 1.666667f, 1.666667f},
    .fork_upper_position = {0, 2.9f, 2.16f},
    .swingarm_position = {0, 1.34f, 4.99f},
    .pivot = {0, 1.58f, 4.17f},
    .fork_lower_position = {0, 1.77f, 1.59f},
    .fork_leg_spacing = 0.8333333f,
    .fork_leg_factor = 3,
    .fork_mass = 0.703125f,
    .fork_spring_range = {510.6964f, 698.8477f},
    .fork_preload_range = {0, 0.08333334f},
    .fork_oil_range = {0.4166667f, 0.25f},
    .fork_compression_base = 60,
    .fork_rebound_base = 30,
    .fork_travel = 1,
    .swingarm_mass = 0.504375f,
    .shock_spring_range = {2217.498f, 4031.814f},
    .shock_preload_range = {0, 0.0275f},
    .shock_compression_base = 800,
    .shock_rebound_base = 600,
    .swingarm_limit = 0.55f,
    .shock_rate_start = 0.6153846f,
    .shock_rate_end = 0.6153846f,
    .primary_ratio = 3.166667f,
    .front_sprocket = 13,
    .rear_sprocket = 51,
    .gear_ratios = {2.142857f, 1.75f, 1.45f, 1.227273f, 1.041667f, -1},
    .engine_inertia = 1 / 204.8f,
    .idle_torque = four_stroke_idle_torque,
    .full_torque = crf250_2009_torque,
    .shift_down_rpm = 8000,
    .shift_up_rpm = 12500,
    .max_rpm = 13250,
    .two_stroke = 0,
    .rider_slide_axis = {0, 0.08333334f, 0.08333334f},
    .rider_position = {0, 4.5f, 4.12f},
    .rider_slide_range = {-0.6666667f, 0.5f},
    .rider_mass = 4.6875f,
    .frame_model = "@crf250_frame.qb",
    .frame_shape = "@generic_frame.shp",
    .bike_texture = "@crf250.png",
    .fork_upper_model = "@crf250_fork_upper.qb",
    .fork_upper_shape = "@generic_fork_upper.shp",
    .fork_lower_model = "@crf250_fork_lower.qb",
    .fork_lower_shape = "@generic_fork_lower.shp",
    .swingarm_model = "@crf250_swingarm.qb",
    .swingarm_shape = "@generic_swingarm.shp",
    .front_wheel_model = "@front_wheel.qb",
    .front_wheel_shape = "@front_wheel.shp",
    .rear_wheel_model = "@rear_wheel.qb",
    .rear_wheel_shape = "@rear_wheel.shp",
    .wheels_texture = "@wheels.png",
    .head_model = "@rider_head.qb",
    .head_texture = "@rider_head.png",
    .body_model = "@rider_body.qb",
    .body_fp_model = "@rider_body_fp.qb",
    .rider_shape = "@generic_rider.shp",
    .body_texture = "@rider_body.png",
    .side_plates_model = "@crf250_side_plates.qb",
    .front_plate_model = "@crf250_front_plate.qb",
    .rider_plate_model = "@rider_plate.qb",
    .head_point = {0, 0.808383f, -0.9433694f},
    .left_shoulder = {-0.556f, 0.5803751f, -0.6545141f},
    .right_shoulder = {0.556f, 0.5803751f, -0.6545141f},
    .left_hip = {-0.269f, -0.5708867f, 0.6706067f},
    .right_hip = {0.269f, -0.5708867f, 0.6706067f},
    .left_grip = {-1.097f, 1.145f, 0.753f},
    .right_grip = {1.097f, 1.145f, 0.753f},
    .left_peg = {-0.6f, -0.557f, 0.584f},
    .right_peg = {0.6f, -0.557f, 0.584f},
    .upper_arm_length = 0.9f,
    .forearm_length = 1.15f,
    .thigh_length = 1.328f,
    .shin_length = 1.701f,
    .figure_points = &bike_figure_points,
};

// What one make has of its own: the bike's models and its texture.
struct make_assets {
    // MAKE_ASSETS fills the members by position, and as they share one type a swapped pair would
    // still compile; keep both orders the same.
    const char* frame_model;
    const char* bike_texture;
    const char* fork_upper_model;
    const char* fork_lower_model;
    const char* swingarm_model;
    const char* side_plates_model;
    const char* front_plate_model;
};

// Adjacent string literals are joined at compile time, so both arguments must be literals. prefix
// names the six models and texture only the paint: "yz250f" with "yz250f_se" gives
// "@yz250f_frame.qb" and "@yz250f_se.png".
#define MAKE_ASSETS(prefix, texture)                                                   \
    make_assets{"@" prefix "_frame.qb", "@" texture ".png", "@" prefix "_fork_upper.qb", \
                "@" prefix "_fork_lower.qb", "@" prefix "_swingarm.qb",                  \
                "@" prefix "_side_plates.qb", "@" prefix "_front_plate.qb"}

struct gearing {
    float primary_ratio;
    // Tooth counts, not a ratio; a chain reduces by rear over front, 51 / 13 = 3.923 for the
    // crf250.
    float front_sprocket, rear_sprocket;
    // Lowest gear first. A gear the box lacks is -1; an entry left out would become 0, which also
    // counts as missing.
    std::array<float, bike_gear_count> gear_ratios;
};

// Repeats the numbers in crf250_2009, which does not read them from here, so a change belongs in
// both places. An upshift stays inside the shift band: from 12500 RPM the widest step, 2.142857 /
// 1.75 = 1.224, leaves about 10208, well over the 8000 that would shift back down.
constexpr gearing crf250_gearing = {3.166667f, 13, 51, {2.142857f, 1.75f, 1.45f, 1.227273f, 1.041667f, -1}};
constexpr gearing kx250f_gearing = {3.35f, 13, 48, {2.142857f, 1.785714f, 1.444444f, 1.2f, 1.052632f, -1}};
// Before the gearbox 3.210526 x 48 / 13 = 11.85 is the lowest of the four, and larger gear ratios
// make up for it: fifth comes to 12.93 against the crf250's 12.94.
constexpr gearing rmz250_gearing = {3.210526f, 13, 48, {2.153846f, 1.764706f, 1.470588f, 1.238095f, 1.090909f, -1}};
// Takes the crf250's gears from its constant, so editing those changes the yz250f as well; only
// the primary ratio and sprockets are its own.
constexpr gearing yz250f_gearing = {3.352941f, 13, 48, crf250_gearing.gear_ratios};

// Being constexpr, it lets each record be built at compile time, ready before any start-up code
// runs. What it does not write, such as geometry, ranges, rider fields, idle torque and shift
// speeds, stays the default's.
constexpr bike_info four_stroke(const char* name, const make_assets& a, const gearing& g,
                                const bike_torque_curve& full)
{
    bike_info b = crf250_2009;
    b.model_name = name;
    // Only pointers are copied, to string literals that live as long as the program. The .shp
    // paths are not written, so each make keeps the default's shapes.
    b.frame_model = a.frame_model;
    b.bike_texture = a.bike_texture;
    b.fork_upper_model = a.fork_upper_model;
    b.fork_lower_model = a.fork_lower_model;
    b.swingarm_model = a.swingarm_model;
    b.side_plates_model = a.side_plates_model;
    b.front_plate_model = a.front_plate_model;
    b.primary_ratio = g.primary_ratio;
    b.front_sprocket = g.front_sprocket;
    b.rear_sprocket = g.rear_sprocket;
    b.gear_ratios = g.gear_ratios;
    b.full_torque = full;
    return b;
}

// The 125s are lighter two-strokes that rev out sooner.
constexpr bike_info two_stroke(const char* name, const make_assets& a, const gearing& g,
                               const bike_torque_curve& full, float max_rpm)
{
    // The four-stroke builder runs first and the lines below overwrite its results; a field not
    // set here keeps the 250's value, engine_inertia among them.
    bike_info b = four_stroke(name, a, g, full);
    // Against the default's 4.24 the frame loses 0.586 slug. The fork and swingarm masses below
    // are higher than the default's, and as each is used for two bodies or boxes they add 0.148,
    // so the bike ends 0.438 slug lighter in all.
    b.frame_mass = 3.65375f;
    b.fork_mass = 0.7396875f;
    b.swingarm_mass = 0.541875f;
    // At 8000 RPM this holds -4 against the four-stroke's -7. It counts at part throttle too: the
    // cr125 there at half throttle gives -4 + 18.15 x 0.5 = 5.075, where the four-stroke table
    // would give 3.575.
    b.idle_torque = two_stroke_idle_torque;
    // Automatic shifting compares these with the engine speed implied by the wheel. The cr125
    // going from first to second at 12000 RPM lands at 12000 x 1.866667 / 2.357143 = 9503, just
    // over 9400.
    b.shift_down_rpm = 9400;
    b.shift_up_rpm = 12000;
    // The 125s pass the speed where their full-throttle torque turns to 0. The lookup rounds to
    // the nearest 500, so the zero at 13000 already applies from about 12750, and the rm125's at
    // 14000 from about 13750.
    b.max_rpm = max_rpm;
    b.two_stroke = 1;
    return b;
}

// One set per make, shared by its model years. crf250_2009 spells the same paths itself, so
// renaming a crf250 file means changing the default record too.
constexpr auto crf250 = MAKE_ASSETS("crf250", "crf250");
constexpr auto kx250f = MAKE_ASSETS("kx250f", "kx250f");
constexpr auto rmz250 = MAKE_ASSETS("rmz250", "rmz250");
constexpr auto yz250f = MAKE_ASSETS("yz250f", "yz250f");

// The name with its year is the lookup key, compared exactly: a request for "kx250f" alone matches
// nothing and goes to the fallback.
constexpr bike_info kx250f_2009 = four_stroke("kx250f(2009)", kx250f, kx250f_gearing, kx250f_2009_torque);
constexpr bike_info rmz250_2009 = four_stroke("rmz250(2009)", rmz250, rmz250_gearing, rmz250_2009_torque);
constexpr bike_info yz250f_2009 = four_stroke("yz250f(2009)", yz250f, yz250f_gearing, yz250f_2009_torque);
constexpr bike_info crf250_2008 = four_stroke("crf250(2008)", crf250, crf250_gearing, crf250_2008_torque);
constexpr bike_info kx250f_2008 = four_stroke("kx250f(2008)", kx250f, kx250f_gearing, kx250f_2008_torque);
constexpr bike_info rmz250_2008 = four_stroke("rmz250(2008)", rmz250, rmz250_gearing, rmz250_2008_torque);
constexpr bike_info yz250f_2008 = four_stroke("yz250f(2008)", yz250f, yz250f_gearing, yz250f_2008_torque);

// First gear reduces by 3.15 x 52 / 13 x 2.357143 = 29.7 overall, against 26.6 for the crf250. The
// -1 makes it a five-speed box.
constexpr bike_info cr125 = two_stroke("cr125", MAKE_ASSETS("cr125", "cr125"),
    {3.15f, 13, 52, {2.357143f, 1.866667f, 1.578947f, 1.294118f, 1.133333f, -1}}, cr125_torque, 12750);
constexpr bike_info kx125 = two_stroke("kx125", MAKE_ASSETS("kx125", "kx125"),
    {3.2f, 13, 51, {2.384615f, 1.857143f, 1.529412f, 1.294118f, 1.125f, 1}}, kx125_torque, 12750);
constexpr bike_info rm125 = two_stroke("rm125", MAKE_ASSETS("rm125", "rm125"),
    {3.368421f, 12, 50, {2.071429f, 1.6875f, 1.444444f, 1.2f, 1.052632f, 0.95f}}, rm125_torque, 13750);
constexpr bike_info yz125 = two_stroke("yz125", MAKE_ASSETS("yz125", "yz125"),
    {3.368421f, 13, 48, {2.384615f, 1.933333f, 1.588235f, 1.352941f, 1.2f, 1.095238f}}, yz125_torque, 12750);
// The identifier turns the name round because a C++ name cannot begin with a digit; lookup and
// asset paths use "125sx", which still holds the "125" the fallback searches for.
constexpr bike_info sx125 = two_stroke("125sx", MAKE_ASSETS("125sx", "125sx"),
    {3.043478f, 13, 50, {2.461539f, 2, 1.647059f, 1.4f, 1.210526f, 1.090909f}}, sx125_torque, 12750);

// The four 2007 curves reach 0 at 13500, so with rounding the drive ends at about 13250, the
// default's max_rpm.
constexpr bike_info crf250_2007 = four_stroke("crf250(2007)", crf250, crf250_gearing, crf250_2007_torque);
constexpr bike_info kx250f_2007 = four_stroke("kx250f(2007)", kx250f, kx250f_gearing, kx250f_2007_torque);
constexpr bike_info rmz250_2007 = four_stroke("rmz250(2007)", rmz250, rmz250_gearing, rmz250_2007_torque);
constexpr bike_info yz250f_2007 = four_stroke("yz250f(2007)", yz250f, yz250f_gearing, yz250f_2007_torque);
// The special edition: yz250f models and engine, its own paint.
constexpr bike_info yz250f_se_2006 = four_stroke("yz250f_se(2006)", MAKE_ASSETS("yz250f", "yz250f_se"),
    yz250f_gearing, yz250f_2007_torque);

}  // namespace

const bike_figure_table bike_figure_points = {
    -1.456f, 0.875f, 0.01f, 1.456f, 0.875f, 0.01f,
    -0.556f, 0.875f, 0.01f, 0.556f, 0.875f, 0.01f,
    -0.269f, -2.208f, 0.01f, 0.269f, -2.208f, 0.01f,
    -0.269f, -0.88f, 0.01f, 0.269f, -0.88f, 0.01f,
    0, -0.88f, 0.01f,
    0, 0, 0, 0, 0,
};

// Order matters beyond the menus: a failed lookup scans from the top, so an unknown name with
// "125" gets cr125 and another gets kx250f(2009), since "crf250(2009)" does not contain "250f".
// The first entry is the last resort and must not be null. A new model needs bike_info_count
// raised, or the extra entry fails to compile; an entry too few leaves another null at the end,
// which the scans skip.
const std::array<const bike_info*, bike_info_count + 1> bike_info_list = {
    &crf250_2009, &kx250f_2009, &rmz250_2009, &yz250f_2009,
    &crf250_2008, &kx250f_2008, &rmz250_2008, &yz250f_2008,
    &cr125, &kx125, &rm125, &yz125, &sx125,
    &crf250_2007, &kx250f_2007, &rmz250_2007, &yz250f_2007,
    &yz250f_se_2006,
    nullptr,
};
