#pragma once
// The player's bike set-up: the settings' sliders and choices in the bike
// layer's units.
#include "bike/physics/bike.h"
#include "bike/setup/setup_values.h"

bike_handling race_handling_from_settings();
bike_setup_values race_setup_from_settings();
// The handling, set-up and option choices of the settings, into one bike.
void race_apply_player_setup(bike* b);
