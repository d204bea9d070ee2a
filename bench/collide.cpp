/*
 * Collision bench: 40 bikes in the rest pose spaced along pinegully's
 * course, every pose reset before each step. Per step each bike makes its
 * two tyre contacts and five body-part contacts with the ground, every
 * pair of bikes meets as the bike-against-bike driver tests them (each
 * shape of one against the other's two wheels and five body shapes), then
 * the world is stepped and the contact group emptied. Prints the time per
 * step of the collisions and of the world step and their ratio; the goal
 * is a ratio of at most 1.
 *
 * Runs against the build's sample data (needs a display for the GL
 * context the terrain and the number plates use: run it under xvfb-run).
 */
#include "bench_machine.h"
#include "bike/collision/shape_collide.h"
#include "bike/collision/terrain_contact.h"
#include "bike/physics/bike.h"
#include "bike/physics/physics_world.h"
#include "platform/window/window.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain_files.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int bench_bikes = 40;
constexpr int warm_steps = 64;
constexpr int timed_steps = 1024;

struct spot {
    float x, z, heading;  // heading: the bike's front (-z) turned about y
};

// Points at equal arc length round the closed polyline of the normal lap's
// gates, each facing along its segment.
std::vector<spot> course_spots(int count)
{
    std::vector<std::array<float, 2>> path;
    for (int k = timing.first_lap_length; k < timing.first_lap_length + timing.normal_lap_length;
         k++) {
        int e = timing.lap_sequence[size_t(k)];
        const timing_gate& g = timing.gates[size_t(e % timing_untimed)];
        path.push_back({g.point[0], g.point[2]});
    }
    std::vector<spot> spots;
    if (path.size() < 2)
        return spots;
    float total = 0;
    for (size_t k = 0; k < path.size(); k++) {
        const auto &a = path[k], &b = path[(k + 1) % path.size()];
        total += std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    size_t seg = 0;
    float seg_start = 0;
    for (int n = 0; n < count; n++) {
        float at = total * float(n) / float(count);
        for (;;) {
            const auto &a = path[seg], &b = path[(seg + 1) % path.size()];
            float len = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (at <= seg_start + len || seg + 1 == path.size()) {
                float u = len > 0 ? (at - seg_start) / len : 0;
                float dx = b[0] - a[0], dz = b[1] - a[1];
                spots.push_back({a[0] + u * dx, a[1] + u * dz, std::atan2(-dx, -dz)});
                break;
            }
            seg_start += len;
            seg++;
        }
    }
    return spots;
}

// The rest pose stands on ground at height 0 with its tyres at sag: turn
// it to the heading, move the middle of its axles over the spot and down to
// the lower of the two ground heights under the axles, so that both tyres
// sit at least at sag.
void place(bike* b, const terrain& t, const spot& s)
{
    bike_reset_pose(b);
    bike_rotate(b, 0, 1, 0, s.heading);
    const dReal* f = dBodyGetPosition(b->front_wheel.body);
    const dReal* r = dBodyGetPosition(b->rear_wheel.body);
    double dx = s.x - (f[0] + r[0]) / 2, dz = s.z - (f[2] + r[2]) / 2;
    double dy = std::fmin(terrain_height_at(t, float(f[0] + dx), float(f[2] + dz)),
                          terrain_height_at(t, float(r[0] + dx), float(r[2] + dz)));
    bike_translate(b, dx, dy, dz);
}

struct pose {
    std::array<float, 3> position;
    std::array<float, 9> rotation;
};

pose body_pose(dBodyID body)
{
    const dReal* p = dBodyGetPosition(body);
    const dReal* r = dBodyGetRotation(body);
    return {{float(p[0]), float(p[1]), float(p[2])},
            {float(r[0]), float(r[1]), float(r[2]), float(r[4]), float(r[5]), float(r[6]),
             float(r[8]), float(r[9]), float(r[10])}};
}

// A bike's seven shapes in driver order (front wheel, rear wheel, frame,
// fork upper, fork lower, swingarm, rider) with their bodies and poses; the
// last five are the body parts.
struct part {
    shape* s;
    dBodyID body;
    pose at;
};
constexpr int first_body_part = 2;

std::array<part, 7> bike_parts(bike* b)
{
    const std::pair<shape*, int> order[7] = {{b->front_wheel_shape, bike_body_front_wheel},
                                             {b->rear_wheel_shape, bike_body_rear_wheel},
                                             {b->frame_shape, bike_body_frame},
                                             {b->fork_upper_shape, bike_body_fork_upper},
                                             {b->fork_lower_shape, bike_body_fork_lower},
                                             {b->swingarm_shape, bike_body_swingarm},
                                             {b->rider_shape, bike_body_rider}};
    std::array<part, 7> parts;
    for (int k = 0; k < 7; k++) {
        dBodyID body = b->bodies[size_t(order[k].second)];
        parts[size_t(k)] = {order[k].first, body, body_pose(body)};
    }
    return parts;
}

// Touches counted by kind: tyres on the ground, body parts on the ground,
// calls between bikes that touched.
struct touch_count {
    long tyres, parts, pairs;
};

void collide_all(const terrain& t, const std::vector<bike*>& bikes, touch_count* n)
{
    std::vector<std::array<part, 7>> parts;
    for (bike* b : bikes)
        parts.push_back(bike_parts(b));
    for (size_t i = 0; i < bikes.size(); i++) {
        n->tyres += contact_wheel_terrain(t, bikes[i]->front_wheel, 1);
        n->tyres += contact_wheel_terrain(t, bikes[i]->rear_wheel, 1);
        for (int k = first_body_part; k < 7; k++) {
            part& p = parts[i][size_t(k)];
            if (p.s)
                n->parts += shape_collide_terrain(*p.s, p.body, p.at.position, p.at.rotation, t);
        }
    }
    for (size_t i = 0; i < bikes.size(); i++) {
        for (size_t j = i + 1; j < bikes.size(); j++) {
            for (part& pa : parts[i]) {
                if (!pa.s)
                    continue;
                n->pairs += collide_shape_wheel(*pa.s, pa.body, pa.at.position, pa.at.rotation,
                                                bikes[j]->front_wheel, 0);
                n->pairs += collide_shape_wheel(*pa.s, pa.body, pa.at.position, pa.at.rotation,
                                                bikes[j]->rear_wheel, 0);
                for (int k = first_body_part; k < 7; k++) {
                    part& pb = parts[j][size_t(k)];
                    if (pb.s)
                        n->pairs +=
                            collide_shape_shape(*pa.s, pa.body, pa.at.position, pa.at.rotation,
                                                *pb.s, pb.body, pb.at.position, pb.at.rotation, 0);
                }
            }
        }
    }
}

}  // namespace

int main()
{
    std::string scratch =
        (std::filesystem::temp_directory_path() / "rv_bench_collide_XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "bench_collide: no scratch folder\n");
        return 1;
    }
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("BRAM_LOGFILE", (">" + scratch + "/lastlog.txt").c_str(), 1);

    bram_window* win = gl_open("bench_collide", 64, 64, 0, 0, 16, 0, 0);
    if (!win) {
        std::fprintf(stderr, "bench_collide: no GL context\n");
        return 1;
    }
    physics_open();
    terrain& t = terrain_instance;
    current_terrain = &t;
    if (!terrain_load(&t, "@pinegully") || !track_load_timing_gates("@pinegully/timing_gates")) {
        std::fprintf(stderr, "bench_collide: pinegully did not load\n");
        return 1;
    }
    std::vector<spot> spots = course_spots(bench_bikes);
    std::vector<bike*> bikes;
    int shapes = 0;
    for (int k = 0; k < int(spots.size()); k++) {
        bikes.push_back(bike_create("crf250(2009)", k, "1", nullptr, nullptr, nullptr, nullptr));
        for (const part& p : bike_parts(bikes.back()))
            shapes += p.s != nullptr;
    }

    using clock = std::chrono::steady_clock;
    clock::duration in_collide{}, in_step{};
    touch_count n{};
    for (int step = 0; step < warm_steps + timed_steps; step++) {
        for (size_t k = 0; k < bikes.size(); k++)
            place(bikes[k], t, spots[k]);
        clock::time_point t0 = clock::now();
        collide_all(t, bikes, &n);
        clock::time_point t1 = clock::now();
        dWorldStep(physics_world, physics_step_length);
        dJointGroupEmpty(contact_group);
        clock::time_point t2 = clock::now();
        if (step >= warm_steps) {
            in_collide += t1 - t0;
            in_step += t2 - t1;
        }
    }

    auto per_step = [](clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / timed_steps;
    };
    double c = per_step(in_collide), w = per_step(in_step);
    double steps = warm_steps + timed_steps;
    std::printf("bikes: %zu on pinegully with %d of their %zu shapes, %d timed steps\n",
                bikes.size(), shapes, 7 * bikes.size(), timed_steps);
    std::printf("per step: %.1f tyres and %.1f body parts on the ground, %.1f touches between "
                "bikes\n",
                double(n.tyres) / steps, double(n.parts) / steps, double(n.pairs) / steps);
    std::printf("collisions: %.1f us/step\n", c);
    std::printf("world step: %.1f us/step\n", w);
    std::printf("ratio collisions / world step: %.3f (goal <= 1)\n", c / w);
    std::printf("machine: %s\n", bench_machine().c_str());

    for (bike* b : bikes)
        bike_destroy(b);
    terrain_free(&t);
    physics_contact_group_destroy();
    physics_close();
    gl_close(win);
    std::filesystem::remove_all(scratch);
    return 0;
}
