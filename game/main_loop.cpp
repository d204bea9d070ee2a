// The main loop: one rendered frame per turn, then as many fixed steps of
// 1/128 s as fit into the real time that passed. The simulation rate never
// depends on the frame rate: a slow machine draws fewer frames.
#include "game/shell.h"

#include "bike/pending/bike.h"
#include "bike/sound/engine_sound.h"
#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/gl/view.h"
#include "foundation/text/text.h"
#include "game/menu/menu.h"
#include "game/hud/hud.h"
#include "game/input/screenshot.h"
#include "game/input/step_input.h"
#include "game/net/client.h"
#include "game/race/race_order.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"
#include "game/render/cameras.h"
#include "game/render/scene.h"
#include "game/cmdline.h"
#include "game/options.h"
#include "track/load/track_choice.h"
#include "game/settings/settings.h"
#include "game/video_modes.h"
#include "platform/input/axes.h"
#include "platform/log/log.h"
#include "platform/audio/audio.h"
#include "platform/window/window.h"
#include "track/objects/track_load.h"
#include "track/editor/editor.h"
#include "track/terrain/lod.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

static bool loop_own_rider()
{
    return race.slot_kind[race.viewed_slot] == slot_local_player;
}

static void loop_choose_view_mode()
{
    // The tests run from weakest to strongest: a missing bike overrides the choices above it, and
    // a missing track overrides them all.
    if (track_loaded() && program.view_mode == view_no_track)
        program.view_mode = view_rider;
    if (loop_own_rider() && program.view_mode != view_editor && program.view_mode != view_rider &&
        program.view_mode != view_chase)
        program.view_mode = view_rider;
    // The rider view asks the viewed bike for its body, so with no bike the mode has to change
    // before loop_draw_scene runs.
    if (!bikes[race.viewed_slot])
        program.view_mode = view_free_camera;
    if (!track_loaded())
        program.view_mode = view_no_track;
}

// Writes the frame as a P6 picture, top row first; a failed write stops
// the recording, not the program.
static void loop_write_video_frame()
{
    int w = program.viewport_width, h = program.viewport_height;
    if (w <= 0 || h <= 0)
        return;
    std::vector<unsigned char> pixels;
    try {
        pixels.resize(size_t(w) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        // Running out of memory only drops this frame; the recording stays on, unlike after a
        // failed write.
        return;
    }
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bool ok = printf("P6\n%d %d\n255\n", w, h) > 0;
    // OpenGL delivers the bottom row first, so the rows are written from h - 1 down to 0.
    for (int y = h - 1; ok && y >= 0; --y)
        ok = fwrite(&pixels[size_t(y) * size_t(w) * 3], 3, size_t(w), stdout) == size_t(w);
    // Flushing every frame brings a write error to light now instead of at some later frame.
    if (!ok || fflush(stdout) != 0) {
        log_printf("Video output failed; recording stopped\n");
        options.record_video = 0;
    }
}

// A line of text centred on a grid of 30 lines per screen height, `line`
// lines below the top.
static void loop_draw_banner(const char* text, int line)
{
    // The height of one grid line in view units, a thirtieth of the full height. Scaling by it
    // makes the later translations count in lines.
    float s = 2 * view_half_height / 30;
    glLoadIdentity();
    glTranslatef(-view_half_width, view_half_height - s, -1);
    glScalef(s, s, s);
    glTranslatef(0, float(-line), 0);
    // The screen is half width * 30 / half height grid units wide. With half sizes 4/3 and 1 that
    // is 40, so a text 10 wide starts at 15.
    glTranslatef((view_half_width * 30 / view_half_height - text_width(text)) / 2, 0, 0);
    text_draw_shadowed(1, 1, 1, 1, text);
}

static void loop_draw_scene()
{
    switch (program.view_mode) {
    case view_rider:
        render_view_from_body(bike_get_rider_body(bikes[race.viewed_slot]), race.viewed_slot);
        if (options.show_hud)
            hud_draw(race.viewed_slot);
        break;
    case view_chase:
        camera_chase_draw();
        if (options.show_hud)
            hud_draw(race.viewed_slot);
        break;
    case view_free_camera:
        camera_free_draw();
        break;
    case view_editor:
        editor_draw();
        break;
    case view_no_track:
        render_loading_screen("");
        break;
    }
}

// Returns 0 when the window is closing.
static int loop_frame()
{
    const frame_info* f = gl_begin_frame(program.window);
    // Having no frame to draw is not the same as closing: 1 lets the turn go on to sound, input
    // and steps.
    if (!f)
        return 1;
    program.viewport_width = f->width;
    program.viewport_height = f->height;
    // Only a windowed mode lets the window's size replace the resolution; in other modes xres and
    // yres keep their values.
    if (program.active_video_mode == video_mode_windowed) {
        xres = f->width;
        yres = f->height;
    }
    view_set_projection(float(f->width), float(f->height), settings.fov.value);
    loop_draw_scene();
    if (options.show_hud)
        hud_draw_results(race.viewed_slot);
    screenshot_take_if_requested(f->width, f->height);
    // Read before the banners and the menu are drawn, so they stay out of the recording. Paused
    // frames are left out as well.
    if (options.record_video && !race.paused && program.view_mode != view_no_track)
        loop_write_video_frame();
    if (race.paused && options.show_pause)
        loop_draw_banner("Paused", 1);
    if (loop_own_rider() && net_socket != -1 && net_grid_position == 40)
        loop_draw_banner("Warmup mode - collisions disabled", 28);
    menu_draw();
    if (options.gl_finish)
        glFinish();
    return gl_end_frame(program.window);
}

static void loop_engine_sounds()
{
    if (!program.audio)
        return;
    float g;
    // With a menu open, the local player's own view is silent and a watched race drops to a
    // quarter.
    if (race.paused || program.view_mode == view_editor)
        g = 0;
    else if (menu_mode == menu_page::none)
        g = 1;
    else
        g = loop_own_rider() ? 0 : 0.25f;
    // A volume of 10 leaves the gain as it is; a volume of 5 while watching behind a menu gives
    // 0.25 * 0.5 = 0.125.
    g *= float(settings.volume.value) * 0.1f;
    engine_listener listener{camera_position, camera_velocity, camera_rotation};
    // A gain of 0 is still handed to every engine with a voice, so pausing silences them instead
    // of skipping their update.
    for (int i = 0; i < max_riders; i++)
        if (bikes[i] && engine_sounds[size_t(i)].voice)
            engine_sound_update(bikes[i], &engine_sounds[size_t(i)], g, listener);
    audio_update(program.audio);
}

static void loop_pointer()
{
    static int last_x, last_y;
    program.pointer_x = program.pointer_axis_x ? input_axis_read(program.pointer_axis_x) : 0;
    program.pointer_y = program.pointer_axis_y ? input_axis_read(program.pointer_axis_y) : 0;
    editor_set_window(program.viewport_width, program.viewport_height, program.pointer_x,
                      program.pointer_y);
    if (menu_mode != menu_page::none) {
        // Hovering selects only while the button is up, so dragging a slider across other rows
        // keeps the selection. With the button held, the menu hears of it only when the pointer
        // has moved.
        if (!program.pointer_left_held)
            menu_hover_select();
        else if (program.pointer_x != last_x || program.pointer_y != last_y)
            menu_dispatch_input(menu_drag_code);
    }
    last_x = program.pointer_x;
    last_y = program.pointer_y;
    // A lock set by an event lasts through the remaining steps of that frame and the next frame's
    // hover test, and ends here.
    menu_input_lock = 0;
}

static void loop_record_audio()
{
    if (!options.record_audio_file || !program.audio || !program.record_audio_stream)
        return;
    // One block is taken per race step, so the recording follows simulated time, not real time.
    if (const unsigned char* block = audio_read(program.audio))
        file_write(program.record_audio_stream, block, program.audio_samples_per_step * 2);
}

static void loop_steps(double now)
{
    while (program.simulated_time < program.target_time) {
        // Counted before the step runs, so a step that step_input cuts short still uses up its
        // time and the loop ends.
        program.simulated_time += step_dt;
        // The real time at which this step ends. With now 100, target 5.02 and simulated time
        // 5.00, three steps get about 99.988, 99.996 and 100.003; the last is past now, so it
        // takes all remaining events.
        double deadline = now - (program.target_time - program.simulated_time);
        if (!step_input(deadline))
            continue;
        // Pause and view are tested after step_input because its events can change both. Online,
        // the race waits until the server's tick is above 0.
        if (!race.paused && program.view_mode != view_no_track &&
            (net_socket == -1 || net_server_tick > 0)) {
            race_tick();
            loop_record_audio();
        }
    }
}

// Under --warp: once the leader reaches the final lap, the next race starts
// with everyone one gate further down. A race without riders waits.
static void loop_warp_next_race()
{
    // The count is tested first, so entry 0 is read only when there is one.
    if (race.race_order_count == 0 || race_lap_of(race.race_order[0].checkpoints) < race.final_lap)
        return;
    int rotated[max_riders];
    // Each entry moves one place on and the last wraps to the front: with four places, A B C D
    // becomes D A B C. The separate array keeps an entry from being overwritten before it is
    // moved.
    for (int i = 0; i < max_riders; ++i)
        rotated[(i + 1) % max_riders] = race.lineup[i];
    for (int i = 0; i < max_riders; ++i)
        race.lineup[i] = rotated[i];
    // Minutes become steps here: 2 minutes are 2 * 60 * 128 = 15360.
    race_reset(race.lineup, 0, settings.record.current, int(settings.minutes.value * 60 / step_dt),
               int(settings.laps.value), settings.skill.current);
}

int main_loop_turn()
{
    // Has to come before the frame, which draws whatever mode is set without checking for a bike
    // or a track. The frame shows the state left by the previous turn's steps.
    loop_choose_view_mode();
    if (!loop_frame())
        return 0;
    loop_engine_sounds();

    double now;
    double advance = frame_measure(&program.loop_clock, options.warp, options.lock_fps, &now);
    // Online, the advance is scaled by a factor from the server's tick and the local race clock,
    // so a frame may run slightly more or fewer steps than real time alone would give.
    if (net_socket != -1)
        advance *= net_clock_factor(net_server_tick, race.race_clock, race.race_start_tick);
    program.target_time += advance;
    program.game_clock += advance;
    console_set_clock(program.game_clock);
    // Set before loop_steps, because step input compares each deadline with it to recognise the
    // frame's last step. With the older time still here, the first step would already take all
    // waiting events.
    program.loop_clock.last_frame = now;

    // Runs before the steps, so clicks taken there meet the current pointer position.
    loop_pointer();
    loop_steps(now);
    // Tested again because the steps may have lost the track since the mode was chosen.
    if (program.view_mode != view_no_track) {
        if (options.warp)
            loop_warp_next_race();
        terrain_update(current_terrain);
        console_expire(program.game_clock);
    }
    // A quit asked for during the steps ends the loop after this turn is complete.
    return !quit_requested;
}

void main_loop_run()
{
    while (!quit_requested && main_loop_turn()) {
    }
}
