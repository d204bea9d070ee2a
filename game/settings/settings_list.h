#pragma once
// The one list of settings, in the order of the settings file's lines.
// Each row is a record member of the `settings` table (its kind, its name,
// which is also its settings-file key, and its default), a plain saved int,
// the array of 40 gate choices (keyed "slot00" .. "slot39") or the server
// history (keyed "server_name_hist00" .. "server_name_hist15"). settings.h
// expands it into the record and the plain values, settings.cpp into the
// defaults and the settings-file keys. SAVED rows are settings-file lines;
// UNSAVED rows are records only. The default expressions use the
// constructors of settings.cpp.

#define SETTINGS_LIST(PLAIN, SAVED, UNSAVED, GATES, HISTORY) \
    PLAIN(xres, 640) /* window size when windowed */ \
    PLAIN(yres, 480) \
    PLAIN(draw_fps, 0) /* overlays */ \
    PLAIN(draw_time, 0) \
    PLAIN(draw_ping, 1) \
    PLAIN(spy, 0) /* viewing other riders while racing */ \
    SAVED(menu_choice, record, choice("Record Demo", no_yes, 0)) \
    SAVED(menu_choice, skill, choice("Robot Skill", skill_options, 0)) \
    SAVED(menu_slider, minutes, slider("Minutes", 0, 1, 0, 60)) \
    SAVED(menu_slider, laps, slider("Laps", 5, 1, 0, 50)) \
    GATES(slot, make_gates()) /* "Gate 1" .. "Gate 40" */ \
    SAVED(menu_slider, ghost_fade_distance, slider("Ghost Fade Distance", 10, 1, 0, 40)) \
    SAVED(menu_choice, time_trial_abort, choice("Backing Up Aborts Attempt", no_yes, 1)) \
    SAVED(menu_choice, bike, choice("Bike", bike_options, 0)) \
    SAVED(menu_text_field, name, text("Name", 63, "Joe Motocross", 1)) \
    SAVED(menu_text_field, number, text("Number", 3, "999", 0)) \
    SAVED(menu_choice, rider_texture, empty_choice("Riding Gear")) \
    SAVED(menu_choice, head_texture, empty_choice("Helmet")) \
    SAVED(menu_choice, bike_texture, empty_choice("Bike Graphics")) \
    SAVED(menu_choice, wheel_texture, empty_choice("Wheel Graphics")) /* skin lists, filled at start-up */ \
    SAVED(menu_slider, stability, slider("Stability", 100, 1, 0, 100)) \
    SAVED(menu_slider, leveling, slider("Leveling", 20, 1, 0, 100)) \
    SAVED(menu_slider, roll_damping, slider("Roll Damping", 80, 1, 0, 100)) \
    SAVED(menu_slider, roll_limit_angle, slider("Roll Limit Angle", 35, 1, 0, 180)) /* degrees */ \
    SAVED(menu_slider, roll_limit_factor, slider("Roll Limit Factor", 32, 1, 0, 64)) \
    SAVED(menu_slider, steering_damping, slider("Steering Damping", 45, 1, 0, 100)) \
    SAVED(menu_slider, steering_strength, slider("Steering Strength", 75, 1, 0, 100)) \
    SAVED(menu_slider, max_steering_force, slider("Max Steering Force", 400, 5, 0, 1000)) \
    SAVED(menu_slider, direct_steering, slider("Direct Steering", 0, 0.125, 0, 1)) \
    SAVED(menu_slider, slow_damping_speed, slider("Slow Damping Speed", 40, 1, 0, 100)) \
    SAVED(menu_slider, slow_damping_factor, slider("Slow Damping Factor", 2, 0.25, 1, 10)) \
    SAVED(menu_slider, land_damping_falloff, slider("Landing Damping Falloff", 0.25, 0.0625, 0, 0.5)) \
    SAVED(menu_slider, land_damping_factor, slider("Landing Damping Factor", 2, 0.25, 1, 3)) \
    SAVED(menu_choice, arcade, choice("Arcade Physics", no_yes, 1)) \
    SAVED(menu_choice, front_brake, choice("Front Brake", brake_options, 1)) \
    SAVED(menu_choice, rear_brake, choice("Rear Brake", brake_options, 0)) \
    SAVED(menu_choice, stop_wheelies, choice("Stop Wheelies", wheelie_options, 0)) \
    SAVED(menu_choice, auto_shift, choice("Automatic Shifting", no_yes, 1)) \
    SAVED(menu_choice, auto_dab, choice("Dab When Stopped", no_yes, 1)) \
    SAVED(menu_choice, sticky_dab, choice("Sticky Sit/Dab", no_yes, 0)) \
    SAVED(menu_choice, reverse_steering, choice("Reversed Steering", no_yes, 1)) \
    SAVED(menu_choice, lean_indicator, choice("Lean Indicator", no_yes, 1)) \
    SAVED(menu_slider, auto_clutch_rpms, slider("Auto Clutch RPMs", 5000, 100, 0, 5000)) \
    SAVED(menu_slider, brake_torque, slider("Braking Torque (Front)", 250, 10, 0, 500)) \
    SAVED(menu_slider, rear_brake_torque, slider("Braking Torque (Rear)", 250, 10, 0, 500)) \
    SAVED(menu_slider, max_dab_speed, slider("Max Dab Speed (MPH)", 20, 1, 10, 20)) /* miles per hour */ \
    SAVED(menu_slider, front_sprocket_adjustment, slider("Countershaft Sprocket", 0, 1, -2, 2)) \
    SAVED(menu_slider, rear_sprocket_adjustment, slider("Rear Sprocket", 0, 1, -2, 2)) /* teeth */ \
    SAVED(menu_slider, fork_compression_adjustment, slider("Fork Compression Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, fork_rebound_adjustment, slider("Fork Rebound Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, fork_spring_rate_adjustment, slider("Fork Spring Rate", 50, 1, 0, 100)) \
    SAVED(menu_slider, fork_preload_adjustment, slider("Fork Preload", 50, 1, 0, 100)) \
    SAVED(menu_slider, fork_oil_level_adjustment, slider("Fork Oil Level", 50, 1, 0, 100)) \
    SAVED(menu_slider, shock_compression_adjustment, slider("Shock Compression Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, shock_rebound_adjustment, slider("Shock Rebound Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, shock_spring_rate_adjustment, slider("Shock Spring Rate", 50, 1, 0, 100)) \
    SAVED(menu_slider, shock_preload_adjustment, slider("Shock Preload", 50, 1, 0, 100)) \
    SAVED(menu_slider, rider_yspring, slider("Rider Vertical Spring", 50, 1, 0, 100)) \
    SAVED(menu_slider, rider_ydamping, slider("Rider Vertical Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, rider_zspring, slider("Rider Forward Spring", 50, 1, 0, 100)) \
    SAVED(menu_slider, rider_zdamping, slider("Rider Forward Damping", 50, 1, 0, 100)) \
    SAVED(menu_slider, rider_mass_distribution, slider("Rider Mass Distribution", 0.33, 0.01, 0.33, 0.5)) \
    SAVED(menu_choice, video_mode, choice("Video Mode", video_mode_builtin, 0)) /* start-up adds one "%dx%d" option per mode */ \
    /* No public race server exists to name; a local one is the safe default. */ \
    SAVED(menu_text_field, server_name, text("Server", 127, "localhost", 1)) \
    HISTORY(server_name_hist) /* "server_name_hist00" .. "server_name_hist15" */ \
    SAVED(menu_slider, ground_detail, slider("Ground Geometric Detail", 50, 1, 0, 100)) \
    SAVED(menu_slider, ground_texture_detail, slider("Ground Texture Levels", 9, 1, 0, 10)) \
    SAVED(menu_choice, ground_texture_dim, choice("Ground Texture Resolution", ground_dim_options, 2)) \
    SAVED(menu_choice, ground_mipmaps, choice("Enable Ground Mipmaps", no_yes, 0)) \
    SAVED(menu_choice, use_fbo, choice("Use Framebuffer Objects", no_yes, 0)) \
    SAVED(menu_choice, use_shader, choice("Use Shader Programs", no_yes, 0)) \
    SAVED(menu_slider, roost_density, slider("Roost Density", 250, 10, 0, 1000)) \
    SAVED(menu_choice, lens_flare, choice("Enable Lens Flares", no_yes, 1)) \
    SAVED(menu_choice, hide_rider, choice("Hide 1st Person Rider", no_yes, 0)) \
    SAVED(menu_choice, rigid_camera, choice("Rigid 3rd person camera", no_yes, 0)) \
    SAVED(menu_slider, model_detail, slider("Model Geometric Detail", 50, 1, 0, 100)) \
    SAVED(menu_slider, model_texture_detail, slider("Model Texture Detail", 9, 1, 0, 10)) \
    SAVED(menu_slider, fov, slider("Field Of View", 110, 1, 10, 170)) /* degrees */ \
    SAVED(menu_slider, first_person_height, slider("1st Person Height", 0, 0.03125, 0, 1)) \
    SAVED(menu_slider, first_person_angle, slider("1st Person Angle", 0, 1, 0, 40)) \
    SAVED(menu_slider, volume, slider("Volume", 10, 1, 0, 10)) \
    SAVED(menu_choice, playback_mode, choice("Playback Mode", playback_options, 0)) \
    PLAIN(billboard_optimize_lookahead, 8) \
    SAVED(menu_binding, throttle_key, key("Throttle", "x")) \
    SAVED(menu_binding, front_brake_key, key("Front Brake", "c")) \
    SAVED(menu_binding, rear_brake_key, key("Rear Brake", "v")) \
    SAVED(menu_binding, left_key, key("Left", "left")) \
    SAVED(menu_binding, right_key, key("Right", "right")) \
    SAVED(menu_binding, clutch_key, key("Clutch", "z")) \
    SAVED(menu_binding, upshift_key, key("Upshift", "up")) \
    SAVED(menu_binding, downshift_key, key("Downshift", "down")) \
    SAVED(menu_binding, dab_key, key("Sit/Dab", "right ctrl")) \
    SAVED(menu_binding, back_up_key, key("Back up", "b")) \
    SAVED(menu_binding, lean_forward_key, key("Lean Forward", "n")) \
    SAVED(menu_binding, lean_backward_key, key("Lean Backward", "m")) \
    SAVED(menu_binding, pause_key, key("Pause", "pause")) \
    SAVED(menu_binding, step_key, key("Step", ".")) \
    SAVED(menu_binding, rewind_key, key("Rewind", "\\")) \
    SAVED(menu_binding, skip_key, key("Skip", "/")) \
    SAVED(menu_binding, prev_key, key("Previous Bike", "[")) \
    SAVED(menu_binding, next_key, key("Next Bike", "]")) \
    SAVED(menu_binding, console_key, key("Chat", "t")) \
    SAVED(menu_binding, screenshot_key, key("Screenshot", "s")) \
    UNSAVED(menu_choice, track, empty_choice("Track")) /* start-up points it at the track names */
