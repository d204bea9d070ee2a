/*
 * Does nothing, so settings keep their values; config_file.cpp defines config_read and
 * config_write too, so link only one of the two.
 */
#include "game/settings/config.h"

int settings_apply_stability(int) { return 0; }
void config_read() {}
void config_write() {}
