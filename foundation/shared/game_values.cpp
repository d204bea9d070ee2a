/*
 * Storage for the shared values, with the field of view starting at 110.
 */
#include "foundation/shared/game_values.h"

double game_clock;
int debug_level;
int texture_detail = 1;

static const double default_fov = 110;
const double* setting_fov = &default_fov;
