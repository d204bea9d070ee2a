// Terrain speed: one lap of pinegully flown 6 ft above the ground at 60 ft/s
// through its checkpoints, 1/60 s of path per frame, in a 1024 x 768 window
// at default settings. Prints frames per second of the whole loop, the
// terrain's own time per frame (update, textures, draw, glFinish), the
// polygons and composite quads, then the node-error slices after one edit.
//
//   terrain [--fbo] [--digest] [--shot file.png [frame]]
// --fbo composites through the framebuffer object ("Use Framebuffer Objects"
// on); --digest reads back every frame's colours and depths after the
// terrain and prints one digest of them all (its times then mean nothing);
// --shot saves that frame, else the lap's middle, as a picture, and with a
// frame number the bench stops there.
#include "bench_machine.h"
#include "foundation/files/stream.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/view.h"
#include "foundation/image/image.h"
#include "platform/window/window.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/lod.h"
#include "track/terrain/mesh.h"
#include "track/terrain/shading.h"
#include "track/terrain/terrain.h"
#include "track/terrain/terrain_files.h"

#include <GL/gl.h>
#include <sys/utsname.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench_clock = std::chrono::steady_clock;

double ms_since(bench_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

// CPU time of this thread: less disturbed by other loads than the clock.
double thread_cpu_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The checkpoints of the lap, in the file's order.
std::vector<std::array<float, 2>> checkpoints(const char* path)
{
    std::vector<std::array<float, 2>> out;
    file_handle f(file_open(path, "rb"));
    if (!f)
        return out;
    char line[1024];
    int in_list = 0;
    while (file_gets(f.get(), line, sizeof line)) {
        if (std::strncmp(line, "checkpoints:", 12) == 0) {
            in_list = 1;
            continue;
        }
        float r, x, y, z;
        if (in_list && std::sscanf(line, "%f [%f %f %f]", &r, &x, &y, &z) == 4)
            out.push_back({x, z});
        else if (in_list)
            break;
    }
    return out;
}

// Points 1 ft apart along the closed polyline.
std::vector<std::array<float, 2>> path_points(const std::vector<std::array<float, 2>>& gates, float step)
{
    std::vector<std::array<float, 2>> out;
    float carry = 0;
    for (size_t k = 0; k < gates.size(); k++) {
        std::array<float, 2> a = gates[k], b = gates[(k + 1) % gates.size()];
        float len = std::hypot(b[0] - a[0], b[1] - a[1]);
        for (float d = carry; d < len; d += step)
            out.push_back({a[0] + (b[0] - a[0]) * d / len, a[1] + (b[1] - a[1]) * d / len});
        carry = std::fmod(carry - len, step);
        if (carry < 0)
            carry += step;
    }
    return out;
}

void look_along(terrain* t, std::array<float, 2> p, std::array<float, 2> dir2)
{
    float len = std::hypot(dir2[0], dir2[1]);
    float c = std::cos(0.1f), s = std::sin(0.1f);
    std::array<float, 3> d = {dir2[0] / len * c, -s, dir2[1] / len * c};
    std::array<float, 3> eye = {p[0], terrain_height_at(*t, p[0], p[1]) + 6, p[1]};
    t->camera = eye;
    t->view_dir = d;
    // side = d x up, up' = side x d
    std::array<float, 3> side = {-d[2], 0, d[0]};
    float sl = std::hypot(side[0], side[2]);
    side[0] /= sl, side[2] /= sl;
    std::array<float, 3> up = {side[1] * d[2] - side[2] * d[1], side[2] * d[0] - side[0] * d[2],
                               side[0] * d[1] - side[1] * d[0]};
    float m[16] = {side[0], up[0], -d[0], 0, side[1], up[1], -d[1], 0, side[2], up[2], -d[2], 0, 0, 0, 0, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
    glTranslatef(-eye[0], -eye[1], -eye[2]);
}

struct stats {
    double mean, p95, worst;
};

stats summarise(std::vector<double> v)
{
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    return {sum / double(v.size()), v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))], v.back()};
}

// FNV-1a over the frame's colours and depths, folded into `digest`.
void digest_frame(uint64_t* digest)
{
    std::vector<uint8_t> rgb(size_t(1024) * 768 * 3);
    std::vector<uint32_t> depth(size_t(1024) * 768);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadPixels(0, 0, 1024, 768, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
    auto fold = [&](const uint8_t* p, size_t n) {
        for (size_t k = 0; k < n; k++)
            *digest = (*digest ^ p[k]) * 1099511628211ull;
    };
    fold(rgb.data(), rgb.size());
    fold(reinterpret_cast<const uint8_t*>(depth.data()), depth.size() * sizeof(uint32_t));
}

void save_shot(const char* path)
{
    std::vector<uint8_t> rgb(size_t(1024) * 768 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (!image_png_write_rgb(path, rgb.data(), 1024, 768))
        std::fprintf(stderr, "cannot write %s\n", path);
}

} // namespace

int main(int argc, char** argv)
{
    int use_fbo = 0, use_digest = 0;
    for (; argc >= 2; argc--, argv++) {
        if (std::strcmp(argv[1], "--fbo") == 0)
            use_fbo = 1;
        else if (std::strcmp(argv[1], "--digest") == 0)
            use_digest = 1;
        else
            break;
    }
    uint64_t digest = 14695981039346656037ull;
    const char* shot = argc >= 3 && std::strcmp(argv[1], "--shot") == 0 ? argv[2] : nullptr;
    long shot_frame = argc >= 4 ? std::atol(argv[3]) : -1;
    setenv("RV_HOME", RV_RUN_DIR, 0);
    bram_window* win = gl_open("Rutvale terrain bench", 1024, 768, 32, 0, 24, 0, 0);
    if (!win) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    gl_init_extensions();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // as start-up sets it: small mip levels are packed
    // "Use Framebuffer Objects" is No by default: start-up clears the flag.
    if (!use_fbo)
        gl_caps.has_framebuffer_object = 0;
    terrain* t = &terrain_instance;
    current_terrain = t;
    auto load0 = bench_clock::now();
    if (!terrain_load(t, "@pinegully")) {
        std::fprintf(stderr, "pinegully did not load\n");
        return 1;
    }
    double load_ms = ms_since(load0);
    std::vector<std::array<float, 2>> path = path_points(checkpoints("@pinegully/timing_gates"), 1.0f);
    if (path.size() < 2) {
        std::fprintf(stderr, "no checkpoints\n");
        return 1;
    }
    std::printf("machine: %s\n", (bench_machine() + ", GL " + gl_caps.renderer).c_str());
    std::printf("pinegully: n = %d, %d x %d points, tolerance %g ft, detail_size %d, %s, load %.0f ms\n",
                t->max_level, t->grid_size, t->grid_size, double(t->error_tolerance), t->detail_size,
                t->framebuffer ? "framebuffer object" : "back buffer", load_ms);
    std::printf("lap: %zu frames (1 ft each)\n", path.size());

    std::vector<double> terrain_ms;
    double first_ms = 0, polygons = 0, quads = 0, update_textures_ms = 0, draw_ms = 0;
    // Where the main thread is: in our calls and GL's work on this thread,
    // or waiting in glFinish for the rasterizer threads.
    double textures_calls_ms = 0, draw_calls_ms = 0, cpu_ms = 0;
    int first_quads = 0;
    auto loop0 = bench_clock::now();
    for (size_t k = 0; k < path.size(); k++) {
        const frame_info* fi = gl_begin_frame(win);
        if (!fi) {
            std::fprintf(stderr, "the window shows no frame\n");
            return 1;
        }
        std::array<float, 2> next = path[(k + 1) % path.size()];
        auto t0 = bench_clock::now();
        double cpu0 = thread_cpu_ms();
        terrain_update(t);
        t->camera = {path[k][0], 0, path[k][1]};
        terrain_update_textures(t);
        double textures_calls = ms_since(t0);
        glFinish();
        double textures_ms = ms_since(t0);
        // Compositing may use the back buffer: the frame is cleared after it.
        glClearColor(0.5f, 0.6f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view_set_projection(1024, 768, 110);
        look_along(t, path[k], {next[0] - path[k][0], next[1] - path[k][1]});
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        auto draw0 = bench_clock::now();
        terrain_draw(t);
        double draw_calls = ms_since(draw0);
        glFinish();
        double ms = ms_since(t0);
        double cpu = thread_cpu_ms() - cpu0;
        if (use_digest)
            digest_frame(&digest);
        if (k > 0) {
            update_textures_ms += textures_ms;
            draw_ms += ms - textures_ms;
            textures_calls_ms += textures_calls;
            draw_calls_ms += draw_calls;
            cpu_ms += cpu;
        }
        if (k == 0) {
            first_ms = ms;
            first_quads = t->composite_quads;
        } else {
            terrain_ms.push_back(ms);
            polygons += t->ground_polygons;
            quads += t->composite_quads;
        }
        if (shot && long(k) == (shot_frame < 0 ? long(path.size() / 2) : shot_frame)) {
            save_shot(shot);
            if (shot_frame >= 0)
                return 0;
        }
        gl_end_frame(win);
    }
    double loop_s = ms_since(loop0) / 1000;
    stats s = summarise(terrain_ms);
    double frames = double(terrain_ms.size());
    std::printf("first frame: %.1f ms (low-detail composites and one slot, %d detail quads)\n", first_ms,
                first_quads);
    std::printf("whole loop: %.1f frames per second\n", double(path.size()) / loop_s);
    std::printf("terrain per frame: mean %.2f ms (%.2f of the 5 ms floor), 95th percentile %.2f ms "
                "(%.2f of 8 ms), worst %.2f ms\n",
                s.mean, s.mean / 5, s.p95, s.p95 / 8, s.worst);
    std::printf("of which: update and textures %.2f ms, clear and draw %.2f ms (means, each ended by "
                "glFinish)\n",
                update_textures_ms / frames, draw_ms / frames);
    std::printf("before glFinish: update and textures %.2f ms, terrain_draw %.2f ms (the rest is the "
                "clear, the projection and the waits)\n",
                textures_calls_ms / frames, draw_calls_ms / frames);
    std::printf("main thread CPU per frame in the terrain: %.2f ms\n", cpu_ms / frames);
    std::printf("mean ground_polygons %.0f, mean composite_quads %.1f\n", polygons / frames, quads / frames);
    if (use_digest)
        std::printf("digest of every frame's colours and depths: %016llx\n", (unsigned long long)digest);

    // Node errors after an edit, one slice per frame while drawing goes on.
    t->change_count++;
    int slices = 0;
    long long most_units = 0;
    double most_ms = 0;
    std::vector<double> slice_ms;
    for (size_t k = 0;; k++) {
        const frame_info* fi = gl_begin_frame(win);
        if (!fi)
            return 1;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        auto t0 = bench_clock::now();
        int done = terrain_errors_update(t, 1000);
        double ms = ms_since(t0);
        slices++;
        most_units = std::max(most_units, terrain_errors_last_units());
        most_ms = std::max(most_ms, ms);
        slice_ms.push_back(ms);
        terrain_upload_shading(t, 1);
        std::array<float, 2> p = path[k % path.size()], next = path[(k + 1) % path.size()];
        view_set_projection(1024, 768, 110);
        look_along(t, p, {next[0] - p[0], next[1] - p[1]});
        terrain_draw(t);
        gl_end_frame(win);
        if (done)
            break;
    }
    std::printf("node errors after one edit: %d slices, at most %lld units and %.3f ms in one slice "
                "(%.2f of the 0.2 ms floor)\n",
                slices, most_units, most_ms, most_ms / 0.2);
    stats sl = summarise(slice_ms);
    std::printf("slices: mean %.3f ms, 95th percentile %.3f ms (a slice the machine preempted shows as "
                "the worst)\n",
                sl.mean, sl.p95);
    terrain_free(t);
    gl_close(win);
    return 0;
}
