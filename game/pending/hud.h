#pragma once
// The HUD: not built yet.

void hud_draw(int slot);
void hud_draw_results(int slot);
