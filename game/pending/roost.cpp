/*
 * The dirt calls return at once and keep no state.
 */
#include "game/pending/roost.h"

void bike_emit_dirt(bike*, int) {}
void roost_update() {}
void roost_reset() {}
