/*
 * Pins the built-in bike records to figures written out by hand, then checks the functions that
 * look a record up by name and turn setup values into workshop units. The table tests walk
 * bike_info_list, whose first record is the default the others are compared with and whose last
 * entry is null. Torque curves are checked twice: by exact figures for chosen models, and by shape
 * rules applied to each model. The lookup tests read the console as well as the returned pointer,
 * so they clear it first and judge by whether a line was added.
 */
#include "bike/physics/bike_info.h"

#include "foundation/core/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The order matters: ListOrderAndTerminator compares entry k here with record k of the list, and
// FullTorquePeaksAndSharing relies on the special edition being last. A new model needs its name
// at the matching place.
const char* const model_names[bike_info_count] = {
    "crf250(2009)", "kx250f(2009)", "rmz250(2009)", "yz250f(2009)", "crf250(2008)", "kx250f(2008)",
    "rmz250(2008)", "yz250f(2008)", "cr125",        "kx125",        "rm125",        "yz125",
    "125sx",        "crf250(2007)", "kx250f(2007)", "rmz250(2007)", "yz250f(2007)", "yz250f_se(2006)",
};

// Uses bike_info_find, which does not fall back to another bike, so a misspelt name fails the
// test. The failure is not fatal in a helper that returns a reference, hence record 0 is handed
// back to give the caller something valid to read.
const bike_info& model(const char* name)
{
    const bike_info* b = bike_info_find(name);
    EXPECT_NE(b, nullptr) << name;
    return b ? *b : *bike_info_list[0];
}

// Matches "125" anywhere in the name because it stands at the end of "cr125" but at the start of
// "125sx". The tests use this to choose between the two sets of expected masses, engine kinds and
// curve limits.
bool is_125(const bike_info& b) { return strstr(b.model_name, "125") != nullptr; }

TEST(BikeInfoTable, ListOrderAndTerminator)
{
    // Fatal on a wrong size, since the loop below indexes up to bike_info_count - 1 and the last
    // check reads entry bike_info_count itself.
    ASSERT_EQ(bike_info_list.size(), size_t(bike_info_count + 1));
    for (int k = 0; k < bike_info_count; k++) {
        ASSERT_NE(bike_info_list[size_t(k)], nullptr) << k;
        EXPECT_STREQ(bike_info_list[size_t(k)]->model_name, model_names[k]);
    }
    // The null at the end is part of the contract: loops over the list in these tests stop at it
    // or test for it before using a record.
    EXPECT_EQ(bike_info_list[bike_info_count], nullptr);
}

// One expected row per model, found by name and not by position. The sixth ratio is -1 in some
// rows, and that -1 is compared like any other value.
struct gearing_row {
    const char* name;
    float primary, front, rear;
    float ratios[6];
    float down, up, max;
};

// Every model's gearing and shift figures.
const float crf_ratios[6] = {2.142857f, 1.75f, 1.45f, 1.227273f, 1.041667f, -1};
const float kxf_ratios[6] = {2.142857f, 1.785714f, 1.444444f, 1.2f, 1.052632f, -1};
const float rmz_ratios[6] = {2.153846f, 1.764706f, 1.470588f, 1.238095f, 1.090909f, -1};
// An array member cannot be initialised from another array, so the macro spells out the six
// elements. It is undefined again right after the table.
#define RATIOS(r) {r[0], r[1], r[2], r[3], r[4], r[5]}
const gearing_row gearing_table[] = {
    {"crf250(2009)", 3.166667f, 13, 51, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"kx250f(2009)", 3.35f, 13, 48, RATIOS(kxf_ratios), 8000, 12500, 13250},
    {"rmz250(2009)", 3.210526f, 13, 48, RATIOS(rmz_ratios), 8000, 12500, 13250},
    {"yz250f(2009)", 3.352941f, 13, 48, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"crf250(2008)", 3.166667f, 13, 51, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"kx250f(2008)", 3.35f, 13, 48, RATIOS(kxf_ratios), 8000, 12500, 13250},
    {"rmz250(2008)", 3.210526f, 13, 48, RATIOS(rmz_ratios), 8000, 12500, 13250},
    {"yz250f(2008)", 3.352941f, 13, 48, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"cr125", 3.15f, 13, 52, {2.357143f, 1.866667f, 1.578947f, 1.294118f, 1.133333f, -1}, 9400, 12000, 12750},
    {"kx125", 3.2f, 13, 51, {2.384615f, 1.857143f, 1.529412f, 1.294118f, 1.125f, 1}, 9400, 12000, 12750},
    {"rm125", 3.368421f, 12, 50, {2.071429f, 1.6875f, 1.444444f, 1.2f, 1.052632f, 0.95f}, 9400, 12000, 13750},
    {"yz125", 3.368421f, 13, 48, {2.384615f, 1.933333f, 1.588235f, 1.352941f, 1.2f, 1.095238f}, 9400, 12000, 12750},
    {"125sx", 3.043478f, 13, 50, {2.461539f, 2, 1.647059f, 1.4f, 1.210526f, 1.090909f}, 9400, 12000, 12750},
    {"crf250(2007)", 3.166667f, 13, 51, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"kx250f(2007)", 3.35f, 13, 48, RATIOS(kxf_ratios), 8000, 12500, 13250},
    {"rmz250(2007)", 3.210526f, 13, 48, RATIOS(rmz_ratios), 8000, 12500, 13250},
    {"yz250f(2007)", 3.352941f, 13, 48, RATIOS(crf_ratios), 8000, 12500, 13250},
    {"yz250f_se(2006)", 3.352941f, 13, 48, RATIOS(crf_ratios), 8000, 12500, 13250},
};
#undef RATIOS

TEST(BikeInfoTable, GearingOfEveryModel)
{
    // Catches a model added to the list without a row here. The rows are then looked up by name,
    // so their order is free.
    ASSERT_EQ(std::size(gearing_table), size_t(bike_info_count));
    for (const auto& row : gearing_table) {
        const bike_info& b = model(row.name);
        // EXPECT_FLOAT_EQ allows a difference of 4 units in the last place, which leaves room for
        // ratios such as 3.166667 that are rounded decimals.
        EXPECT_FLOAT_EQ(b.primary_ratio, row.primary) << row.name;
        EXPECT_FLOAT_EQ(b.front_sprocket, row.front) << row.name;
        EXPECT_FLOAT_EQ(b.rear_sprocket, row.rear) << row.name;
        for (int g = 0; g < 6; g++)
            EXPECT_FLOAT_EQ(b.gear_ratios[size_t(g)], row.ratios[g]) << row.name << " gear " << g + 1;
        EXPECT_FLOAT_EQ(b.shift_down_rpm, row.down) << row.name;
        EXPECT_FLOAT_EQ(b.shift_up_rpm, row.up) << row.name;
        EXPECT_FLOAT_EQ(b.max_rpm, row.max) << row.name;
        // The accessor functions have to give the same sprocket sizes as the fields read directly
        // above.
        EXPECT_FLOAT_EQ(bike_info_front_sprocket(b), row.front) << row.name;
        EXPECT_FLOAT_EQ(bike_info_rear_sprocket(b), row.rear) << row.name;
    }
}

TEST(BikeInfoTable, DefaultRecordFigures)
{
    // Record 0 is checked against literals because expect_shared_fields uses it as the reference
    // for the other models. A wrong figure copied into each record would pass there and is caught
    // only here.
    const bike_info& b = *bike_info_list[0];
    EXPECT_EQ(b.front_axle, (bike_vec3{0, 1.09f, 1.11f}));
    EXPECT_EQ(b.rear_axle, (bike_vec3{0, 1.04f, 6}));
    EXPECT_FLOAT_EQ(b.front_rim_radius, 0.8333333f);
    EXPECT_FLOAT_EQ(b.rear_rim_mass, 0.46875f);
    EXPECT_FLOAT_EQ(b.frame_mass, 4.24f);
    EXPECT_EQ(b.pivot, (bike_vec3{0, 1.58f, 4.17f}));
    EXPECT_EQ(b.fork_spring_range, (bike_range{510.6964f, 698.8477f}));
    // This range runs downwards, from 0.4166667 to 0.25, so a larger setting means a lower oil
    // level. In feet these are 127 mm and 76.2 mm, the two ends expected by
    // WorkshopUnitsAndClamping.
    EXPECT_EQ(b.fork_oil_range, (bike_range{0.4166667f, 0.25f}));
    EXPECT_EQ(b.shock_spring_range, (bike_range{2217.498f, 4031.814f}));
    EXPECT_FLOAT_EQ(b.swingarm_limit, 0.55f);
    EXPECT_FLOAT_EQ(b.engine_inertia, 0.004882812f);
    EXPECT_EQ(b.two_stroke, 0);
    EXPECT_EQ(b.rider_slide_range, (bike_range{-0.6666667f, 0.5f}));
    EXPECT_FLOAT_EQ(b.rider_mass, 4.6875f);
    EXPECT_EQ(b.left_grip, (bike_vec3{-1.097f, 1.145f, 0.753f}));
    EXPECT_EQ(b.right_peg, (bike_vec3{0.6f, -0.557f, 0.584f}));
    EXPECT_FLOAT_EQ(b.shin_length, 1.701f);
    EXPECT_STREQ(b.frame_shape, "@generic_frame.shp");
    EXPECT_STREQ(b.body_fp_model, "@rider_body_fp.qb");
    EXPECT_STREQ(b.rider_plate_model, "@rider_plate.qb");

    // The figure table: nine joint points, then five zeros.
    ASSERT_EQ(b.figure_points, &bike_figure_points);
    // Points are stored as x, y, z in a row, so component c of point k is at 3 * k + c. Index 13
    // is 3 * 4 + 1 and index 25 is 3 * 8 + 1; the nine points end at index 26.
    EXPECT_FLOAT_EQ(bike_figure_points[0], -1.456f);
    EXPECT_FLOAT_EQ(bike_figure_points[13], -2.208f);  // fifth point's y
    EXPECT_FLOAT_EQ(bike_figure_points[25], -0.88f);   // ninth point's y
    for (int k = 27; k < bike_figure_floats; k++)
        EXPECT_EQ(bike_figure_points[size_t(k)], 0.0f) << k;
}

// Everything but gearing, torque, engine figures, the 125s' masses and the
// make's own models is the default's.
void expect_shared_fields(const bike_info& a, const bike_info& d)
{
    // The model name is attached to each check because the failing line alone would not tell which
    // record of the loop differs.
    const char* n = a.model_name;
    EXPECT_EQ(a.front_axle, d.front_axle) << n;
    EXPECT_EQ(a.front_rim_radius, d.front_rim_radius) << n;
    EXPECT_EQ(a.front_tube_radius, d.front_tube_radius) << n;
    EXPECT_EQ(a.front_rim_mass, d.front_rim_mass) << n;
    EXPECT_EQ(a.front_hub_radius, d.front_hub_radius) << n;
    EXPECT_EQ(a.front_hub_mass, d.front_hub_mass) << n;
    EXPECT_EQ(a.rear_axle, d.rear_axle) << n;
    EXPECT_EQ(a.rear_rim_radius, d.rear_rim_radius) << n;
    EXPECT_EQ(a.rear_tube_radius, d.rear_tube_radius) << n;
    EXPECT_EQ(a.rear_rim_mass, d.rear_rim_mass) << n;
    EXPECT_EQ(a.rear_hub_radius, d.rear_hub_radius) << n;
    EXPECT_EQ(a.rear_hub_mass, d.rear_hub_mass) << n;
    EXPECT_EQ(a.frame_position, d.frame_position) << n;
    EXPECT_EQ(a.frame_box, d.frame_box) << n;
    EXPECT_EQ(a.fork_upper_position, d.fork_upper_position) << n;
    EXPECT_EQ(a.swingarm_position, d.swingarm_position) << n;
    EXPECT_EQ(a.pivot, d.pivot) << n;
    EXPECT_EQ(a.fork_lower_position, d.fork_lower_position) << n;
    EXPECT_EQ(a.fork_leg_spacing, d.fork_leg_spacing) << n;
    EXPECT_EQ(a.fork_leg_factor, d.fork_leg_factor) << n;
    EXPECT_EQ(a.fork_spring_range, d.fork_spring_range) << n;
    EXPECT_EQ(a.fork_preload_range, d.fork_preload_range) << n;
    EXPECT_EQ(a.fork_oil_range, d.fork_oil_range) << n;
    EXPECT_EQ(a.fork_compression_base, d.fork_compression_base) << n;
    EXPECT_EQ(a.fork_rebound_base, d.fork_rebound_base) << n;
    EXPECT_EQ(a.fork_travel, d.fork_travel) << n;
    EXPECT_EQ(a.shock_spring_range, d.shock_spring_range) << n;
    EXPECT_EQ(a.shock_preload_range, d.shock_preload_range) << n;
    EXPECT_EQ(a.shock_compression_base, d.shock_compression_base) << n;
    EXPECT_EQ(a.shock_rebound_base, d.shock_rebound_base) << n;
    EXPECT_EQ(a.swingarm_limit, d.swingarm_limit) << n;
    EXPECT_EQ(a.shock_rate_start, d.shock_rate_start) << n;
    EXPECT_EQ(a.shock_rate_end, d.shock_rate_end) << n;
    // Inertia is compared here too, so the 125s and the 250s must carry the same figure even
    // though their torque curves differ.
    EXPECT_EQ(a.engine_inertia, d.engine_inertia) << n;
    EXPECT_EQ(a.rider_slide_axis, d.rider_slide_axis) << n;
    EXPECT_EQ(a.rider_position, d.rider_position) << n;
    EXPECT_EQ(a.rider_slide_range, d.rider_slide_range) << n;
    EXPECT_EQ(a.rider_mass, d.rider_mass) << n;
    // Pointers to members let one check cover the shared file names. EXPECT_STREQ compares the
    // text, so two records may hold separate copies of the same string.
    for (auto field : {&bike_info::frame_shape, &bike_info::fork_upper_shape, &bike_info::fork_lower_shape,
                       &bike_info::swingarm_shape, &bike_info::front_wheel_model, &bike_info::front_wheel_shape,
                       &bike_info::rear_wheel_model, &bike_info::rear_wheel_shape, &bike_info::wheels_texture,
                       &bike_info::head_model, &bike_info::head_texture, &bike_info::body_model,
                       &bike_info::body_fp_model, &bike_info::rider_shape, &bike_info::body_texture,
                       &bike_info::rider_plate_model})
        EXPECT_STREQ(a.*field, d.*field) << n;
    EXPECT_EQ(a.head_point, d.head_point) << n;
    EXPECT_EQ(a.left_shoulder, d.left_shoulder) << n;
    EXPECT_EQ(a.right_shoulder, d.right_shoulder) << n;
    EXPECT_EQ(a.left_hip, d.left_hip) << n;
    EXPECT_EQ(a.right_hip, d.right_hip) << n;
    EXPECT_EQ(a.left_grip, d.left_grip) << n;
    EXPECT_EQ(a.right_grip, d.right_grip) << n;
    EXPECT_EQ(a.left_peg, d.left_peg) << n;
    EXPECT_EQ(a.right_peg, d.right_peg) << n;
    EXPECT_EQ(a.upper_arm_length, d.upper_arm_length) << n;
    EXPECT_EQ(a.forearm_length, d.forearm_length) << n;
    EXPECT_EQ(a.thigh_length, d.thigh_length) << n;
    EXPECT_EQ(a.shin_length, d.shin_length) << n;
    // Compares addresses, not contents: the records must point at one and the same figure table.
    EXPECT_EQ(a.figure_points, d.figure_points) << n;
}

TEST(BikeInfoTable, SharedGeometryMassesAndEngineKind)
{
    // The first pass compares the default with itself, which is harmless and saves a special case.
    const bike_info& d = *bike_info_list[0];
    for (const bike_info* b : bike_info_list) {
        if (!b)
            break;
        expect_shared_fields(*b, d);
        // The 125s have lighter frame, fork and swingarm masses of their own, given as literals.
        // The other models must match the default exactly, which is why that branch uses EXPECT_EQ
        // and no tolerance.
        if (is_125(*b)) {
            EXPECT_EQ(b->two_stroke, 1) << b->model_name;
            EXPECT_FLOAT_EQ(b->frame_mass, 3.65375f) << b->model_name;
            EXPECT_FLOAT_EQ(b->fork_mass, 0.7396875f) << b->model_name;
            EXPECT_FLOAT_EQ(b->swingarm_mass, 0.541875f) << b->model_name;
        } else {
            EXPECT_EQ(b->two_stroke, 0) << b->model_name;
            EXPECT_EQ(b->frame_mass, d.frame_mass) << b->model_name;
            EXPECT_EQ(b->fork_mass, d.fork_mass) << b->model_name;
            EXPECT_EQ(b->swingarm_mass, d.swingarm_mass) << b->model_name;
        }
    }
}

TEST(BikeInfoTable, EachMakeHasItsOwnModelsAndTexture)
{
    for (const bike_info* b : bike_info_list) {
        if (!b)
            break;
        std::string name = b->model_name;
        // A name without a year has no '(', so find returns npos and substr keeps the whole name:
        // "crf250(2009)" gives "crf250" and "cr125" stays "cr125".
        std::string texture = name.substr(0, name.find('('));
        // The special edition borrows the yz250f models and differs only in its texture, so prefix
        // and texture part ways for this one name.
        std::string prefix = texture == "yz250f_se" ? "yz250f" : texture;
        EXPECT_EQ(b->frame_model, "@" + prefix + "_frame.qb");
        EXPECT_EQ(b->fork_upper_model, "@" + prefix + "_fork_upper.qb");
        EXPECT_EQ(b->fork_lower_model, "@" + prefix + "_fork_lower.qb");
        EXPECT_EQ(b->swingarm_model, "@" + prefix + "_swingarm.qb");
        EXPECT_EQ(b->side_plates_model, "@" + prefix + "_side_plates.qb");
        EXPECT_EQ(b->front_plate_model, "@" + prefix + "_front_plate.qb");
        EXPECT_EQ(b->bike_texture, "@" + texture + ".png");
    }
    // Two results written out in full, so that the expected names do not rest on the string
    // building above alone.
    EXPECT_STREQ(model("yz250f_se(2006)").bike_texture, "@yz250f_se.png");
    EXPECT_STREQ(model("125sx").frame_model, "@125sx_frame.qb");
}

TEST(BikeInfoTable, IdleCurves)
{
    for (const bike_info* b : bike_info_list) {
        if (!b)
            break;
        // Entries are 500 RPM apart, so entry 22 stands for 11000 RPM. The division by 2 is in
        // whole numbers and makes values come in pairs: entries 22 and 23 are both -10, and entry
        // 49 is -23.
        const auto& c = b->idle_torque;
        EXPECT_EQ(c[0], 2) << b->model_name;
        EXPECT_EQ(c[1], 1) << b->model_name;
        EXPECT_EQ(c[2], 0) << b->model_name;
        EXPECT_EQ(c[3], 0) << b->model_name;
        // From 11000 RPM on every engine brakes alike: minus (i - 2) / 2.
        for (int i = 22; i < bike_torque_points; i++)
            EXPECT_EQ(c[size_t(i)], -float((i - 2) / 2)) << b->model_name << " entry " << i;
    }
    // The 250s follow the same rule right from entry 2. There the formula gives -0.0, which
    // compares equal to 0.
    const auto& four = model("crf250(2009)").idle_torque;
    for (int i = 2; i < 22; i++)
        EXPECT_EQ(four[size_t(i)], -float((i - 2) / 2)) << i;
    // The 125s brake more gently in between: at entry 10 they give -2.25 where the 250s give -4.
    // Both curves reach -9 at entry 21, so they join the common tail without a jump.
    const float two[22] = {2,     1,  0,     0,     -1,    -1.2f, -1.4f, -1.6f, -1.8f, -2, -2.25f,
                           -2.5f, -2.75f, -3, -3.33f, -3.67f, -4, -5, -6, -7, -8, -9};
    for (const char* n : {"cr125", "kx125", "rm125", "yz125", "125sx"})
        for (int i = 0; i < 22; i++)
            EXPECT_FLOAT_EQ(model(n).idle_torque[size_t(i)], two[i]) << n << " entry " << i;
    // Compares whole curves, so one 250 checked entry by entry above vouches for the rest. This
    // loop tests for null inside the condition instead of stopping at it.
    for (const bike_info* b : bike_info_list) {
        if (b && !is_125(*b)) {
            EXPECT_EQ(b->idle_torque, four) << b->model_name;
        }
    }
}

TEST(BikeInfoTable, DefaultFullTorqueCurve)
{
    // The low stretch of 5 ends at entry 9 (4500 RPM), the peak of 20.39 is entry 17 (8500 RPM)
    // and the 0 is entry 28 (14000 RPM). The shape test below finds these same three marks by
    // scanning.
    const float expected[bike_torque_points] = {
        5,     5,     5,     5,     5,     5,     5,     5,     5,     5,     13.8f, 15.3f, 16.3f,
        17.76f, 19.1f, 19.9f, 20.27f, 20.39f, 20.23f, 19.99f, 19.21f, 18.69f, 18.23f, 17.21f, 16.61f, 15.92f,
        15.21f, 13.97f, 0,    -1,    -2,    -2,    -3,    -3,    -4,    -4,    -5,    -5,    -6,
        -6,    -7,    -7,    -8,    -8,    -9,    -9,    -10,   -10,   -11,   -11};
    for (int i = 0; i < bike_torque_points; i++)
        EXPECT_FLOAT_EQ(bike_info_list[0]->full_torque[size_t(i)], expected[i]) << i;
}

// Turns a curve index into engine speed, for instance entry 17 into 8500 RPM, so that the limits
// below can be written in RPM.
int rpm_of(int i) { return int(float(i) * bike_torque_rpm_step); }

// The shape every full-throttle curve keeps: 5 at low speed, a strict rise
// to the peak and a strict fall to 0 a little above the top speed figure and
// the shift-up speed, then engine braking falling by at most 1 per step to
// -11.
TEST(BikeInfoTable, FullTorqueCurveShapes)
{
    for (const bike_info* b : bike_info_list) {
        if (!b)
            break;
        const char* n = b->model_name;
        const auto& c = b->full_torque;
        // Three marks split the curve: the last entry of the leading 5s, the highest entry, and
        // the first entry not above 0. For the default bike they are 9, 17 and 28, and the later
        // checks test the stretches between them.
        int last_low = 0;
        while (c[size_t(last_low + 1)] == 5)
            last_low++;
        // The search starts just after the flat part and moves only on a strictly greater value,
        // so of two equal maxima it keeps the first. The strict fall checked later then rejects
        // the second.
        int peak = last_low + 1;
        for (int i = peak; i < bike_torque_points; i++)
            if (c[size_t(i)] > c[size_t(peak)])
                peak = i;
        int zero = peak;
        while (c[size_t(zero)] > 0)
            zero++;

        // The bounds are grouped by engine kind and span the models of that kind, so a new curve
        // may need them widened. The 125s get no RPM limits for the zero point here; the
        // comparison with max_rpm below covers them.
        if (is_125(*b)) {
            EXPECT_GE(rpm_of(last_low), 3500) << n;
            EXPECT_LE(rpm_of(last_low), 4500) << n;
            EXPECT_GE(c[size_t(peak)], 15.9f) << n;
            EXPECT_LE(c[size_t(peak)], 17.41f) << n;
            EXPECT_GE(rpm_of(peak), 9500) << n;
            EXPECT_LE(rpm_of(peak), 10500) << n;
        } else {
            EXPECT_GE(rpm_of(last_low), 4500) << n;
            EXPECT_LE(rpm_of(last_low), 5000) << n;
            EXPECT_GE(c[size_t(peak)], 18.3f) << n;
            EXPECT_LE(c[size_t(peak)], 20.4f) << n;
            EXPECT_GE(rpm_of(peak), 8000) << n;
            EXPECT_LE(rpm_of(peak), 9500) << n;
            EXPECT_GE(rpm_of(zero), 13500) << n;
            EXPECT_LE(rpm_of(zero), 14000) << n;
        }
        // Torque must still be positive at max_rpm and gone within 1000 RPM above it. With a
        // max_rpm of 13250 the default's zero at 14000 lies inside the allowed 13250 to 14250.
        EXPECT_GT(float(rpm_of(zero)), b->max_rpm) << n;
        EXPECT_LE(float(rpm_of(zero)), b->max_rpm + 1000) << n;
        EXPECT_GT(float(rpm_of(zero)), b->shift_up_rpm) << n;
        // The scan stops at the first value not above 0, so a curve that skips from positive
        // straight to negative is caught here.
        EXPECT_EQ(c[size_t(zero)], 0.0f) << n;

        for (int i = 0; i <= last_low; i++)
            EXPECT_EQ(c[size_t(i)], 5.0f) << n << " entry " << i;
        // This loop starts at the first entry above the flat part; the step up from 5 to that
        // entry has its own check below.
        for (int i = last_low + 1; i < peak; i++)
            EXPECT_LT(c[size_t(i)], c[size_t(i + 1)]) << n << " entry " << i;
        for (int i = peak; i < zero; i++)
            EXPECT_GT(c[size_t(i)], c[size_t(i + 1)]) << n << " entry " << i;
        EXPECT_GT(c[size_t(last_low + 1)], 5.0f) << n;
        EXPECT_EQ(c[size_t(zero + 1)], -1.0f) << n;
        // Braking starts at exactly -1 and each step may drop by 0 or 1, so the values stay whole
        // numbers and exact comparison works. The inner condition keeps i + 3 within the curve: of
        // four neighbouring entries the last must be lower than the first.
        for (int i = zero + 1; i + 1 < bike_torque_points; i++) {
            float drop = c[size_t(i)] - c[size_t(i + 1)];
            EXPECT_TRUE(drop == 0 || drop == 1) << n << " entry " << i;
            // never more than 1500 RPM at one value
            if (i + 3 < bike_torque_points) {
                EXPECT_LT(c[size_t(i + 3)], c[size_t(i)]) << n << " entry " << i;
            }
        }
        EXPECT_EQ(c[bike_torque_points - 1], -11.0f) << n;
    }
}

TEST(BikeInfoTable, FullTorquePeaksAndSharing)
{
    struct {
        const char* name;
        float peak;
        int rpm;
    } peaks[] = {{"crf250(2009)", 20.39f, 8500},
                 {"crf250(2008)", 19.1f, 9500},
                 {"cr125", 15.96642f, 10000},
                 {"125sx", 17.407f, 10500}};
    for (const auto& p : peaks) {
        const auto& c = model(p.name).full_torque;
        // The maximum over the whole curve must equal the expected peak, and so must the entry at
        // the given speed. For 8500 RPM that is entry 17.
        float best = c[0];
        for (float v : c)
            best = std::fmax(best, v);
        EXPECT_FLOAT_EQ(best, p.peak) << p.name;
        EXPECT_FLOAT_EQ(c[size_t(p.rpm / 500)], p.peak) << p.name;
    }
    // Every model has a curve of its own but the special edition, which
    // shares the 2007 yz250f engine.
    EXPECT_EQ(model("yz250f_se(2006)").full_torque, model("yz250f(2007)").full_torque);
    // The inner loop stops one short of the last model, the special edition, whose curve equals
    // that of the 2007 yz250f by design. Being equal to that one, it differs from the others as
    // well.
    for (int a = 0; a < bike_info_count; a++)
        for (int b = a + 1; b < bike_info_count - 1; b++)
            EXPECT_NE(bike_info_list[size_t(a)]->full_torque, bike_info_list[size_t(b)]->full_torque)
                << model_names[a] << " and " << model_names[b];
}

class BikeInfoLookup : public ::testing::Test {
protected:
    // Empties the console before each test, so lines from earlier tests cannot be mistaken for a
    // lookup message.
    void SetUp() override { console_clear(); }
    // The newest console line when the lookup printed one, else "".
    std::string lookup_message(const char* name, const bike_info** found)
    {
        // The console position tells whether anything was printed. Looking only at the newest line
        // would report the message of the previous call when the current one is silent.
        int before = console.next;
        *found = bike_info_lookup(name);
        return console.next == before ? std::string() : std::string(console_line_back(0));
    }
};

TEST_F(BikeInfoLookup, ExactNamesPrintNothing)
{
    for (const char* n : model_names) {
        const bike_info* b = nullptr;
        EXPECT_EQ(lookup_message(n, &b), "") << n;
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->model_name, n);
        // Same pointer, not just the same name: both functions hand out the record itself when the
        // name matches.
        EXPECT_EQ(bike_info_find(n), b);
    }
}

TEST_F(BikeInfoLookup, FallbacksByPattern)
{
    struct {
        const char* asked;
        const char* chosen;
    } cases[] = {
        {"CR125", "cr125"},                 // case differs: no exact match
        {"kx250f", "kx250f(2009)"},         // missing year
        {"crf250", "kx250f(2009)"},         // no "125": the "250f" pattern
        {"yz250", "kx250f(2009)"},          // neither pattern
        {"rm125(2010)", "cr125"},           // any other 125
        {"YZ250F(2009)", "kx250f(2009)"},
        {"", "kx250f(2009)"},
        {"a very long bike model name of many letters", "kx250f(2009)"},
    };
    // A name containing "125" falls back to cr125, and the rest of the cases to kx250f(2009).
    // Matching is case sensitive and takes the year into account, so "YZ250F(2009)" and "kx250f"
    // both miss.
    for (const auto& c : cases) {
        const bike_info* b = nullptr;
        // The message shows at most 20 characters of the requested name; the longest case here is
        // printed as "a very long bike mod".
        std::string expected_name(c.asked, std::min<size_t>(strlen(c.asked), 20));
        EXPECT_EQ(lookup_message(c.asked, &b),
                  "bike info for '" + expected_name + "' not found using '" + c.chosen + "' instead")
            << c.asked;
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->model_name, c.chosen);
        // Separates the two functions: bike_info_find reports a miss as null, while
        // bike_info_lookup returns a substitute.
        EXPECT_EQ(bike_info_find(c.asked), nullptr) << c.asked;
    }
}

TEST_F(BikeInfoLookup, NullNameFallsBackToo)
{
    const bike_info* b = nullptr;
    // A null name must print the same message as an empty one and choose the same bike, while the
    // plain find returns null.
    EXPECT_EQ(lookup_message(nullptr, &b), "bike info for '' not found using 'kx250f(2009)' instead");
    EXPECT_STREQ(b->model_name, "kx250f(2009)");
    EXPECT_EQ(bike_info_find(nullptr), nullptr);
}

TEST(BikeInfoDisplay, WorkshopUnitsAndClamping)
{
    const bike_info& b = *bike_info_list[0];
    // Expected values at settings 0, 0.5 and 1. A rate of 0.38 kgf/mm is about 255.35 lbf/ft, and
    // the record's fork figure of 510.6964 is twice that; the shock's 2217.498 matches 3.3 kgf/mm
    // without doubling.
    struct {
        const char* what;
        float (*fn)(const bike_info&, float);
        float at0, at_half, at1;
    } rows[] = {
        {"fork spring kgf/mm", bike_info_fork_spring_display, 0.38f, 0.45f, 0.52f},
        {"fork preload mm", bike_info_fork_preload_display, 0, 12.7f, 25.4f},
        {"fork oil level mm", bike_info_fork_oil_level_display, 127, 101.6f, 76.2f},
        {"shock spring kgf/mm", bike_info_shock_spring_display, 3.3f, 4.65f, 6.0f},
        {"shock preload mm", bike_info_shock_preload_display, 0, 4.191f, 8.382f},
    };
    // The middle value is the mean of the two ends, such as 101.6 between 127 and 76.2, which pins
    // a linear scale in both the rising and the falling ranges.
    for (const auto& r : rows) {
        EXPECT_NEAR(r.fn(b, 0), r.at0, 1e-5f) << r.what;
        EXPECT_NEAR(r.fn(b, 0.5f), r.at_half, 1e-4f) << r.what;
        EXPECT_NEAR(r.fn(b, 1), r.at1, 1e-4f) << r.what;
        // Settings outside 0 to 1 must give exactly the end values, hence EXPECT_EQ.
        EXPECT_EQ(r.fn(b, 1.5f), r.fn(b, 1)) << r.what;
        EXPECT_EQ(r.fn(b, 1e30f), r.fn(b, 1)) << r.what;
        EXPECT_EQ(r.fn(b, -0.5f), r.fn(b, 0)) << r.what;
        // NaN has to count as 0. Comparisons with NaN are false, so a clamp has to be written with
        // that in mind, and a NaN result would fail here because it is not equal to anything.
        EXPECT_EQ(r.fn(b, NAN), r.fn(b, 0)) << r.what;
    }
}

}  // namespace
