/*
 * Render bench: pinegully at default settings in a 1024 x 768 window, a
 * look-at camera 10 ft behind and 5 ft above a point moving at 40 ft/s
 * along the timing gates, ten riders in their rest pose 20 to 110 ft ahead
 * of it (placed each frame, no physics). Prints frames per second and ms
 * per frame (mean, median, 95th percentile), then ms per frame of each
 * drawing phase from a second run that finishes GL at every phase boundary
 * and looks for GL errors there (any fails the bench). Arguments: the frame count
 * (default 1200), a picture file and the frame it shows (default 0).
 *
 * Runs against the build's sample data; needs a display (xvfb-run).
 */
#include "bench_machine.h"
#include "bike/pending/bike.h"
#include "bike/physics/physics_world.h"
#include "game/hud/hud.h"
#include "game/render/cameras.h"
#include "game/render/scene.h"
#include "game/shell.h"
#include "bike/physics/roost.h"
#include "bike/robots/line_store.h"
#include "foundation/files/data_check.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
#include "track/terrain/lod.h"
#include "track/load/track_choice.h"
#include "foundation/image/texture.h"
#include "foundation/text/font.h"
#include "game/settings/settings.h"
#include "platform/window/window.h"
#include "track/objects/timing.h"
#include "track/objects/track_load.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/mesh.h"
#include "track/terrain/terrain.h"

#include <GL/gl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr double goal_fps = 60;

// Seconds on three clocks. The zero points differ, so only the difference of two readings of the
// same member means anything.
struct times {
    double process, thread, wall;
};

double seconds(const timeval& tv)
{
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

double clock_seconds(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The process figure sums user and system time of all threads, so it can grow faster than wall
// time when the GL driver draws on worker threads. The monotonic clock doesn't jump when the
// system date is set.
times now()
{
    rusage self;
    getrusage(RUSAGE_SELF, &self);
    return {seconds(self.ru_utime) + seconds(self.ru_stime), clock_seconds(CLOCK_THREAD_CPUTIME_ID),
            clock_seconds(CLOCK_MONOTONIC)};
}

// GL as start-up sets it, with the default settings.
int set_up_gl(bram_window* w)
{
    // Returns 0 both when no frame can begin and when the fonts don't load; main gives up on
    // either.
    if (!gl_begin_frame(w))
        return 0;
    gl_init_extensions();
    // Clears the capability itself, so code that tests the flag later takes the path without
    // framebuffer objects.
    if (settings.use_fbo.current == 0)
        gl_caps.has_framebuffer_object = 0;
    if (settings.use_shader.current != 0 && gl_caps.has_fragment_shader)
        shader_init();
    glEnable(GL_CULL_FACE);
    // Rows are packed without padding. At GL's default alignment of 4, a read-back 1023 pixels
    // wide would take 3072 bytes a row, not 3069, and overrun the buffer in write_ppm.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const char* unreadable;
    int ok = fonts_init(&unreadable);
    loading_screen_set_title(tex_load("!@title.ppm"));
    program.hud_tach_texture = tex_load("!@tach.png");
    program.hud_shifter_texture = tex_load("!@shifter.png");
    program.hud_pitboard_texture = tex_load("!@pitboard.png");
    gl_end_frame(w);
    return ok;
}


// A point at distance s along the gates (closed loop).
void gate_point(double s, float out[3], float dir[3])
{
    int n = timing.gate_count;
    // One gate or none gives no segment to follow: the path is then a straight line along x from
    // the middle of the field, at height 0.
    if (n < 2) {
        out[0] = out[2] = current_terrain->field_size / 2 + float(s);
        out[1] = 0;
        dir[0] = 1, dir[1] = 0, dir[2] = 0;
        return;
    }
    // Each outer pass is one lap, and s keeps what is left after each segment, so distances beyond
    // a lap wrap round. With segments of 30 and 50 ft, s = 45 leaves 15 after the first and lands
    // 0.3 of the way along the second. The guard ends the search if every segment has zero length.
    for (int guard = 0; guard < 100000; ++guard)
        for (int k = 0; k < n; ++k) {
            const float* a = timing.gates[size_t(k)].point;
            const float* b = timing.gates[size_t((k + 1) % n)].point;
            double dx = b[0] - a[0], dz = b[2] - a[2], len = std::sqrt(dx * dx + dz * dz);
            // Two gates at the same spot would otherwise divide by zero below.
            if (len <= 0)
                continue;
            if (s <= len) {
                out[0] = float(a[0] + dx * s / len);
                out[2] = float(a[2] + dz * s / len);
                out[1] = terrain_height_at(*current_terrain, out[0], out[2]);
                dir[0] = float(dx / len), dir[1] = 0, dir[2] = float(dz / len);
                return;
            }
            s -= len;
        }
}

void write_ppm(const char* path, int w, int h)
{
    std::vector<unsigned char> p(size_t(w) * size_t(h) * 3);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, p.data());
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    // GL returns the bottom row first and PPM stores the top row first, so the rows are written in
    // reverse.
    for (int y = h - 1; y >= 0; --y)
        std::fwrite(&p[size_t(y) * size_t(w) * 3], 3, size_t(w), f);
    std::fclose(f);
}

// Second run: glFinish at each phase boundary, the time since the last.
std::array<double, render_phase_count> phase_ms{};
// Wall time at which the current phase began. The main loop sets it at the start of a frame and
// again before the HUD; phase_finished moves it on at each boundary.
double phase_start = 0;
double hud_ms = 0;
int gl_errors = 0;

// Any GL error since the last look, with where it was found.
void check_gl(const char* where)
{
    // glGetError hands back one recorded error and clears it, so it is asked until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        std::fprintf(stderr, "GL error 0x%x after %s\n", unsigned(e), where);
        ++gl_errors;
    }
}

// Called by the renderer at the end of each phase in the second run. glFinish waits for the queued
// drawing, so its cost counts for the phase that issued it. The sums run over all frames and are
// divided when printed.
void phase_finished(int phase)
{
    check_gl(render_phase_name(phase));
    glFinish();
    double t = now().wall;
    phase_ms[size_t(phase)] += (t - phase_start) * 1000;
    phase_start = t;
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;
    const char* shot = argc > 2 ? argv[2] : nullptr;
    int shot_frame = argc > 3 ? std::atoi(argv[3]) : 0;
    setenv("RV_HOME", RV_RUN_DIR, 1);
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // string literal.
    char home[] = "/tmp/rvbenchXXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("XDG_DATA_HOME", home, 1);
    if (!data_locate()) {
        std::fprintf(stderr, "no game data in %s\n", RV_RUN_DIR);
        return 1;
    }
    settings_compute_derived();
    bram_window* w = gl_open("render bench", 1024, 768, 0, 0, 16, 0, 0);
    if (!w || !set_up_gl(w)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    static constexpr track_load_hooks hooks = {lines_store_allocate, lines_store_free,
                                               roost_set_billboard};
    track_set_load_hooks(&hooks);
    track_folder = "pinegully";
    physics_open();
    if (!track_load(w, 110)) {
        std::fprintf(stderr, "pinegully did not load\n");
        return 1;
    }
    constexpr int riders = 10;
    for (int k = 0; k < riders; ++k)
        bikes[k] = bike_create("crf250(2009)", k, "7", nullptr, nullptr, nullptr, nullptr);
    std::vector<double> ms;
    // Both runs draw the same frames, since positions depend only on the frame number. The first
    // gives the frame times; the second waits at every boundary, which would distort them.
    for (int run = 0; run < 2; ++run) {
    if (run == 1) {
        // Empties the error queue, so that errors from the first run are not reported against the
        // first phase of the second.
        check_gl("the first run");
        render_set_phase_hook(phase_finished);
    }
    for (int frame = 0; frame < frames; ++frame) {
        // A step of 1/32 s, or 1.25 ft, per frame whatever the real speed: frame 1200 would be at
        // 1500 ft. A slow machine draws the same views as a fast one.
        double s = 40.0 * frame / 32;
        float p[3], d[3];
        gate_point(s, p, d);
        const float eye[3] = {p[0] - 10 * d[0], p[1] + 5, p[2] - 10 * d[2]};
        for (int k = 0; k < riders; ++k) {
            float q[3], e[3];
            gate_point(s + 20 + 10 * k, q, e);
            // Starting from the rest pose keeps the turn and the move from piling up on those of
            // the previous frame.
            bike_reset_pose(bikes[k]);
            // An angle of 0 faces -z. A path along +x gives atan2(-1, 0), a turn of -90 degrees.
            bike_rotate(bikes[k], 0, 1, 0, std::atan2(-e[0], -e[2]));
            bike_translate(bikes[k], q[0], q[1] + 0.2, q[2]);
        }
        // The clock starts after the riders are placed, so that work is not in the frame time.
        double t0 = now().wall;
        phase_start = t0;
        const frame_info* f = gl_begin_frame(w);
        if (!f)
            break;
        program.viewport_width = f->width;
        program.viewport_height = f->height;
        terrain_update(current_terrain);  // as the main loop does every frame
        render_view_look_at(eye, p);
        // Restarts the clock once the view is done, so the HUD is charged only for its own
        // drawing.
        if (run == 1) {
            glFinish();
            phase_start = now().wall;
        }
        hud_draw(0);
        hud_draw_results(0);
        if (run == 1)
            check_gl("HUD");
        if (run == 1) {
            glFinish();
            hud_ms += (now().wall - phase_start) * 1000;
        }
        // The picture is read before the frame ends, as the back buffer's contents can't be relied
        // on after a swap.
        if (frame == shot_frame && shot)
            write_ppm(shot, f->width, f->height);
        gl_end_frame(w);
        glFinish();
        if (run == 0)
            ms.push_back((now().wall - t0) * 1000);
    }
    }
    render_set_phase_hook(nullptr);
    std::sort(ms.begin(), ms.end());
    double mean = 0;
    for (double m : ms)
        mean += m;
    mean /= double(std::max<size_t>(1, ms.size()));
    std::printf("render bench: pinegully, 1024 x 768, default settings, %d riders, %zu frames\n",
                riders, ms.size());
    std::printf("machine: %s (shared with other work)\n", bench_machine().c_str());
    std::printf("GL renderer: %s\n", gl_caps.renderer);
    // With 1200 sorted times the median is entry 600 and the 95th percentile entry 1140. A mean of
    // 12.5 ms gives 80 frames/s and a ratio of 1.33.
    if (!ms.empty())
        std::printf("ms per frame: mean %.2f  median %.2f  95th percentile %.2f; %.1f frames/s, "
                    "ratio to the %.0f frames/s floor %.2f\n",
                    mean, ms[ms.size() / 2], ms[ms.size() * 95 / 100], 1000 / mean, goal_fps,
                    1000 / mean / goal_fps);
    std::printf("ms per frame by phase (glFinish at each boundary):");
    for (int k = 0; k < render_phase_count; ++k)
        std::printf("  %s %.2f", render_phase_name(k), phase_ms[size_t(k)] / double(std::max(1, frames)));
    std::printf("  HUD %.2f\n", hud_ms / double(std::max(1, frames)));
    // Adds the renderer's own count to the errors found here; a total above zero makes the exit
    // status 1.
    int errors = gl_errors + render_gl_errors;
    std::printf("GL errors at the phase boundaries: %d\n", errors);
    for (int k = 0; k < riders; ++k)
        bike_destroy(bikes[k]);
    track_free();
    gl_close(w);
    rmdir(home);
    return errors ? 1 : 0;
}
