#include "foundation/shared/game_values.h"

double game_clock;
int debug_level;
