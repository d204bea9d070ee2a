#pragma once
// The robot controller's aim point: not built yet. Until it is, the point
// is the rider's next timing gate (the frame's position without timing).
struct bike;

void autopilot_target_point(const bike* b, float out[3], int depth);
