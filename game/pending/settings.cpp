/*
 * Reads and writes no settings file; applying a stability value returns 0.
 */
#include "game/pending/settings.h"

int settings_apply_stability(int) { return 0; }
void settings_build_skin_choices() {}
void config_read() {}
void config_write() {}
