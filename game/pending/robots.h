#pragma once
// The robot controller, its personalities and the planner: not built yet.
#include "bike/timing/race_view.h"

struct bike;

void autopilot_step(bike* b, const race_clock_view& race);
void autopilot_set_personality(bike* b, const char* name);
// Line store round a race set-up: save, clear, load for a skill, prune, plan.
void lines_save_current();
void lines_load_for_skill(int skill);
