// The settings table.
//
// One statically initialised record per labelled setting, with the defaults
// that hold when no settings file exists. The records are the store that
// every subsystem reads in place, the rows the menu pages draw and edit, and
// the lines of the settings file, looked up by key through settings_keys().
// The twelve handling sliders from "Landing Damping Factor" to "Leveling"
// default to the stability preset's values for Stability 100, which start-up
// applies before it reads the settings file. Choices whose options depend on
// the machine or the data ("Video Mode", "Track", the four skin lists) start
// with what is known at compile time; start-up replaces their lists through
// settings_set_options.
#include "game/settings/settings.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* no_yes[] = {"No", "Yes"};
constexpr const char* skill_options[] = {"Novice", "Amateur", "Expert"};
constexpr const char* video_mode_builtin[] = {"Default Fullscreen", "Windowed"};
constexpr const char* bike_options[] = {
    "crf250(2009)", "kx250f(2009)", "rmz250(2009)", "yz250f(2009)",
    "crf250(2008)", "kx250f(2008)", "rmz250(2008)", "yz250f(2008)",
    "crf250(2007)", "kx250f(2007)", "rmz250(2007)", "yz250f(2007)",
    "yz250f_se(2006)", "cr125", "kx125", "rm125", "yz125"};
static_assert(std::size(bike_options) == bike_model_count);
constexpr const char* gate_options[] = {"Empty", "Human", "Robot",
                                        "Robot (2 stroke)", "Robot (4 stroke)"};
constexpr const char* playback_options[] = {"Playback Only", "Race Against"};
constexpr const char* ground_dim_options[] = {"32x32",   "64x64",   "128x128",
                                              "256x256", "512x512", "1024x1024"};
constexpr const char* wheelie_options[] = {"No", "Yes", "Front Only"};
constexpr const char* brake_options[] = {"Normal", "Antilock"};

template <size_t n>
constexpr menu_choice choice(const char* label, const char* const (&options)[n], int current)
{
    return {label, options, int(n), current};
}

constexpr menu_choice empty_choice(const char* label)
{
    return {label, nullptr, 0, 0};
}

constexpr menu_slider slider(const char* label, double value, double step, double min,
                             double max)
{
    return {label, value, step, min, max};
}

constexpr menu_binding key(const char* label, const char* key_name)
{
    return {label, key_name};
}

constexpr menu_text_field text(const char* label, int max_length, const char* initial,
                               int insert)
{
    menu_text_field t{label, max_length, {}, 0, insert};
    for (int i = 0; initial[i] && i < max_length; i++)
        t.text[size_t(i)] = initial[i];
    return t;
}

// "Gate 1" .. "Gate 40" and their keys "slot00" .. "slot39".
struct gate_texts {
    std::array<std::array<char, 8>, gate_count> label{}, key{};
};

constexpr gate_texts make_gate_texts()
{
    gate_texts t;
    for (int i = 0; i < gate_count; i++) {
        auto& l = t.label[size_t(i)];
        int n = i + 1, at = 0;
        for (char c : {'G', 'a', 't', 'e', ' '})
            l[size_t(at++)] = c;
        if (n >= 10)
            l[size_t(at++)] = char('0' + n / 10);
        l[size_t(at)] = char('0' + n % 10);
        auto& k = t.key[size_t(i)];
        at = 0;
        for (char c : {'s', 'l', 'o', 't'})
            k[size_t(at++)] = c;
        k[size_t(at++)] = char('0' + i / 10);
        k[size_t(at)] = char('0' + i % 10);
    }
    return t;
}

constexpr gate_texts gate_text = make_gate_texts();

constexpr std::array<menu_choice, gate_count> make_gates()
{
    std::array<menu_choice, gate_count> g{};
    for (int i = 0; i < gate_count; i++)
        g[size_t(i)] = choice(gate_text.label[size_t(i)].data(), gate_options, 0);
    g[19].current = 1; // "Gate 20": the player
    for (int i : {17, 18, 20, 21, 22})
        g[size_t(i)].current = 2;
    return g;
}

constexpr settings_table defaults = {
    .skill = choice("Robot Skill", skill_options, 0),
    .laps = slider("Laps", 5, 1, 0, 50),
    .minutes = slider("Minutes", 0, 1, 0, 60),
    .record = choice("Record Demo", no_yes, 0),
    .time_trial_abort = choice("Backing Up Aborts Attempt", no_yes, 1),
    .rigid_camera = choice("Rigid 3rd person camera", no_yes, 0),
    .screenshot_key = key("Screenshot", "s"),
    .console_key = key("Chat", "t"),
    .prev_key = key("Previous Bike", "["),
    .next_key = key("Next Bike", "]"),
    .skip_key = key("Skip", "/"),
    .rewind_key = key("Rewind", "\\"),
    .step_key = key("Step", "."),
    .pause_key = key("Pause", "pause"),
    .use_shader = choice("Use Shader Programs", no_yes, 0),
    .use_fbo = choice("Use Framebuffer Objects", no_yes, 0),
    .ground_mipmaps = choice("Enable Ground Mipmaps", no_yes, 0),
    .video_mode = choice("Video Mode", video_mode_builtin, 0),
    .track = empty_choice("Track"),
    .stability = slider("Stability", 100, 1, 0, 100),
    .lean_backward_key = key("Lean Backward", "m"),
    .lean_forward_key = key("Lean Forward", "n"),
    .back_up_key = key("Back up", "b"),
    .dab_key = key("Sit/Dab", "right ctrl"),
    .clutch_key = key("Clutch", "z"),
    .downshift_key = key("Downshift", "down"),
    .upshift_key = key("Upshift", "up"),
    .rear_brake_key = key("Rear Brake", "v"),
    .front_brake_key = key("Front Brake", "c"),
    .throttle_key = key("Throttle", "x"),
    .right_key = key("Right", "right"),
    .left_key = key("Left", "left"),
    .land_damping_factor = slider("Landing Damping Factor", 2, 0.25, 1, 3),
    .land_damping_falloff = slider("Landing Damping Falloff", 0.25, 0.0625, 0, 0.5),
    .slow_damping_factor = slider("Slow Damping Factor", 2, 0.25, 1, 10),
    .slow_damping_speed = slider("Slow Damping Speed", 40, 1, 0, 100),
    .max_steering_force = slider("Max Steering Force", 400, 5, 0, 1000),
    .direct_steering = slider("Direct Steering", 0, 0.125, 0, 1),
    .steering_strength = slider("Steering Strength", 75, 1, 0, 100),
    .steering_damping = slider("Steering Damping", 45, 1, 0, 100),
    .roll_limit_factor = slider("Roll Limit Factor", 32, 1, 0, 64),
    .roll_limit_angle = slider("Roll Limit Angle", 35, 1, 0, 180),
    .roll_damping = slider("Roll Damping", 80, 1, 0, 100),
    .leveling = slider("Leveling", 20, 1, 0, 100),
    .wheel_texture = empty_choice("Wheel Graphics"),
    .bike_texture = empty_choice("Bike Graphics"),
    .bike = choice("Bike", bike_options, 0),
    .head_texture = empty_choice("Helmet"),
    .rider_texture = empty_choice("Riding Gear"),
    .slot = make_gates(),
    .playback_mode = choice("Playback Mode", playback_options, 0),
    .volume = slider("Volume", 10, 1, 0, 10),
    .first_person_angle = slider("1st Person Angle", 0, 1, 0, 40),
    .first_person_height = slider("1st Person Height", 0, 0.03125, 0, 1),
    .fov = slider("Field Of View", 110, 1, 10, 170),
    .hide_rider = choice("Hide 1st Person Rider", no_yes, 0),
    .lens_flare = choice("Enable Lens Flares", no_yes, 1),
    .roost_density = slider("Roost Density", 250, 10, 0, 1000),
    .model_texture_detail = slider("Model Texture Detail", 9, 1, 0, 10),
    .model_detail = slider("Model Geometric Detail", 50, 1, 0, 100),
    .ground_texture_dim = choice("Ground Texture Resolution", ground_dim_options, 2),
    .ground_texture_detail = slider("Ground Texture Levels", 9, 1, 0, 10),
    .ground_detail = slider("Ground Geometric Detail", 50, 1, 0, 100),
    // No public race server exists to name; a local one is the safe default.
    .server_name = text("Server", 127, "localhost", 1),
    .rider_mass_distribution = slider("Rider Mass Distribution", 0.33, 0.01, 0.33, 0.5),
    .rider_zdamping = slider("Rider Forward Damping", 50, 1, 0, 100),
    .rider_zspring = slider("Rider Forward Spring", 50, 1, 0, 100),
    .rider_ydamping = slider("Rider Vertical Damping", 50, 1, 0, 100),
    .rider_yspring = slider("Rider Vertical Spring", 50, 1, 0, 100),
    .shock_preload_adjustment = slider("Shock Preload", 50, 1, 0, 100),
    .shock_spring_rate_adjustment = slider("Shock Spring Rate", 50, 1, 0, 100),
    .shock_rebound_adjustment = slider("Shock Rebound Damping", 50, 1, 0, 100),
    .shock_compression_adjustment = slider("Shock Compression Damping", 50, 1, 0, 100),
    .fork_oil_level_adjustment = slider("Fork Oil Level", 50, 1, 0, 100),
    .fork_preload_adjustment = slider("Fork Preload", 50, 1, 0, 100),
    .fork_spring_rate_adjustment = slider("Fork Spring Rate", 50, 1, 0, 100),
    .fork_rebound_adjustment = slider("Fork Rebound Damping", 50, 1, 0, 100),
    .fork_compression_adjustment = slider("Fork Compression Damping", 50, 1, 0, 100),
    .rear_sprocket_adjustment = slider("Rear Sprocket", 0, 1, -2, 2),
    .front_sprocket_adjustment = slider("Countershaft Sprocket", 0, 1, -2, 2),
    .max_dab_speed = slider("Max Dab Speed (MPH)", 20, 1, 10, 20),
    .rear_brake_torque = slider("Braking Torque (Rear)", 250, 10, 0, 500),
    .brake_torque = slider("Braking Torque (Front)", 250, 10, 0, 500),
    .auto_clutch_rpms = slider("Auto Clutch RPMs", 5000, 100, 0, 5000),
    .lean_indicator = choice("Lean Indicator", no_yes, 1),
    .reverse_steering = choice("Reversed Steering", no_yes, 1),
    .sticky_dab = choice("Sticky Sit/Dab", no_yes, 0),
    .auto_dab = choice("Dab When Stopped", no_yes, 1),
    .auto_shift = choice("Automatic Shifting", no_yes, 1),
    .stop_wheelies = choice("Stop Wheelies", wheelie_options, 0),
    .rear_brake = choice("Rear Brake", brake_options, 0),
    .front_brake = choice("Front Brake", brake_options, 1),
    .arcade = choice("Arcade Physics", no_yes, 1),
    .number = text("Number", 3, "999", 0),
    .name = text("Name", 63, "Joe Motocross", 1),
    .ghost_fade_distance = slider("Ghost Fade Distance", 10, 1, 0, 40),
};

struct bike_alias {
    const char* old_name;
    const char* model_name;
};

constexpr bike_alias bike_name_aliases[] = {
    {"crf250", "crf250(2008)"},
    {"kx250f", "kx250f(2008)"},
    {"rmz250", "rmz250(2008)"},
    {"yz250f", "yz250f(2008)"},
};

// "server_name_hist00" .. "server_name_hist15".
struct history_key_texts {
    std::array<std::array<char, 20>, server_history_count> key{};
};

constexpr history_key_texts make_history_keys()
{
    history_key_texts t;
    constexpr char prefix[] = "server_name_hist";
    for (int i = 0; i < server_history_count; i++) {
        auto& k = t.key[size_t(i)];
        size_t at = 0;
        for (; prefix[at]; at++)
            k[at] = prefix[at];
        k[at++] = char('0' + i / 10);
        k[at] = char('0' + i % 10);
    }
    return t;
}

constexpr history_key_texts history_keys = make_history_keys();

// In the order of the settings file's lines.
std::vector<settings_key> build_keys()
{
    settings_table& s = settings;
    std::vector<settings_key> k;
    auto add = [&k](const char* key, settings_ref ref) { k.push_back({key, ref}); };
    add("xres", &xres);
    add("yres", &yres);
    add("draw_fps", &draw_fps);
    add("draw_time", &draw_time);
    add("draw_ping", &draw_ping);
    add("spy", &spy);
    add("record", &s.record);
    add("skill", &s.skill);
    add("minutes", &s.minutes);
    add("laps", &s.laps);
    for (int i = 0; i < gate_count; i++)
        add(gate_text.key[size_t(i)].data(), &s.slot[size_t(i)]);
    add("ghost_fade_distance", &s.ghost_fade_distance);
    add("time_trial_abort", &s.time_trial_abort);
    add("bike", &s.bike);
    add("name", &s.name);
    add("number", &s.number);
    add("rider_texture", &s.rider_texture);
    add("head_texture", &s.head_texture);
    add("bike_texture", &s.bike_texture);
    add("wheel_texture", &s.wheel_texture);
    add("stability", &s.stability);
    add("leveling", &s.leveling);
    add("roll_damping", &s.roll_damping);
    add("roll_limit_angle", &s.roll_limit_angle);
    add("roll_limit_factor", &s.roll_limit_factor);
    add("steering_damping", &s.steering_damping);
    add("steering_strength", &s.steering_strength);
    add("max_steering_force", &s.max_steering_force);
    add("direct_steering", &s.direct_steering);
    add("slow_damping_speed", &s.slow_damping_speed);
    add("slow_damping_factor", &s.slow_damping_factor);
    add("land_damping_falloff", &s.land_damping_falloff);
    add("land_damping_factor", &s.land_damping_factor);
    add("arcade", &s.arcade);
    add("front_brake", &s.front_brake);
    add("rear_brake", &s.rear_brake);
    add("stop_wheelies", &s.stop_wheelies);
    add("auto_shift", &s.auto_shift);
    add("auto_dab", &s.auto_dab);
    add("sticky_dab", &s.sticky_dab);
    add("reverse_steering", &s.reverse_steering);
    add("lean_indicator", &s.lean_indicator);
    add("auto_clutch_rpms", &s.auto_clutch_rpms);
    add("brake_torque", &s.brake_torque);
    add("rear_brake_torque", &s.rear_brake_torque);
    add("max_dab_speed", &s.max_dab_speed);
    add("front_sprocket_adjustment", &s.front_sprocket_adjustment);
    add("rear_sprocket_adjustment", &s.rear_sprocket_adjustment);
    add("fork_compression_adjustment", &s.fork_compression_adjustment);
    add("fork_rebound_adjustment", &s.fork_rebound_adjustment);
    add("fork_spring_rate_adjustment", &s.fork_spring_rate_adjustment);
    add("fork_preload_adjustment", &s.fork_preload_adjustment);
    add("fork_oil_level_adjustment", &s.fork_oil_level_adjustment);
    add("shock_compression_adjustment", &s.shock_compression_adjustment);
    add("shock_rebound_adjustment", &s.shock_rebound_adjustment);
    add("shock_spring_rate_adjustment", &s.shock_spring_rate_adjustment);
    add("shock_preload_adjustment", &s.shock_preload_adjustment);
    add("rider_yspring", &s.rider_yspring);
    add("rider_ydamping", &s.rider_ydamping);
    add("rider_zspring", &s.rider_zspring);
    add("rider_zdamping", &s.rider_zdamping);
    add("rider_mass_distribution", &s.rider_mass_distribution);
    add("video_mode", &s.video_mode);
    add("server_name", &s.server_name);
    for (int i = 0; i < server_history_count; i++)
        add(history_keys.key[size_t(i)].data(), &server_name_history[size_t(i)]);
    add("ground_detail", &s.ground_detail);
    add("ground_texture_detail", &s.ground_texture_detail);
    add("ground_texture_dim", &s.ground_texture_dim);
    add("ground_mipmaps", &s.ground_mipmaps);
    add("use_fbo", &s.use_fbo);
    add("use_shader", &s.use_shader);
    add("roost_density", &s.roost_density);
    add("lens_flare", &s.lens_flare);
    add("hide_rider", &s.hide_rider);
    add("rigid_camera", &s.rigid_camera);
    add("model_detail", &s.model_detail);
    add("model_texture_detail", &s.model_texture_detail);
    add("fov", &s.fov);
    add("first_person_height", &s.first_person_height);
    add("first_person_angle", &s.first_person_angle);
    add("volume", &s.volume);
    add("playback_mode", &s.playback_mode);
    add("billboard_optimize_lookahead", &billboard_optimize_lookahead);
    add("throttle_key", &s.throttle_key);
    add("front_brake_key", &s.front_brake_key);
    add("rear_brake_key", &s.rear_brake_key);
    add("left_key", &s.left_key);
    add("right_key", &s.right_key);
    add("clutch_key", &s.clutch_key);
    add("upshift_key", &s.upshift_key);
    add("downshift_key", &s.downshift_key);
    add("dab_key", &s.dab_key);
    add("back_up_key", &s.back_up_key);
    add("lean_forward_key", &s.lean_forward_key);
    add("lean_backward_key", &s.lean_backward_key);
    add("pause_key", &s.pause_key);
    add("step_key", &s.step_key);
    add("rewind_key", &s.rewind_key);
    add("skip_key", &s.skip_key);
    add("prev_key", &s.prev_key);
    add("next_key", &s.next_key);
    add("console_key", &s.console_key);
    add("screenshot_key", &s.screenshot_key);
    return k;
}

} // namespace

constinit settings_table settings = defaults;

int xres = 640, yres = 480;
int draw_fps, draw_time;
int draw_ping = 1;
int spy;
int billboard_optimize_lookahead = 8;
std::array<server_history_entry, server_history_count> server_name_history;
int fugly, practice;

const std::array<const char*, bike_model_count> bike_skin_prefixes = {
    "crf250-", "kx250f-", "rmz250-", "yz250f-",    "crf250-", "kx250f-",
    "rmz250-", "yz250f-", "crf250-", "kx250f-",    "rmz250-", "yz250f-",
    "yz250f_se-", "cr125-", "kx125-", "rm125-", "yz125-"};

const char* settings_bike_alias(const char* name)
{
    for (const bike_alias& a : bike_name_aliases)
        if (strcmp(name, a.old_name) == 0)
            return a.model_name;
    return name;
}

std::span<const settings_key> settings_keys()
{
    static const std::vector<settings_key> keys = build_keys();
    return keys;
}

const settings_key* settings_lookup(std::string_view key)
{
    for (const settings_key& k : settings_keys())
        if (key == k.key)
            return &k;
    return nullptr;
}

void settings_set_options(menu_choice* choice, std::span<const char* const> options)
{
    choice->options = options.data();
    choice->option_count = int(options.size());
    choice->current = 0;
}

const char* settings_choice_text(const menu_choice& choice)
{
    if (choice.current < 0 || choice.current >= choice.option_count)
        return "";
    return choice.options[choice.current];
}

void settings_test_reset()
{
    settings = defaults;
    xres = 640;
    yres = 480;
    draw_fps = draw_time = 0;
    draw_ping = 1;
    spy = 0;
    billboard_optimize_lookahead = 8;
    for (auto& entry : server_name_history)
        entry[0] = '\0';
    fugly = practice = 0;
}
