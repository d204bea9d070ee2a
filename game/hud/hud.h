#pragma once
// The HUD: the instruments over the rider and chase views, and the results
// table with the overlays over every view. Drawing only: nothing here
// writes race or physics state.
#include <array>

struct bike;

// Highest render counts seen since the "renderstats" command cleared them:
// ground polygons, model polygons, billboards, decals, texture changes,
// shader changes.
extern std::array<int, 6> render_stats_max;

void hud_draw(int slot);
void hud_draw_results(int slot);
void hud_draw_lean(const bike* b);

// Segments of an arc ring between the two angles.
int hud_arc_segments(float angle0, float angle1);
// A ring segment; angles in radians clockwise from straight up.
void draw_arc_ring(float angle0, float angle1, float inner_radius, float outer_radius,
                   const float inner_rgba[4], const float outer_rgba[4]);
