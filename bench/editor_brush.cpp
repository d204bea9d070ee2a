// Editor brush speed: one application of each height brush at the largest
// radius over rough ground, on a 1025 x 1025 field spaced 1 ft in a
// 640 x 512 window at zoom 4 (a 32 ft brush, about 3200 points). A brush
// acts every 32nd step (Snap every 16th), so the floor is one application
// within a step of 1/128 s: 128 applications per second.
#include "bench_machine.h"
#include "track/editor/editor.h"
#include "track/editor/editor_brush.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using bench_clock = std::chrono::steady_clock;
constexpr double floor_per_second = 128;

terrain rough_field()
{
    terrain t;
    t.max_level = 9;
    t.grid_size = terrain_grid_size(9);
    t.spacing = 1;
    t.tile_size = 2;
    t.field_size = 1024;
    size_t n = size_t(t.grid_size) * size_t(t.grid_size);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> h(-20, 20);
    t.heights.resize(n);
    for (float& v : t.heights)
        v = h(rng);
    t.shading.assign(n * 3, 100);
    t.shadows.assign(n, 0);
    t.min_height = -20;
    t.max_height = 20;
    return t;
}

// Applications per second, timed over at least half a second; every
// application measures against the same snapshot.
double rate(editor_mode mode, float strength)
{
    editor.mode = mode;
    editor.strength = strength;
    editor.profile[0] = {0, 0};
    editor.profile[1] = {100, 10};
    editor.profile_count = 2;
    int count = 0;
    auto t0 = bench_clock::now();
    double seconds = 0;
    while (seconds < 0.5) {
        float jitter = float(count % 7);
        if (mode == editor_mode::snap)
            editor_snap_apply(500 + jitter, 500);
        else
            editor_brush_apply(500 + jitter, 500);
        ++count;
        seconds = std::chrono::duration<double>(bench_clock::now() - t0).count();
    }
    return count / seconds;
}

} // namespace

int main()
{
    terrain t = rough_field();
    editor_set_window(640, 512, 320, 256);
    editor_init(nullptr, &t);
    editor.zoom = 4;
    struct brush {
        const char* name;
        editor_mode mode;
        float strength;
    };
    const brush brushes[] = {
        {"Raise", editor_mode::raise, 8},
        {"Smooth strength 8", editor_mode::smooth, 8},
        {"Smooth strength 40", editor_mode::smooth, 40},
        {"Smooth strength 200", editor_mode::smooth, 200},
        {"Gradient Linear Paint", editor_mode::gradient_linear_paint, 0.5f},
        {"Gradient Radial Add", editor_mode::gradient_radial_add, 1},
        {"Snap strength 16", editor_mode::snap, 16},
    };
    std::printf("editor brush applications per second (floor %.0f), %.0f ft brush\n", floor_per_second,
                double(editor.radius_px * editor_feet_per_pixel()));
    for (const brush& b : brushes) {
        double r = rate(b.mode, b.strength);
        std::printf("  %-24s %10.1f /s  ratio %.2f\n", b.name, r, r / floor_per_second);
    }
    std::printf("machine: %s\n", bench_machine().c_str());
    editor_shutdown();
    return 0;
}
