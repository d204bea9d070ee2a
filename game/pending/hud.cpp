/*
 * Both calls return at once and draw nothing.
 */
#include "game/pending/hud.h"

void hud_draw(int) {}
void hud_draw_results(int) {}
