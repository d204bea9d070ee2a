/*
 * Defaults in force until start-up stores the graphics settings' values.
 */
#include "track/terrain/detail.h"

float terrain_detail = 0.0025f;
int ground_texture_level = 1;
int ground_texture_size = 128;
