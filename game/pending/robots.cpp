/*
 * Robot and line-store calls return at once, leaving the bike untouched.
 */
#include "game/pending/robots.h"

void autopilot_step(bike*, const race_clock_view&) {}
void autopilot_set_personality(bike*, const char*) {}
void lines_save_current() {}
void lines_load_for_skill(int) {}
