#pragma once
// The height brushes, the gradient profile and its tools. Every brush
// measures against the snapshot (the heights at the last commit), so a
// stroke moves the ground by at most the brush's amount however long it is
// held.
#include "track/editor/editor_state.h"

#include <span>

// One application of the brush of the current mode (Raise, Lower, Smooth,
// Smudge and the four gradients) around the cursor point (cx, cz).
void editor_brush_apply(float cx, float cz);
// One application of Snap around (cx, cz).
void editor_snap_apply(float cx, float cz);

// The snapshot's height at a grid point or a world point, read on the grid
// coarsened to cells of 2^(max_level - level) steps, with the triangles of
// terrain_height_at.
float editor_snapshot_height_level(const terrain& t, int level, int column, int row);
float editor_snapshot_height_at(const terrain& t, int level, float x, float z);

// The profile's height at distance d from A; its slope at point i (0 for
// fewer than two points); its height for the radial gradients at (x, z).
float editor_profile_value(float d);
float editor_profile_slope(int i);
float editor_gradient_value(float x, float z);

// The largest distance of the inner points of a run from the line through
// its ends; 0 for fewer than three points.
float editor_profile_max_deviation(std::span<const editor_profile_point> run);
// Drops points that lie within 0.125 ft of the line through their
// neighbours' runs; the ends stay. Returns the new count.
int editor_profile_simplify(std::span<editor_profile_point> points);
// Rebuilds the profile from the snapshot between A and B.
void editor_profile_sample();

// Gradient Placement: the edit button's press, each held step, release.
void editor_placement_press(float cx, float cz);
void editor_placement_step(float cx, float cz);
void editor_placement_release();
// Gradient Edit: picks or inserts a profile point; drags it each step.
void editor_profile_edit_press(float cx, float cz);
void editor_profile_edit_step(float cx, float cz);
