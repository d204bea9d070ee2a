/*
 * Track load bench: a 1024 x 768 window set up as start-up does (data
 * check, default settings, GL capabilities, shaders, fonts, the title
 * picture), then pinegully loaded with track_load and the first frame of
 * its ground drawn (ground textures, terrain draw, end of frame, glFinish).
 * The first frame composites every low-detail texture. Prints process CPU
 * time (all threads: llvmpipe rasterises on worker threads), the main
 * thread's CPU time and wall time, for the load and the first frame apart;
 * the goal is load plus first frame under 0.3 s of process CPU. The frame
 * is then drawn once more, for comparison, after llvmpipe has compiled its
 * shaders for the compositing states. Last, untimed, it prints digests of
 * every level of every ground texture and of the ground drawn once more,
 * so that a change made for speed can show it leaves every pixel as it was.
 *
 * Runs against the build's sample data; needs a display (xvfb-run).
 */
#include "bench_machine.h"
#include "bike/physics/roost.h"
#include "bike/robots/line_store.h"
#include "foundation/files/data_check.h"
#include "foundation/files/rmd160.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double goal_cpu_seconds = 0.3;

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

times now()
{
    rusage self;
    getrusage(RUSAGE_SELF, &self);
    return {seconds(self.ru_utime) + seconds(self.ru_stime), clock_seconds(CLOCK_THREAD_CPUTIME_ID),
            clock_seconds(CLOCK_MONOTONIC)};
}

void print(const char* what, const times& a, const times& b)
{
    std::printf("%-22s process CPU %7.3f s   main thread CPU %7.3f s   wall %7.3f s\n", what,
                b.process - a.process, b.thread - a.thread, b.wall - a.wall);
}

// GL as start-up sets it, with the default settings.
int set_up_gl(bram_window* w)
{
    if (!gl_begin_frame(w))
        return 0;
    gl_init_extensions();
    if (settings.use_fbo.current == 0)
        gl_caps.has_framebuffer_object = 0;
    if (settings.use_shader.current != 0 && gl_caps.has_fragment_shader)
        shader_init();
    glEnable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const char* unreadable;
    int ok = fonts_init(&unreadable);
    loading_screen_set_title(tex_load("!@title.ppm"));
    gl_end_frame(w);
    return ok;
}

// The camera 6 ft above the first gate, looking along the ground.
void place_camera(terrain* t)
{
    float x = t->field_size / 2, z = t->field_size / 2;
    if (timing.gate_count > 0) {
        x = timing.gates[0].point[0];
        z = timing.gates[0].point[2];
    }
    float y = terrain_height_at(*t, x, z) + 6;
    t->camera = {x, y, z};
    t->view_dir = {0, -0.1f, -1};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(5.7f, 1, 0, 0);
    glTranslatef(-x, -y, -z);
}

int draw_first_frame(bram_window* w, terrain* t)
{
    const frame_info* f = gl_begin_frame(w);
    if (!f)
        return 0;
    terrain_update_textures(t);
    view_set_projection(float(f->width), float(f->height), 110);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    place_camera(t);
    terrain_draw(t);
    gl_end_frame(w);
    glFinish();
    return 1;
}

std::string hex(const rmd160_state& d)
{
    std::string s;
    char two[3];
    for (uint8_t b : d.digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        s += two;
    }
    return s;
}

// Every level of every low-detail and detail texture, in that order.
std::string texture_digest(const terrain& t)
{
    std::vector<unsigned> ids(t.low_textures.begin(), t.low_textures.end());
    for (const auto& level : t.detail_textures)
        ids.insert(ids.end(), level.begin(), level.end());
    rmd160_state d;
    rmd160_init(&d);
    std::vector<uint8_t> pixels;
    for (unsigned id : ids) {
        glBindTexture(GL_TEXTURE_2D, id);
        for (int level = 0, side = t.detail_size; side >= 1; level++, side /= 2) {
            pixels.resize(size_t(side) * size_t(side) * 3);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
            rmd160_update(&d, pixels.data(), int(pixels.size()));
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    rmd160_final(&d);
    return hex(d);
}

// The ground drawn once more into the back buffer, read back before any swap.
std::string frame_digest(bram_window* w, terrain* t)
{
    const frame_info* f = gl_begin_frame(w);
    if (!f)
        return "none";
    view_set_projection(float(f->width), float(f->height), 110);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    place_camera(t);
    terrain_draw(t);
    std::vector<uint8_t> pixels(size_t(f->width) * size_t(f->height) * 3);
    glReadPixels(0, 0, f->width, f->height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    gl_end_frame(w);
    rmd160_state d;
    rmd160_init(&d);
    rmd160_update(&d, pixels.data(), int(pixels.size()));
    rmd160_final(&d);
    return hex(d);
}

}  // namespace

int main()
{
    setenv("RV_HOME", RV_RUN_DIR, 1);
    char home[] = "/tmp/rvbenchXXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("XDG_DATA_HOME", home, 1);
    if (!data_locate()) {
        std::fprintf(stderr, "no game data in %s\n", RV_RUN_DIR);
        return 1;
    }
    settings_compute_derived();
    bram_window* w = gl_open("track load bench", 1024, 768, 0, 0, 16, 0, 0);
    if (!w || !set_up_gl(w)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    static constexpr track_load_hooks hooks = {lines_store_allocate, lines_store_free,
                                               roost_set_billboard};
    track_set_load_hooks(&hooks);
    track_folder = "pinegully";

    times start = now();
    if (!track_load(w, 110)) {  // the default field of view
        std::fprintf(stderr, "pinegully did not load\n");
        return 1;
    }
    times loaded = now();
    int drawn = draw_first_frame(w, &terrain_instance);
    times done = now();
    // The same composites again, for comparison: llvmpipe has compiled its
    // shaders for these states by now.
    std::fill(terrain_instance.low_texture_dirty.begin(), terrain_instance.low_texture_dirty.end(), 255);
    draw_first_frame(w, &terrain_instance);
    times again = now();

    std::printf("track load bench: pinegully, 1024 x 768, default settings\n");
    std::printf("machine: %s (shared with other work)\n", bench_machine().c_str());
    std::printf("GL renderer: %s\n", gl_caps.renderer);
    print("load", start, loaded);
    print(drawn ? "first frame" : "first frame (none)", loaded, done);
    print("load + first frame", start, done);
    print("the frame again", done, again);
    double total = done.process - start.process;
    std::printf("process CPU %.3f s against the %.3f s goal: ratio %.2f\n", total, goal_cpu_seconds,
                total / goal_cpu_seconds);
    std::printf("ground textures digest %s\n", texture_digest(terrain_instance).c_str());
    std::printf("ground frame digest %s\n", frame_digest(w, &terrain_instance).c_str());

    track_free();
    gl_close(w);
    rmdir(home);
    return 0;
}
