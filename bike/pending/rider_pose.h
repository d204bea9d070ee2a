#pragma once
// Rider pose: not built yet. The feet stand on the frame's foot pegs.
struct bike;

void rider_contact_targets(const bike* b, float foot_left[3], float* weight_left,
                           float foot_right[3], float* weight_right);
