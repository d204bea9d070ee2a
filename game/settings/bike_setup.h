#pragma once
// The player's bike setup, converted from the settings to the bike's own
// units, and handed to one bike.
#include "bike/physics/bike_setup.h"

bike_handling settings_bike_handling();
bike_setup_values settings_bike_setup();
// The option bits "Stop Wheelies" stands for: 0 none, 3 both guards, 2
// the stoppie guard only.
int settings_stop_wheelie_bits();

// The player's options, handling and set-up onto the bike.
void bike_apply_setup(bike* b);
