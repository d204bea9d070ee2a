#pragma once
// The track editor's state: one record for the whole editing session of a
// track, set to its defaults by editor_init after every track load in
// editor mode and emptied by editor_shutdown before the track is freed.
// Main thread only.
#include "foundation/core/utilities.h"
#include "track/terrain/terrain.h"

#include <array>
#include <cstdint>
#include <memory>

// The sixteen modes, in the order of the side panel's mode rows.
enum class editor_mode : int {
    raise = 0,
    lower = 1,
    smooth = 2,
    smudge = 3,
    snap = 4,
    gradient_linear_paint = 5,
    gradient_linear_add = 6,
    gradient_radial_paint = 7,
    gradient_radial_add = 8,
    gradient_placement = 9,
    gradient_edit = 10,
    timing_gate = 11,
    billboards = 12,
    statues = 13,
    tilemap_edit = 14,
    decals = 15,
};
constexpr int editor_mode_count = 16;
constexpr std::array<const char*, editor_mode_count> editor_mode_names = {
    "Raise", "Lower", "Smooth", "Smudge", "Snap", "Gradient Linear Paint",
    "Gradient Linear Add", "Gradient Radial Paint", "Gradient Radial Add",
    "Gradient Placement", "Gradient Edit", "Timing Gate", "Billboards", "Statues",
    "Tilemap Edit", "Decals"};

// What a height brush may do to a point relative to its reference.
enum class editor_sub_mode : int { assign = 0, raise_only = 1, lower_only = 2 };
constexpr int editor_sub_mode_count = 3;
constexpr std::array<const char*, editor_sub_mode_count> editor_sub_mode_names = {
    "Assign", "Raise Only", "Lower Only"};

// How a new decal is turned.
enum class editor_decal_rule : int { copy = 0, random = 1, flow = 2, flow2 = 3, uphill = 4 };
constexpr int editor_decal_rule_count = 5;
constexpr std::array<const char*, editor_decal_rule_count> editor_decal_rule_names = {
    "Copy", "Random", "Flow", "Flow2", "Uphill"};

// What the press of the edit button picked.
enum class editor_drag : int {
    none = 0,
    move = 1,  // moving the picked item
    turn = 2,  // turning or sizing it by its handle (B of the gradient)
};

// selected_point beyond the profile's indices.
constexpr int editor_no_point = -1;
constexpr int editor_point_follows_ground = -2;  // the profile is sampled anew from the ground

constexpr int editor_profile_max = 4096;
constexpr int editor_undo_levels = 8;

// One point of the gradient profile: height over distance from A.
struct editor_profile_point {
    float distance, height;
};

template <class T>
using editor_buffer = std::unique_ptr<T[], mem_free_deleter>;

struct editor_state {
    ::terrain* terrain = nullptr;    // the terrain being edited
    editor_buffer<float> snapshot;   // N x N heights at the last commit: a stroke's reference
    int undo_pending = 0;            // 1 when heights changed since the last commit
    float centre_x = 0, centre_z = 0;  // world point at the centre of the view
    float zoom = 1;                  // the window height shows field_size / zoom feet
    int button_held = 0;             // the edit button is down
    int panning = 0;                 // the pan button is down
    int step_counter = 0;            // steps since the edit button went down
    float pan_last_x = 0, pan_last_y = 0;  // pointer at the last pan update, pixels
    editor_mode mode = editor_mode::raise;
    editor_sub_mode sub_mode = editor_sub_mode::assign;
    float radius_px = 64;            // brush radius in pixels, 1..64
    float focus = 0.125f;            // inner part of the radius at full weight, 0..1
    float strength = 8;              // 0..field_size
    int selected_gate = -1;
    editor_drag drag_state = editor_drag::none;
    float smudge_x = 0, smudge_z = 0;  // trailing point of Smudge
    std::array<float, 2> gradient_a{}, gradient_b{};  // (x, z)
    std::array<editor_profile_point, editor_profile_max> profile{};  // distances ascending
    std::array<uint8_t, editor_profile_max> profile_curve{};  // 1: segment i..i+1 is a curve
    int profile_count = 0;
    int selected_point = editor_point_follows_ground;
    int selected_billboard = 0;      // template of new billboards, edited by the panel
    int placed_billboard = -1;       // last one the current stroke laid
    float billboard_spacing = 1;     // stroke spacing in billboard widths, 0.25..10000
    int selected_statue = 0;
    int tile_type = 0;               // painted by Tilemap Edit
    int selected_decal = 0;          // template of new decals
    editor_decal_rule decal_rule = editor_decal_rule::flow;
    float decal_spacing = 0.75f;     // stroke spacing in decal sizes, 0.25..10000
    std::array<editor_buffer<float>, editor_undo_levels> undo_heights;     // N x N each
    std::array<editor_buffer<uint8_t>, editor_undo_levels> undo_shading;   // N x N x 3 each
    int undo_next = 0;               // slot the next commit writes
    int undo_count = 0;              // filled levels, 0..8
    const char* status = "OK";       // the panel's last row
    std::array<char, 112> status_buffer{};  // text of the key echo
};

extern editor_state editor;

// What the main loop hands the editor every frame: the window size and the
// pointer, in pixels (y downwards). Kept across track loads.
struct editor_window_input {
    int width = 0, height = 0;
    float pointer_x = 0, pointer_y = 0;
};
extern editor_window_input editor_window;
