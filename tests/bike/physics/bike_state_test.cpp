// The packed bike state: the bytes a posed bike packs to, what bytes read
// back to, and pack-unpack-pack round trips with velocities from the move.
#include "bike/physics/bike_state.h"

#include "bike/bike_fixture.h"
#include "bike/physics/bike_setup.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Checks the packed bike state in both directions. Bikes are posed by moving bodies or setting
// fields directly, packed, and compared with exact bytes; edited bytes are then unpacked and the
// bike inspected. Later tests cover the older record layout, a round trip through a stepped pose,
// and velocities, which are worked out from the distance between two successive states. Unpacking
// therefore depends on what the same bike was given before, so the order of those calls matters.
packed_bike_state pack(const bike* b)
{
    packed_bike_state s{};
    bike_pack_state(b, s);
    return s;
}

// Compares a run of bytes starting at first and leaves the rest of the record unchecked, so a case
// lists only the bytes it is about.
void expect_bytes(const packed_bike_state& s, int first, const std::vector<int>& want,
                  const char* what)
{
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(s[size_t(first) + k], want[k]) << what << " byte " << first + int(k);
}

// Moves one body and leaves those jointed to it where they are. The joints pull nothing back until
// the world is stepped, so the pack sees exactly this offset.
void move_body(bike* b, int body, double dx, double dy, double dz)
{
    const dReal* p = dBodyGetPosition(b->bodies[size_t(body)]);
    dBodySetPosition(b->bodies[size_t(body)], p[0] + dx, p[1] + dy, p[2] + dz);
}

// Turns the fork upper body about the steering axis, as the joint would.
void steer_to(bike* b, double angle)
{
    const bike_info& i = b->info;
    // The axis runs from the lower to the upper fork body. Its length does not matter, because the
    // call normalizes it.
    dMatrix3 r;
    dRFromAxisAndAngle(r, i.fork_upper_position[0] - i.fork_lower_position[0],
                       i.fork_upper_position[1] - i.fork_lower_position[1],
                       i.fork_upper_position[2] - i.fork_lower_position[2], angle);
    // This sets the rotation outright instead of adding to it, so it suits a bike whose frame is
    // still unturned.
    dBodySetRotation(b->bodies[bike_body_fork_upper], r);
}

// Values are little-endian and cut down, not rounded. A quaternion part maps -1..1 to 0..65535, so
// 1 is FF FF and 0 falls at 32767.5, stored as FF 7F. The rider offset maps -16..16 the same way:
// 0x9428 is 37928, and 37928 * 32 / 65535 - 16 is about 2.52.
TEST_F(BikeTest, RestPosePacksToItsBytes)
{
    bike_ptr b = bike_make();
    packed_bike_state s = pack(b.get());
    expect_bytes(s, 9, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}, "frame quaternion");
    expect_bytes(s, 17, {0x7F, 0xFF, 0xFF}, "joints");
    expect_bytes(s, 20, {0xFF, 0x7F, 0x28, 0x94, 0x28, 0x84}, "rider offset");
    expect_bytes(s, 26, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}, "rider quaternion");
    expect_bytes(s, 34, {0x7F, 0x7F, 0x00, 0x00, 0x00}, "axles, state, engine");
}

// One pose and the bytes it must give from index first onward.
struct pack_case {
    const char* name;
    std::function<void(bike*)> pose;
    int first;
    std::vector<int> bytes;
};

// Positions are 24-bit fractions of the field's side, so half the side gives 0x7FFFFF, and a frame
// outside the field clamps to an end. Steering covers a quarter of pi each way, which puts 1 rad
// at the limit. Values that are not finite pack as zeros, even positive infinity, so a broken body
// still gives defined bytes.
TEST_F(BikeTest, PosedBikesPackToTheirBytes)
{
    const double side = ground.field_size;
    // Byte 36 holds the gear in its low three bits, the foot in bit 3 and the throttle in the high
    // four: gear 2 at half throttle is 0x72, since 7.5 is cut to 7. Low bits of 7 mean crashed,
    // and the high four then hold the countdown in fifteenths of 128: 100 gives 11, so 0xB7, and
    // 512 stops at 15. Engine speed is stored in half RPM: 763.94 gives 1527, which is 0x05F7.
    const pack_case cases[] = {
        {"frame at S", [&](bike* b) { move_body(b, bike_body_frame, side, 0, 0); }, 0,
         {0xFF, 0xFF, 0xFF}},
        {"frame at S/2", [&](bike* b) { move_body(b, bike_body_frame, side / 2, 0, 0); }, 0,
         {0xFF, 0xFF, 0x7F}},
        {"frame at -1", [](bike* b) { move_body(b, bike_body_frame, -1, 0, 0); }, 0,
         {0x00, 0x00, 0x00}},
        {"frame at Hmin + S", [&](bike* b) { move_body(b, bike_body_frame, 0, side, 0); }, 3,
         {0xFF, 0xFF, 0xFF}},
        {"steering +1 rad", [](bike* b) { steer_to(b, 1); }, 17, {0xFF}},
        {"steering -1 rad", [](bike* b) { steer_to(b, -1); }, 17, {0x00}},
        {"rider x +16", [](bike* b) { move_body(b, bike_body_rider, 16, 0, 0); }, 20, {0xFF, 0xFF}},
        {"rider x +20", [](bike* b) { move_body(b, bike_body_rider, 20, 0, 0); }, 20, {0xFF, 0xFF}},
        {"rider x -16", [](bike* b) { move_body(b, bike_body_rider, -16, 0, 0); }, 20, {0x00, 0x00}},
        {"gear 2, half throttle", [](bike* b) { b->gear = 2; b->throttle = 0.5f; }, 36, {0x72}},
        {"with the foot down",
         [](bike* b) { b->gear = 2; b->throttle = 0.5f; b->dab_blend = 0.01f; }, 36, {0x7A}},
        {"gear above sixth", [](bike* b) { b->gear = 9; }, 36, {0x06}},
        {"crashed 512", [](bike* b) { b->crash_countdown = 512; b->throttle = 1; }, 36, {0xF7}},
        {"crashed 128", [](bike* b) { b->crash_countdown = 128; }, 36, {0xF7}},
        {"crashed 100", [](bike* b) { b->crash_countdown = 100; }, 36, {0xB7}},
        {"crashed 1", [](bike* b) { b->crash_countdown = 1; }, 36, {0x07}},
        {"763.94 RPM", [](bike* b) { b->engine_speed = float(763.94 * 0.10471975511965977); }, 37,
         {0xF7, 0x05}},
        {"engine past the range", [](bike* b) { b->engine_speed = 1e6f; }, 37, {0xFF, 0xFF}},
        {"blown-up frame",
         [](bike* b) { dBodySetPosition(b->bodies[bike_body_frame], NAN, INFINITY, -INFINITY); }, 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"NaN throttle and engine",
         [](bike* b) { b->throttle = NAN; b->engine_speed = NAN; }, 36, {0, 0, 0}},
    };
    for (const pack_case& c : cases) {
        bike_ptr b = bike_make();
        c.pose(b.get());
        expect_bytes(pack(b.get()), c.first, c.bytes, c.name);
    }
}

TEST_F(BikeTest, StateBytesReadBack)
{
    bike_ptr b = bike_make();
    packed_bike_state s = pack(b.get());
    struct crash_case {
        uint8_t byte;
        int countdown;
    };
    // Reading back restores the countdown only to the nearest stored level: 11 * 128 / 15 is 94,
    // not the 100 that packs to the same byte. A level of 0 reads as 1, so the bike still counts
    // as crashed.
    for (crash_case c : {crash_case{0xF7, 128}, {0xB7, 94}, {0x07, 1}}) {
        s[36] = c.byte;
        bike_unpack_state(b.get(), s, 5, 1, 10);
        EXPECT_EQ(b->crash_countdown, c.countdown) << int(c.byte);
        EXPECT_EQ(b->throttle, 0);
    }
    s[36] = 0x06;  // no sixth gear on a five-speed
    bike_unpack_state(b.get(), s, 5, 1, 10);
    EXPECT_EQ(b->crash_countdown, 0);
    EXPECT_EQ(b->gear, 4);
    s[36] = 0xF1;
    bike_unpack_state(b.get(), s, 5, 1, 10);
    EXPECT_EQ(b->gear, 1);
    EXPECT_FLOAT_EQ(b->throttle, 1);

    // There is no byte for exact zero, because 127 of 255 is 1/255 below the middle. That makes
    // -0.00308 on steering, with its quarter pi range, and -0.01232 on the axles, with a range of
    // pi.
    s[17] = 127;
    s[34] = 127;
    s[35] = 127;
    bike_unpack_state(b.get(), s, 5, 0, 10);
    EXPECT_NEAR(dJointGetHingeAngle(b->joints[bike_joint_steering]), -0.00308, 1e-5);
    EXPECT_NEAR(dJointGetHingeAngle(b->joints[bike_joint_front_axle]), -0.01232, 1e-5);
    EXPECT_NEAR(dJointGetHingeAngle(b->joints[bike_joint_rear_axle]), -0.01232, 1e-5);
}

TEST_F(BikeTest, CrashStartFromAStatePutsTheFeetOnce)
{
    bike_ptr b = bike_make();
    packed_bike_state s = pack(b.get());
    s[36] = 0xF7;
    bike_unpack_state(b.get(), s, 5, 1, 10);
    // A copy, so that it keeps the first placement when the foot is overwritten below.
    bike_vec3 left = b->loose_feet[0].position;
    EXPECT_GT(b->dab_blend, 0);
    EXPECT_NE(left[0], 0);
    // A marker position: if the second unpack placed the feet anew, x would come back to left[0].
    b->loose_feet[0].position = {1, 2, 3};
    bike_unpack_state(b.get(), s, 5, 1, 11);  // still crashed: the feet go on from where they are
    EXPECT_NE(b->loose_feet[0].position[0], left[0]);
}

// The version 4 record has one byte for the rider where the current one has an offset and a
// quaternion. The byte is a distance along a line tilted 45 degrees up and forward in the frame,
// from -2/3 to 1/2, and the rider takes the frame's rotation exactly.
TEST_F(BikeTest, OldRecordsPlaceTheRiderOnTheSlideLine)
{
    bike_ptr b = bike_make();
    bike_translate(b.get(), 300, 0, 300);
    packed_bike_state s = pack(b.get());
    std::array<uint8_t, packed_bike_state_v4_size> old{};
    // The first 20 bytes are the same in both layouts. Byte 20 is the rider's, and everything from
    // byte 34 on moves down to byte 21.
    std::copy(s.begin(), s.begin() + 20, old.begin());
    std::copy(s.begin() + 34, s.end(), old.begin() + 21);
    // The share of the distance that goes to y and to z alike. Byte 255 gives 0.5 * 0.7071 =
    // 0.354, so y is 2.874 and z is 0.874.
    const double root_half = std::sqrt(0.5);
    struct placement_case {
        uint8_t byte;
        double along;
    };
    for (placement_case c : {placement_case{0, -0.6666667}, {255, 0.5}}) {
        old[20] = c.byte;
        bike_unpack_state(b.get(), old, 4, 0, 0);
        const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
        const dReal* r = dBodyGetPosition(b->bodies[bike_body_rider]);
        EXPECT_NEAR(r[0] - f[0], 0, 1e-3);
        EXPECT_NEAR(r[1] - f[1], 2.52 + c.along * root_half, 1e-3) << int(c.byte);
        EXPECT_NEAR(r[2] - f[2], 0.52 + c.along * root_half, 1e-3) << int(c.byte);
        const dReal* rf = dBodyGetRotation(b->bodies[bike_body_frame]);
        const dReal* rr = dBodyGetRotation(b->bodies[bike_body_rider]);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(rr[k], rf[k]);
    }
    std::array<uint8_t, packed_bike_state_v4_size - 1> short_record{};
    bike_unpack_state(b.get(), short_record, 4, 0, 0);  // refused, nothing moves
    EXPECT_NEAR(dBodyGetPosition(b->bodies[bike_body_frame])[0], 300, 0.01);
}

// A bike in a general pose: moved, turned, its joints bent.
void general_pose(bike* b)
{
    bike_translate(b, 400, 30, 600);
    b->gear = 3;
    b->throttle = 0.6f;
    b->engine_speed = 700;
}

// Packing twice must give nearly the same record. The second pack starts from values already cut
// down, so it can land one quantum lower, hence the allowance of 1 per byte.
TEST_F(BikeTest, RoundTripKeepsEveryByteAndBody)
{
    bike_ptr b = bike_make();
    general_pose(b.get());
    bike_rotate(b.get(), 0.3, 1, 0.2, 0.4);
    // The world step clears applied torques, so this acts for one step. The five steps after it
    // let the wheel turn on, leaving joints away from their rest angles.
    dBodyAddTorque(b->bodies[bike_body_front_wheel], 30, 0, 0);
    dWorldStep(physics_world, physics_step_length);
    for (int k = 0; k < 5; ++k)
        dWorldStep(physics_world, physics_step_length);
    packed_bike_state first = pack(b.get());
    std::array<std::array<double, 3>, bike_body_count> before;
    for (int k = 0; k < bike_body_count; ++k) {
        const dReal* p = dBodyGetPosition(b->bodies[k]);
        before[size_t(k)] = {p[0], p[1], p[2]};
    }
    bike_unpack_state(b.get(), first, 5, 1, 50);
    packed_bike_state second = pack(b.get());
    for (int k = 0; k < packed_bike_state_size; ++k)
        EXPECT_LE(std::abs(int(first[size_t(k)]) - int(second[size_t(k)])), 1) << "byte " << k;
    // Quanta: the frame's 1024 ft over 2^24, a few 1/255 turns of joints on
    // arms of a few feet further out.
    for (int k = 0; k < bike_body_count; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(dBodyGetPosition(b->bodies[k])[c], before[size_t(k)][size_t(c)], 0.02)
                << k << " " << c;
}

// One step is 1/128 s, so 0.1 ft between successive states means 12.8 ft/s, and a turn of 0.01 rad
// means 1.28 rad/s.
TEST_F(BikeTest, VelocitiesFollowFromTheMoveBetweenStates)
{
    bike_ptr a = bike_make();
    bike_translate(a.get(), 500, 0, 500);
    packed_bike_state s0 = pack(a.get());
    bike_translate(a.get(), 0.1, 0, 0);
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0, 1, 0, 0.01);
    dBodySetRotation(a->bodies[bike_body_frame], r);
    packed_bike_state s1 = pack(a.get());

    // A second bike, never moved directly, so that its velocities can come only from the two
    // unpacks.
    bike_ptr b = bike_make();
    bike_unpack_state(b.get(), s0, 5, 1, 10);
    bike_unpack_state(b.get(), s1, 5, 1, 11);
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    const dReal* w = dBodyGetAngularVel(b->bodies[bike_body_frame]);
    EXPECT_NEAR(v[0], 12.8, 0.128);
    EXPECT_NEAR(w[1], 1.28, 0.0128);
    EXPECT_NEAR(w[0], 0, 0.02);

    // Marker velocities that no move here would produce. The calls passing 0 and 3 must leave them
    // as they are.
    dBodySetLinearVel(b->bodies[bike_body_frame], 1, 2, 3);
    bike_unpack_state(b.get(), s0, 5, 0, 12);
    EXPECT_EQ(dBodyGetLinearVel(b->bodies[bike_body_frame])[1], 2);
    bike_unpack_state(b.get(), s1, 5, 3, 0);
    EXPECT_EQ(dBodyGetLinearVel(b->bodies[bike_body_frame])[2], 3);
    bike_unpack_state(b.get(), s0, 5, 2, 13);  // two steps back: half the speed
    // The move is 0.1 ft back over 2/128 s, which is -6.4 ft/s.
    EXPECT_NEAR(dBodyGetLinearVel(b->bodies[bike_body_frame])[0], -6.4, 0.1);
}

// The result is the turn's axis times its angle over the time. Two equal orientations have no
// axis, and must give exact zeros instead of a division by zero.
TEST(QuatDelta, AxisAndAngleOfSmallAndNoTurns)
{
    dQuaternion id = {1, 0, 0, 0};
    EXPECT_EQ(quat_delta_angular_velocity(id, id, 1.0 / 128), (std::array<double, 3>{0, 0, 0}));
    struct turn_case {
        double x, y, z, angle;
    };
    // The axes are unit length, so each part of the result is axis * angle / 0.5: 0.02 about x
    // gives 0.04, and the negative angle must keep its sign.
    for (turn_case c : {turn_case{1, 0, 0, 0.02}, {0, 1, 0, -0.03}, {0, 0, 1, 0.5},
                        {0.6, 0.8, 0, 0.1}}) {
        dQuaternion q;
        dQFromAxisAndAngle(q, c.x, c.y, c.z, c.angle);
        std::array<double, 3> w = quat_delta_angular_velocity(id, q, 0.5);
        EXPECT_NEAR(w[0], c.x * c.angle * 2, 1e-6) << c.angle;
        EXPECT_NEAR(w[1], c.y * c.angle * 2, 1e-6) << c.angle;
        EXPECT_NEAR(w[2], c.z * c.angle * 2, 1e-6) << c.angle;
    }
}

}  // namespace
