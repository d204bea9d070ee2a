#pragma once
// Emitting and moving thrown dirt: not built yet.
struct bike;

void bike_emit_dirt(bike* b, int simulated);
void roost_update();
void roost_reset();
