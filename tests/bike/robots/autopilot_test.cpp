// The robot controller's choices that do not need a race.
#include "bike/robots/autopilot.h"

#include "bike/bike_fixture.h"
#include "bike/robots/line_store.h"
#include "foundation/core/console.h"
#include "track/objects/timing.h"

#include <cstring>

namespace {

TEST_F(BikeTest, PersonalitiesByName)
{
    bike_ptr b = bike_make();
    autopilot_set_personality(b.get(), "pell");
    EXPECT_EQ(b->personality, 3);
    console_clear();
    autopilot_set_personality(b.get(), "nobody");
    EXPECT_EQ(b->personality, 1);
    EXPECT_STREQ(console_line_back(0), "auto pilot personality 'nobody' not found\n");
    autopilot_set_personality(b.get(), "empty");  // row 0 is a human's
    EXPECT_EQ(b->personality, 1);

    autopilot_set_personality(b.get(), "quonta");
    EXPECT_EQ(autopilot_plan_type(b.get(), 12), 1);
    EXPECT_EQ(autopilot_plan_type(b.get(), 10), 2);
}

TEST(Autopilot, PlanBoostAndTraction)
{
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 40 * 128), 0.6f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 50 * 128), 0.8f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 1, 70 * 128), 1.0f);
    EXPECT_FLOAT_EQ(autopilot_boosted_weight(0.6f, 0, 70 * 128), 0.6f);
    EXPECT_FLOAT_EQ(autopilot_traction(16), 0);
    EXPECT_FLOAT_EQ(autopilot_traction(20), 0);
    EXPECT_FLOAT_EQ(autopilot_traction(8), 0.5f);
}

TEST_F(BikeTest, WithoutLinesARobotStaysOnTheGrid)
{
    lines_store_allocate(1, 1);
    bike_ptr b = bike_make();
    autopilot_set_personality(b.get(), "zoff");
    race_clock_view race;
    race.race_start_tick = 0;
    for (int tick : {0, 700, 2000}) {
        race.race_clock = tick;
        autopilot_step(b.get(), race);
        EXPECT_EQ(b->front_brake, 1) << tick;
        EXPECT_EQ(b->rear_brake, 1) << tick;
        EXPECT_EQ(b->throttle, 0) << tick;
        EXPECT_EQ(b->dab, 1) << tick;
        EXPECT_EQ(b->clutch, 0) << tick;
    }
    EXPECT_EQ(b->robot_path.count, 0);
    lines_store_free();
}

TEST_F(BikeTest, LaunchOpensTheClutchOverAQuarterSecond)
{
    bike_ptr b = bike_make();
    autopilot_launch(b.get(), 0.125f);
    EXPECT_FLOAT_EQ(b->clutch, 0.5f);
    EXPECT_FLOAT_EQ(b->dab, 0.5f);
    EXPECT_EQ(b->throttle, 1);
    EXPECT_FALSE(b->option_bits & bike_option_auto_shift);
    autopilot_launch(b.get(), 1);
    EXPECT_EQ(b->clutch, 1);
    EXPECT_TRUE(b->option_bits & bike_option_auto_shift);
}

}  // namespace

namespace {

// A human heads for the point four ahead on the fastest line of its
// stretch, into the next segment's line near the end, and for the next
// gate without lines.
TEST_F(BikeTest, HumanTargetFollowsTheFastestLine)
{
    track_timing saved = timing;
    timing = {};
    timing.gates.push_back({{100, 0, 0}, {1, 0, 0}, 6, 0});
    timing.gate_count = 1;
    timing.lap_sequence = {0, 0};
    timing.first_lap_length = timing.normal_lap_length = 1;
    timing.first_lap_timed = timing.normal_lap_timed = 1;
    bike_ptr b = bike_make();
    float out[3];
    lines_store_allocate(1, 1);
    autopilot_target_point(b.get(), out, 0);
    EXPECT_EQ(out[0], 100);

    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    float x0 = float(f[0]), y0 = float(f[1]), z0 = float(f[2]);
    auto line = [&](float from, int n, int time1) {
        line_slot s;
        for (int k = 0; k < n; ++k)
            s.points.push_back({x0 + from + float(k), y0, z0, 20, 0});
        s.time1 = time1;
        s.id = time1;
        return s;
    };
    lines_segment(0)[0] = line(0, 10, 500);
    lines_segment(0)[1] = line(0.25f, 10, 400);  // faster
    lines_segment(1)[0] = line(30, 10, 300);
    autopilot_target_point(b.get(), out, 0);
    EXPECT_FLOAT_EQ(out[0], x0 + 4.25f);

    lines_segment(0)[1] = line(-7, 10, 400);  // nearest is point 7 of 10
    autopilot_target_point(b.get(), out, 0);
    EXPECT_FLOAT_EQ(out[0], x0 + 30 + 1);
    lines_store_free();
    timing = saved;
}

}  // namespace

namespace {

// The first pick of a race: the robot takes the line that scores best,
// marks it and every line ending near it as just picked, and starts its
// path 10 ft along.
TEST_F(BikeTest, FirstPickMarksLinesEndingNearby)
{
    lines_store_allocate(1, 1);
    bike_ptr b = bike_make();
    autopilot_set_personality(b.get(), "zoff");
    const dReal* f = dBodyGetPosition(b->bodies[bike_body_frame]);
    auto line = [&](float side, float end_side, int id) {
        line_slot s;
        for (int k = 0; k < 12; ++k) {
            float t = float(k) / 11;
            s.points.push_back({float(f[0]) + side + (end_side - side) * t, float(f[1]),
                                float(f[2]) - 5 * float(k), 20, 0});
        }
        s.id = id;
        s.last_pick = -1000;
        return s;
    };
    auto segment = lines_segment(0);
    segment[0] = line(0, 0, 11);
    segment[1] = line(6, 1, 12);  // starts further off, ends 1 ft away
    segment[2] = line(0.5f, 20, 13);
    race_clock_view race;
    race.race_clock = 100;
    autopilot_step(b.get(), race);
    EXPECT_EQ(b->line_ring[0], 11);
    EXPECT_EQ(b->robot_stretch, 1);
    EXPECT_EQ(segment[0].last_pick, 100);
    EXPECT_EQ(segment[1].last_pick, 100);
    EXPECT_EQ(segment[2].last_pick, -1000);
    ASSERT_EQ(b->robot_path.count, 5 + 12);
    EXPECT_EQ(b->robot_path_index, 5 + 3);  // first point more than 10 ft from the start
    EXPECT_EQ(b->robot_last_advance_tick, 3840);
    lines_store_free();
}

}  // namespace
