#pragma once
// The local player's bike controls of one step, from the nine summed
// controls and the player's riding choices.
#include "game/input/bindings.h"

struct bike;

struct rider_controls {
    float steer, front_brake, rear_brake, throttle;
    float sit_dab, back_up, lean;
    float clutch; // 1 engaged
    int shift;    // -1, 0 or +1; a held request shifts once
};

// "Sticky Sit/Dab": each press of the sit/dab control toggles it.
struct sticky_dab_state {
    int on = 0;
    float previous = 0;
};
extern sticky_dab_state sticky_dab;

// clutch_now is the bike's clutch; the clutch engages at 4 per second and
// lets go at once.
rider_controls input_rider_controls(const control_values& c, float clutch_now,
                                    sticky_dab_state& sticky);

// Reads the bike's clutch, computes the controls and hands them to the bike.
void input_ride(bike* b, const control_values& c);
