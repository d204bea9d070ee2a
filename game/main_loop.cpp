// The main loop: one rendered frame per turn, then as many fixed steps of
// 1/128 s as fit into the real time that passed. The simulation rate never
// depends on the frame rate: a slow machine draws fewer frames.
#include "game/shell.h"

#include "bike/pending/bike.h"
#include "foundation/files/console.h"
#include "foundation/files/stream.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/gl/view.h"
#include "foundation/shared/game_values.h"
#include "foundation/text/text.h"
#include "game/input/screenshot.h"
#include "game/input/step_input.h"
#include "game/pending/race.h"
#include "game/cmdline.h"
#include "game/cmdline_values.h"
#include "game/settings/settings.h"
#include "game/video_modes.h"
#include "platform/input/axes.h"
#include "platform/log/log.h"
#include "platform/audio/audio.h"
#include "platform/window/window.h"
#include "track/pending/track.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

constexpr int menu_drag_code = 16;

static bool loop_own_rider()
{
    return slot_kind[viewed_slot] == 0;
}

static void loop_choose_view_mode()
{
    if (track_loaded() && view_mode == 5)
        view_mode = 0;
    if (loop_own_rider() && view_mode != 2 && view_mode != 0 && view_mode != 3)
        view_mode = 0;
    if (!bikes[viewed_slot])
        view_mode = 4;
    if (!track_loaded())
        view_mode = 5;
}

// Writes the frame as a P6 picture, top row first; a failed write stops
// the recording, not the program.
static void loop_write_video_frame()
{
    int w = viewport_width, h = viewport_height;
    if (w <= 0 || h <= 0)
        return;
    std::vector<unsigned char> pixels;
    try {
        pixels.resize(size_t(w) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        return;
    }
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bool ok = printf("P6\n%d %d\n255\n", w, h) > 0;
    for (int y = h - 1; ok && y >= 0; --y)
        ok = fwrite(&pixels[size_t(y) * size_t(w) * 3], 3, size_t(w), stdout) == size_t(w);
    if (!ok || fflush(stdout) != 0) {
        log_printf("Video output failed; recording stopped\n");
        record_video = 0;
    }
}

// A line of text centred on a grid of 30 lines per screen height, `line`
// lines below the top.
static void loop_draw_banner(const char* text, int line)
{
    float s = 2 * view_half_height / 30;
    glLoadIdentity();
    glTranslatef(-view_half_width, view_half_height - s, -1);
    glScalef(s, s, s);
    glTranslatef(0, float(-line), 0);
    glTranslatef((view_half_width * 30 / view_half_height - text_width(text)) / 2, 0, 0);
    text_draw_shadowed(1, 1, 1, 1, text);
}

static void loop_draw_scene()
{
    switch (view_mode) {
    case 0:
        render_view_from_body(bike_get_rider_body(bikes[viewed_slot]), viewed_slot);
        if (show_hud)
            hud_draw(viewed_slot);
        break;
    case 3:
        camera_chase_draw();
        if (show_hud)
            hud_draw(viewed_slot);
        break;
    case 4:
        camera_free_draw();
        break;
    case 2:
        editor_draw();
        break;
    case 5:
        render_loading_screen("");
        break;
    }
}

// Returns 0 when the window is closing.
static int loop_frame()
{
    const frame_info* f = gl_begin_frame(shell_window);
    if (!f)
        return 1;
    viewport_width = f->width;
    viewport_height = f->height;
    if (active_video_mode == video_mode_windowed) {
        xres = f->width;
        yres = f->height;
    }
    view_set_projection(float(f->width), float(f->height));
    loop_draw_scene();
    if (show_hud)
        hud_draw_results(viewed_slot);
    screenshot_take_if_requested(f->width, f->height);
    if (record_video && !paused && view_mode != 5)
        loop_write_video_frame();
    if (paused && show_pause)
        loop_draw_banner("Paused", 1);
    if (loop_own_rider() && net_socket != -1 && net_grid_position == 40)
        loop_draw_banner("Warmup mode - collisions disabled", 28);
    menu_draw();
    if (gl_finish)
        glFinish();
    return gl_end_frame(shell_window);
}

static void loop_engine_sounds()
{
    if (!shell_audio)
        return;
    float g;
    if (paused || view_mode == 2)
        g = 0;
    else if (menu_mode == -1)
        g = 1;
    else
        g = loop_own_rider() ? 0 : 0.25f;
    g *= float(settings.volume.value) * 0.1f;
    for (bike* b : bikes)
        if (b)
            engine_sound_update(b, nullptr, g);
    audio_update(shell_audio);
}

static void loop_pointer()
{
    static int last_x, last_y;
    pointer_x = pointer_axis_x ? input_axis_read(pointer_axis_x) : 0;
    pointer_y = pointer_axis_y ? input_axis_read(pointer_axis_y) : 0;
    if (menu_mode != -1) {
        if (!pointer_left_held)
            menu_hover_select();
        else if (pointer_x != last_x || pointer_y != last_y)
            menu_dispatch_input(menu_drag_code);
    }
    last_x = pointer_x;
    last_y = pointer_y;
    menu_input_lock = 0;
}

static void loop_record_audio()
{
    if (!record_audio_file || !shell_audio || !record_audio_stream)
        return;
    if (const unsigned char* block = audio_read(shell_audio))
        file_write(record_audio_stream, block, audio_samples_per_step * 2);
}

static void loop_steps(double now)
{
    while (simulated_time < target_time) {
        simulated_time += step_dt;
        double deadline = now - (target_time - simulated_time);
        if (!step_input(deadline))
            continue;
        if (!paused && view_mode != 5 && (net_socket == -1 || net_server_tick > 0)) {
            race_tick();
            loop_record_audio();
        }
    }
}

// Under --warp: once the leader reaches the final lap, the next race starts
// with everyone one gate further down.
static void loop_warp_next_race()
{
    int count = race_order_count ? race_order_checkpoints : 0;
    int lap = count < first_lap_length ? 0 : (count - first_lap_length) / normal_lap_length + 1;
    if (lap < final_lap)
        return;
    int rotated[max_riders];
    for (int i = 0; i < max_riders; ++i)
        rotated[(i + 1) % max_riders] = lineup[i];
    for (int i = 0; i < max_riders; ++i)
        lineup[i] = rotated[i];
    race_reset(lineup, 0, settings.record.current, int(settings.minutes.value * 60 / step_dt),
               int(settings.laps.value), settings.skill.current);
}

void main_loop_run()
{
    while (!quit_requested) {
        loop_choose_view_mode();
        if (!loop_frame())
            return;
        loop_engine_sounds();

        double now;
        double advance = frame_measure(&loop_clock, warp, lock_fps, &now);
        if (net_socket != -1)
            advance *= net_clock_factor(net_server_tick, race_clock, race_start_tick);
        target_time += advance;
        game_clock += advance;
        loop_clock.last_frame = now;

        loop_pointer();
        loop_steps(now);
        if (view_mode != 5) {
            if (warp)
                loop_warp_next_race();
            terrain_update(current_terrain);
            console_expire(game_clock);
        }
    }
}
