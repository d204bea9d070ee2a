#pragma once
// The line planner: per plan type, one stored line per segment such that
// consecutive lines join up and the lap is fast. Its rows in
// line_plan_table tell the robots which line to prefer; the robots also
// plan a few stretches ahead with lines_plan themselves.
#include "bike/robots/line_point.h"

#include <array>
#include <cstdint>
#include <span>

struct line_slot;

constexpr int plan_no_chain = 100000000;
constexpr int plan_no_link = 45;
constexpr int plan_types = 3;  // rows of the plan table; type 3 has none

using plan_matrix = std::array<std::array<int, 45>, 45>;
using plan_links = std::array<std::array<uint8_t, 45>, 45>;

// Centre of the circle through a, b and c in x and z, at b's height; far
// along the bisector of a and b when the three lie in a line.
line_point autopilot_circle_centre(const line_point& a, const line_point& b, const line_point& c);

// 1 when line j may follow line i: j starts on the continuation of i's
// final curve, along it, not much slower.
int lines_compatible(const line_slot& i, const line_slot& j);

// A line's cost in ticks under the plan type.
int lines_plan_cost(const line_slot& slot, int type);

// Chain values for the stretches a .. a + b - 1: d[x][y] is the cheapest
// chain from line x of the first segment to line y of the segment after
// the last. Plane k of `links` (b - 1 of them needed) holds the back links
// of stretch a + k + 1.
void lines_plan(std::span<plan_links> links, plan_matrix& d, int a, int b, int type);

// Plans the normal lap, then the first lap, into the row (one id per
// segment).
void lines_plan_lap(std::span<int> row, int type);

// Every row of line_plan_table.
void lines_plan_all();
