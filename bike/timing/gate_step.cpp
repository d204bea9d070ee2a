/*
 * The gate step. A rider's next gate is found by trying the positions
 * around its gate count: the next three ahead, and two behind for a rider
 * who skipped a gate and comes back for it (the gate just passed is never
 * tried, so standing in it counts nothing). Skipped positions carry the
 * stamp -1, and a rider never gets past a lap line it has not crossed.
 */
#include "bike/timing/gate_step.h"

#include "bike/physics/bike.h"
#include "bike/physics/bike_timing.h"
#include "bike/rider/rider_pose.h"
#include "bike/robots/autopilot.h"
#include "bike/robots/line_learning.h"
#include "track/objects/timing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int record_interval_mask = 31;  // a path point every 32 steps
constexpr int ticks_per_second = 128;
constexpr float standing_speed = 5;  // ft/s

float frame_speed(const bike* b)
{
    const dReal* v = dBodyGetLinearVel(b->bodies[bike_body_frame]);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

void record_path_point(bike* b)
{
    dBodyID frame = b->bodies[bike_body_frame];
    const dReal* p = dBodyGetPosition(frame);
    line_point point = {float(p[0]), float(p[1]), float(p[2]), frame_speed(b), body_lean_angle(frame)};
    if (b->front_wheel.contact.depth <= 0 && b->rear_wheel.contact.depth <= 0)
        point.speed = -point.speed;
    array_append(b->recorded_paths[size_t(race_timed_gate_count(b->gates_passed) & 1)], point);
}

void detect_mishap(bike* b, const race_clock_view& race)
{
    if (b->mishap == 0) {
        if (race.race_clock > race.race_start_tick + 2 * ticks_per_second && frame_speed(b) < standing_speed)
            b->mishap = 1;
        return;
    }
    if (b->mishap != 1)
        return;
    b->mishap = 2;
    if (!b->personality)
        return;
    int g = b->gates_passed;
    robot_fail_stretch_line(b, race_timed_gate_count(g));
    int last_stamp = g > 0 ? bike_get_gate_time(b, g - 1) : -1;
    if (race.race_clock - last_stamp < ticks_per_second)
        robot_fail_stretch_line(b, race_timed_gate_count(std::max(g - 1, 0)));
    robot_clear_line_ring(b);
}

int lap_end(int p)
{
    int past = p + 1 - timing.first_lap_length;
    return past >= 0 && timing.normal_lap_length > 0 && past % timing.normal_lap_length == 0;
}

int through_gate(const bike* b, int p)
{
    int entry = timing_entry_at(p);
    if (entry < 0)
        return 0;
    int gate = timing_entry_gate(entry);
    if (gate < 0 || gate >= int(timing.gates.size()))
        return 0;
    const timing_gate& t = timing.gates[size_t(gate)];
    const dReal* w = dBodyGetPosition(b->bodies[bike_body_front_wheel]);
    float dx = float(w[0]) - t.point[0], dz = float(w[2]) - t.point[2];
    return dx * dx + dz * dz <= t.radius * t.radius && dx * t.direction[0] + dz * t.direction[2] >= 0;
}

// 1 with the offset of the gate counted.
int search_gates(const bike* b, int* offset)
{
    int g = b->gates_passed;
    int lost = 0;
    for (int i : {-3, -2, 0, 1, 2}) {
        int e = g + i;
        if (e < 0)
            continue;
        int unstamped = bike_get_gate_time(b, e) == -1;
        if (unstamped)
            lost = 1;
        if (through_gate(b, e)) {
            if (i >= 0 || lost) {
                *offset = i;
                return 1;
            }
        } else if (lap_end(e) && unstamped) {
            return 0;
        }
    }
    return 0;
}

int laps_completed(int gates)
{
    if (gates < timing.first_lap_length || timing.normal_lap_length <= 0)
        return 0;
    return (gates - timing.first_lap_length) / timing.normal_lap_length + 1;
}

// A finishing robot rolls out along the rest of its path.
void slow_down_path(bike* b)
{
    int n = b->robot_path.count;
    int h = std::clamp(int(autopilot_path_progress(b)), 0, std::max(n - 1, 0));
    for (int j = h; j < n; ++j)
        b->robot_path[j].speed *= 0.75f * float(n - j) / float(n - h) + 0.25f;
}

void check_lap(bike* b, const race_clock_view& race)
{
    int gates = b->gates_passed;
    if (b->finished || timing.normal_lap_length <= 0 || gates - timing.first_lap_length < 0 ||
        (gates - timing.first_lap_length) % timing.normal_lap_length != 0)
        return;
    int limit = race.final_lap == 0
                    ? 0
                    : timing.first_lap_length + timing.normal_lap_length * (race.final_lap - 1) - 1;
    if (race.leader_checkpoints > limit || laps_completed(gates) >= race.final_lap) {
        b->finished = 1;
        if (b->personality)
            slow_down_path(b);
    }
}

void cross_gate(bike* b, int offset, const race_clock_view& race)
{
    int g = b->gates_passed;
    if (b->mishap != 0)
        b->crash_bits |= 1 << (race_timed_gate_count(g) & 1);
    g += offset;
    bike_set_gate_time(b, g, race.race_clock);
    if (bike_get_gate_time(b, g) != race.race_clock)
        return;  // no room for the stamp: the crossing is dropped
    int entry = timing_entry_at(g);
    if (entry >= 0 && timing_entry_timed(entry)) {
        if (b->personality) {
            lines_book_robot(b, g);
        } else if (offset == 0) {
            lines_learn_from_rider(b, g);
        } else {
            array_clear(b->recorded_paths[0]);
            array_clear(b->recorded_paths[1]);
        }
    }
    b->gates_passed = g + 1;
    check_lap(b, race);
    bike_race_check_finish();
    b->mishap = 0;
}

}  // namespace

void bike_gate_step(bike* b, const race_clock_view& race)
{
    if (timing.gates.empty() || timing.gate_count <= 0 || b->finished)
        return;
    if (!b->personality && (race.race_clock & record_interval_mask) == 0)
        record_path_point(b);
    detect_mishap(b, race);
    int offset = 0;
    if (search_gates(b, &offset))
        cross_gate(b, offset, race);
}
