// Program start-up and shut-down. Start-up brings the program up in a
// fixed order (data, settings, command line, tracks and demos, window,
// audio, GL state, bindings, physics, first race); shut-down takes down
// exactly what start-up made, in its own fixed order. Main thread only.
#include "game/shell.h"

#include "bike/pending/bike.h"
#include "bike/sound/engine_sound.h"
#include "bike/physics/roost.h"
#include "bike/physics/world.h"
#include "bike/robots/line_store.h"
#include "bike/timing/race_view.h"
#include "foundation/core/console.h"
#include "foundation/files/data_check.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "foundation/core/utilities.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/loading_screen.h"
#include "foundation/image/texture.h"
#include "foundation/gl/shaders.h"
#include "foundation/text/font.h"
#include "game/discovery.h"
#include "game/menu/menu.h"
#include "game/input/bindings.h"
#include "game/input/capture.h"
#include "game/input/step_input.h"
#include "game/net/client.h"
#include "game/net/race_link.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "game/race/race_order.h"
#include "game/race/race_setup.h"
#include "game/series/series.h"
#include "game/cmdline.h"
#include "game/options.h"
#include "track/load/track_choice.h"
#include "game/settings/config_file.h"
#include "game/settings/stability.h"
#include "game/settings/skin_choices.h"
#include "game/settings/settings.h"
#include "game/video_modes.h"
#include "platform/clock/clock.h"
#include "platform/host/signals.h"
#include "platform/input/axes.h"
#include "platform/log/log.h"
#include "platform/audio/audio.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "track/objects/track_load.h"
#include "track/terrain/terrain.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <new>

constexpr int window_wait_attempts = 162;
constexpr const char* default_track = "pinegully";


// Option texts and pointers live for the whole run.
static std::vector<std::string> video_mode_texts;
// These hold c_str() pointers into video_mode_texts and program.tracks, and the menu choices keep
// the pointer arrays themselves. Changing, sorting or growing any of those vectors later would
// leave the options dangling.
static std::vector<const char*> video_mode_options;
static std::vector<const char*> track_options;

static void startup_video_modes()
{
    video_mode_choice c = video_modes_build(win_list_modes());
    video_mode_texts = std::move(c.texts);
    program.video_mode_sizes = std::move(c.sizes);
    // The pointers are taken only now that the texts have moved into the vector that keeps them.
    for (const std::string& t : video_mode_texts)
        video_mode_options.push_back(t.c_str());
    settings_set_options(&settings.video_mode, video_mode_options);
}

static int startup_tracks()
{
    program.tracks = tracks_find(file_list_all());
    if (program.tracks.empty())
        return 0;
    // The sort has to come before the pointers are taken: swapping strings afterwards would change
    // or invalidate what c_str() returned. The option index then equals the index in
    // program.tracks.
    tracks_sort(program.tracks);
    for (const track_entry& t : program.tracks)
        track_options.push_back(t.name.c_str());
    settings_set_options(&settings.track, track_options);
    return 1;
}

// The "Track" choice follows the requested folder, or the sample track.
static void startup_choose_track()
{
    // If no folder matches, the choice stays on the first option, which startup_tracks selected
    // through settings_set_options.
    std::string want = track_folder ? track_folder : default_track;
    for (const track_entry& t : program.tracks) {
        if (t.dir != want)
            continue;
        for (size_t i = 0; i < program.tracks.size(); ++i)
            if (program.tracks[i].name == t.name) {
                settings.track.current = int(i);
                return;
            }
    }
}

static bram_window* startup_open_window()
{
    int mode = settings.video_mode.current;
    // The choice may lie outside the list of modes found in this run. Index 5 with only three
    // sizes, for example, falls back to the windowed mode; the negative test comes first because
    // the cast would turn -1 into a huge number.
    if (mode < 0 || size_t(mode) >= program.video_mode_sizes.size())
        mode = video_mode_windowed;
    program.active_video_mode = mode;
    if (mode == video_mode_windowed)
        return gl_open("Rutvale", xres, yres, options.window_depth, 0, 16, 0, 0);
    const auto& size = program.video_mode_sizes[size_t(mode)];
    return gl_open("Rutvale", size[0], size[1], options.window_depth | win_flag_fullscreen, 0, 16,
                   0, 0);
}

static void startup_open_audio()
{
    // Recording takes precedence over no_sound. With no_sound alone program.audio stays null,
    // which the closing code tests for.
    if (options.record_audio_file) {
        program.record_audio_stream = file_open(options.record_audio_file, "wb");
        program.audio = audio_open_readback(program.window, 88320, program.audio_samples_per_step);
    } else if (!options.no_sound) {
        program.audio = audio_open(program.window);
    }
}

static const frame_info* startup_wait_for_window()
{
    // A null frame means another try, until the attempts run out or a quit is requested. On
    // success the frame is left open, and startup_gl draws in it and ends it.
    for (int attempt = 0; attempt < window_wait_attempts && !quit_requested; ++attempt) {
        if (const frame_info* f = gl_begin_frame(program.window))
            return f;
        time_sleep(0, 1000000 / 16);
    }
    return nullptr;
}

// Inside the first frame: capabilities, shaders, GL defaults, fonts and
// the textures kept for the whole run.
static int startup_gl()
{
    gl_init_extensions();
    log_printf("GL_VENDOR: %s\n", gl_caps.vendor);
    log_printf("GL_RENDERER: %s\n", gl_caps.renderer);
    log_printf("GL_VERSION: %s\n", gl_caps.version);
    log_printf("GL_EXTENSIONS: %s\n", gl_caps.extensions);
    // The detected values are copied before the settings below clear flags in gl_caps, so program
    // still tells what was found when a feature is switched off.
    program.detected_framebuffer_object = gl_caps.has_framebuffer_object;
    program.detected_fragment_shader = gl_caps.has_fragment_shader;
    if (settings.ground_mipmaps.current == 0)
        gl_caps.has_generate_mipmap = 0;
    if (settings.use_fbo.current == 0)
        gl_caps.has_framebuffer_object = 0;
    // Turning shaders off hides both shader capabilities, so later tests of gl_caps see neither.
    // shader_init runs only when the setting is on and fragment shaders were found.
    if (settings.use_shader.current == 0) {
        gl_caps.has_vertex_shader = 0;
        gl_caps.has_fragment_shader = 0;
    } else if (gl_caps.has_fragment_shader) {
        shader_init();
    }

    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.196078f, 0.6f, 0.8f, 0);
    glEnable(GL_CULL_FACE);
    // Rows of pixels are packed without padding. With GL's default alignment of 4, a five-pixel
    // RGB row of 15 bytes would be read as 16 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (options.fugly)
        glShadeModel(GL_FLAT);

    const char* unreadable;
    if (!fonts_init(&unreadable)) {
        win_message_box("Problem starting Rutvale", "Can't read the font picture \"%s\"\n", unreadable);
        return 0;
    }
    program.hud_tach_texture = tex_load("!@tach.png");
    program.hud_shifter_texture = tex_load("!@shifter.png");
    program.hud_pitboard_texture = tex_load("!@pitboard.png");
    program.title_texture = tex_load("!@title.ppm");
    loading_screen_set_title(program.title_texture);
    // Ends the frame that startup_wait_for_window began; its result decides whether start-up goes
    // on.
    return gl_end_frame(program.window);
}

static void startup_physics()
{
    current_terrain = &terrain_instance;
    physics_open();
}

// Empties every rider slot, then puts a robot in slot 0 unless a demo is to play. A race is set up
// only when a track folder was requested; the folder serves here just as a flag and is cleared so
// the request counts once.
static void startup_first_race(bool have_demo)
{
    for (int i = 0; i < max_riders; ++i) {
        bikes[i] = nullptr;
        race.slot_kind[i] = slot_from_outside;
        race.lineup[i] = lineup_empty;
    }
    race.race_order_count = 0;
    if (!have_demo)
        race.lineup[0] = lineup_robot;
    if (track_folder) {
        track_folder = nullptr;
        race_reset(race.lineup, have_demo, 0, 0, 1000, settings.skill.current);
    }
}

// A termination signal before the frame loop runs ends start-up at the
// next step: what exists is shut down (settings read are written back) and
// the program ends with status 0.
static int startup_stopped(int* exit_status, bool shut_down)
{
    if (!quit_requested)
        return 0;
    if (shut_down)
        shell_shutdown();
    *exit_status = 0;
    return 1;
}

// The out-of-memory exit closes what is open before its message box.
static void shell_fatal_close_audio()
{
    // The engine sounds go before the audio they were made for, as in shell_shutdown. The pointer
    // is cleared so that a later close finds nothing to do.
    engine_sounds_free_all();
    if (program.audio)
        audio_close(program.audio);
    program.audio = nullptr;
}

static void shell_fatal_close_window()
{
    if (program.window)
        gl_close(program.window);
    program.window = nullptr;
}

static void shell_fatal_message(const char* title, const char* text)
{
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    win_message_box(title, "%s", text);
}

static constexpr util_fatal_hooks shell_fatal_hooks = {
    shell_fatal_close_audio, shell_fatal_close_window, shell_fatal_message};

// The calls that lower layers make upward, through hooks installed once.
static constexpr bike_race_hooks shell_race_hooks = {race_check_finish};
// The hook tables are installed by address, so they need static storage that outlasts start-up.
static constexpr track_load_hooks shell_track_hooks = {lines_store_allocate, lines_store_free,
                                                      roost_set_billboard};

// Returns 1 when the main loop is to run; otherwise *exit_status says how
// the program ends (shut-down has then been done where it was due).
int shell_startup(int argc, char** argv, int* exit_status)
{
    // The fatal hooks go in first, so that running out of memory in any later step can close the
    // audio and window before its message.
    util_set_fatal_hooks(&shell_fatal_hooks);
    bike_set_race_hooks(&shell_race_hooks);
    track_set_load_hooks(&shell_track_hooks);
    options = {};
    program.view_mode = view_rider;
    program.simulated_time = program.target_time = 0;

    if (!data_locate()) {
        win_message_box("Problem starting Rutvale", "Can't find game data\n");
        *exit_status = 1;
        return 0;
    }
    // No shut-down here: the settings file has not been read yet, and the config_write in
    // shell_shutdown would replace the saved values with defaults.
    if (startup_stopped(exit_status, false))
        return 0;
    for (auto& entry : server_name_history)
        entry[0] = '\0';
    console_clear();
    // The option lists and presets must precede config_read. settings_set_options selects the
    // first option and settings_apply_stability overwrites twelve sliders, so running either
    // afterwards would discard what the file had set.
    startup_video_modes();
    settings_apply_stability(int(settings.stability.value));
    settings_skin_choices_build();
    config_read();
    track_folder = nullptr;
    settings_compute_derived();
    // This path leaves *exit_status to cmdline_parse; if nothing is written there, game_main's
    // initial 0 stands.
    if (!cmdline_parse(argc, argv, exit_status))
        return 0;
    if (startup_stopped(exit_status, true))
        return 0;
    if (!startup_tracks()) {
        fputs("No tracks found\n", stderr);
        *exit_status = 1;
        return 0;
    }
    program.demos = demos_find(file_list_all());
    series_load_all();
    // Needs both the track list and the parsed command line.
    startup_choose_track();
    if (startup_stopped(exit_status, true))
        return 0;

    program.window = startup_open_window();
    if (!program.window) {
        *exit_status = 1;
        return 0;
    }
    if (startup_stopped(exit_status, true))
        return 0;
    startup_open_audio();
    // The order matters, since startup_gl needs the open frame. A quit during the wait ends with
    // status 0, a window or GL failure with 1. Shut-down can follow either because it tests the
    // handles that may still be null.
    if (!startup_wait_for_window() || !startup_gl()) {
        *exit_status = quit_requested ? 0 : 1;
        shell_shutdown();
        return 0;
    }
    program.pointer_axis_x = input_axis_open(program.window, "cursor-x");
    program.pointer_axis_y = input_axis_open(program.window, "cursor-y");
    bindings_resolve();
    menu_keys_resolve(program.window);
    program.objgrid_scratch[0].reserve(16);
    program.objgrid_scratch[1].reserve(16);
    startup_physics();

    // Noted before demo_argument is cleared below. A demo is opened here just to learn its track,
    // which then counts as the requested folder.
    bool have_demo = options.demo_argument != nullptr;
    if (have_demo && demo_play_open()) {
        // the race set-up opens the demo again on its own track
        track_folder = demo_track().c_str();
        demo_play_close();
    }
    startup_first_race(have_demo);

    // Cleared only after the first race is set up, because that set-up opens the demo again.
    options.demo_argument = nullptr;
    net_install_race_hooks();
    if (options.connect_server)
        net_server_name = options.connect_server;
    if (options.connect_password)
        net_password = options.connect_password;
    menu_open(options.connect_server ? menu_page::none : menu_page::main);
    program.viewport_width = xres;
    program.viewport_height = yres;
    // Set last, so that the time spent loading is not counted into the first frame.
    program.loop_clock.last_frame = frame_time_now();
    return 1;
}

// Also called from start-up when it stops early, so optional handles are tested before they are
// closed and nulled after. What depends on the window or audio is released before it.
void shell_shutdown()
{
    // A capture still waiting ends as "esc" ends it, its axes closed with
    // the window still open.
    capture_end();
    if (net_socket != -1)
        net_disconnect();
    net_reset_client();
    series_record_result();
    // A lines_level of -1 means there are no lines to save. Saving must precede lines_clear, which
    // drops them.
    if (lines_level != -1)
        lines_save(lines_file_name(lines_level));
    lines_clear();
    physics_contact_group_destroy();

    log_printf("Deallocating bikes\n");
    // The loop variable is a reference to the pointer, so the null reaches the bikes array itself.
    // The bikes go before physics_close ends the physics they belong to.
    for (bike*& b : bikes) {
        bike_destroy(b);
        b = nullptr;
    }
    race.race_order_count = 0;
    log_printf("Finished deallocating bikes\n");

    demo_play_close();
    demo_record_close();
    track_free();
    physics_close();
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    for (auto& a : program.objgrid_scratch)
        std::vector<int>().swap(a);

    if (program.pointer_axis_x)
        input_axis_close(program.pointer_axis_x);
    if (program.pointer_axis_y)
        input_axis_close(program.pointer_axis_y);
    program.pointer_axis_x = program.pointer_axis_y = nullptr;
    bindings_close();

    engine_sounds_free_all();
    if (program.audio)
        audio_close(program.audio);
    program.audio = nullptr;
    if (program.record_audio_stream)
        file_close(program.record_audio_stream);
    program.record_audio_stream = nullptr;
    if (program.window)
        gl_close(program.window);
    program.window = nullptr;
    config_write();
    net_cleanup();
}

int game_main(int argc, char** argv)
{
    // Installed before start-up, so that a signal during loading is noticed by startup_stopped or
    // the window wait.
    host_signals_install(&quit_requested);
    try {
        int status = 0;
        // On 0 shell_startup has already done any shut-down that was due, so calling
        // shell_shutdown here would repeat it.
        if (!shell_startup(argc, argv, &status))
            return status;
        main_loop_run();
        shell_shutdown();
        return 0;
    } catch (const std::bad_alloc&) {
        // Nothing is returned after this call, so it must not come back.
        util_fatal_out_of_memory();
    }
}
