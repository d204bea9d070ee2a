#pragma once
// The settings store: every labelled setting as one record of the static
// `settings` table, the plain values beside it, and the bike-name tables.
// Main thread only. Values that lower subsystems read live in
// foundation/shared/game_values.h.
#include "game/settings/records.h"

#include <array>
#include <span>
#include <string_view>
#include <variant>

constexpr int gate_count = 40;

// Records in the order of the table in settings.cpp. Member names are the
// settings-file keys; `track` is not saved.
struct settings_table {
    menu_choice skill;
    menu_slider laps;
    menu_slider minutes;
    menu_choice record;
    menu_choice time_trial_abort;
    menu_choice rigid_camera;
    menu_binding screenshot_key;
    menu_binding console_key;
    menu_binding prev_key;
    menu_binding next_key;
    menu_binding skip_key;
    menu_binding rewind_key;
    menu_binding step_key;
    menu_binding pause_key;
    menu_choice use_shader;
    menu_choice use_fbo;
    menu_choice ground_mipmaps;
    menu_choice video_mode; // start-up adds one "%dx%d" option per mode
    menu_choice track;      // start-up points it at the track names
    menu_slider stability;
    menu_binding lean_backward_key;
    menu_binding lean_forward_key;
    menu_binding back_up_key;
    menu_binding dab_key;
    menu_binding clutch_key;
    menu_binding downshift_key;
    menu_binding upshift_key;
    menu_binding rear_brake_key;
    menu_binding front_brake_key;
    menu_binding throttle_key;
    menu_binding right_key;
    menu_binding left_key;
    menu_slider land_damping_factor;
    menu_slider land_damping_falloff;
    menu_slider slow_damping_factor;
    menu_slider slow_damping_speed;
    menu_slider max_steering_force;
    menu_slider direct_steering;
    menu_slider steering_strength;
    menu_slider steering_damping;
    menu_slider roll_limit_factor;
    menu_slider roll_limit_angle; // degrees
    menu_slider roll_damping;
    menu_slider leveling;
    menu_choice wheel_texture; // skin lists, filled at start-up
    menu_choice bike_texture;
    menu_choice bike;
    menu_choice head_texture;
    menu_choice rider_texture;
    std::array<menu_choice, gate_count> slot; // "Gate 1" .. "Gate 40"
    menu_choice playback_mode;
    menu_slider volume;
    menu_slider first_person_angle;
    menu_slider first_person_height;
    menu_slider fov; // degrees
    menu_choice hide_rider;
    menu_choice lens_flare;
    menu_slider roost_density;
    menu_slider model_texture_detail;
    menu_slider model_detail;
    menu_choice ground_texture_dim;
    menu_slider ground_texture_detail;
    menu_slider ground_detail;
    menu_text_field server_name;
    menu_slider rider_mass_distribution;
    menu_slider rider_zdamping;
    menu_slider rider_zspring;
    menu_slider rider_ydamping;
    menu_slider rider_yspring;
    menu_slider shock_preload_adjustment;
    menu_slider shock_spring_rate_adjustment;
    menu_slider shock_rebound_adjustment;
    menu_slider shock_compression_adjustment;
    menu_slider fork_oil_level_adjustment;
    menu_slider fork_preload_adjustment;
    menu_slider fork_spring_rate_adjustment;
    menu_slider fork_rebound_adjustment;
    menu_slider fork_compression_adjustment;
    menu_slider rear_sprocket_adjustment; // teeth
    menu_slider front_sprocket_adjustment;
    menu_slider max_dab_speed; // miles per hour
    menu_slider rear_brake_torque;
    menu_slider brake_torque;
    menu_slider auto_clutch_rpms;
    menu_choice lean_indicator;
    menu_choice reverse_steering;
    menu_choice sticky_dab;
    menu_choice auto_dab;
    menu_choice auto_shift;
    menu_choice stop_wheelies;
    menu_choice rear_brake;
    menu_choice front_brake;
    menu_choice arcade;
    menu_text_field number;
    menu_text_field name;
    menu_slider ghost_fade_distance;
};

extern settings_table settings;

// Plain values without a menu row. The first seven are saved.
extern int xres, yres;   // window size when windowed
extern int draw_fps;     // overlays
extern int draw_time;
extern int draw_ping;
extern int spy;          // viewing other riders while racing
extern int billboard_optimize_lookahead;
constexpr int server_history_count = 16;
constexpr int server_history_size = 128;
// One server name: at most 127 characters, NUL-terminated.
using server_history_entry = std::array<char, server_history_size>;
// The servers connected to, newest first; empty entries hold "".
extern std::array<server_history_entry, server_history_count> server_name_history;
extern int fugly;    // flat shading and the cheaper renderer path
extern int practice; // robots use the "tester" personality

// One bike-graphics file prefix per "Bike" option, in option order.
constexpr int bike_model_count = 17;
extern const std::array<const char*, bike_model_count> bike_skin_prefixes;

// An older bike name's model name ("kx250f" -> "kx250f(2008)"), else the
// name itself.
const char* settings_bike_alias(const char* name);

// A saved setting by its settings-file key: one of the record kinds, a
// plain int or a server history entry. The gates are "slot00" .. "slot39",
// the history entries "server_name_hist00" .. "server_name_hist15". The
// keys come in the order of the settings file's lines.
using settings_ref = std::variant<menu_slider*, menu_choice*, menu_text_field*,
                                  menu_binding*, int*, server_history_entry*>;
struct settings_key {
    const char* key;
    settings_ref ref;
};
std::span<const settings_key> settings_keys();
// Exact, case-sensitive; null for an unknown key.
const settings_key* settings_lookup(std::string_view key);

// Replaces a choice's option list (kept, never freed, by the caller) and
// selects its first option.
void settings_set_options(menu_choice* choice, std::span<const char* const> options);
// The chosen option's text; "" for an empty list.
const char* settings_choice_text(const menu_choice& choice);

// Start-up, after the settings file and before the command line: the render
// values of game_values.h from the graphics settings, in single precision.
// Also points setting_fov and setting_model_detail at their records.
void settings_compute_derived();
// roost_frequency from "Roost Density"; the Graphics page calls it on change.
void settings_compute_roost_frequency();

// Test seam: every record and plain value of this header back to its default.
void settings_test_reset();
