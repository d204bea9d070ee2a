#pragma once
// The player's bike setup, converted from the settings to the bike's own
// units, and handed to one bike.
#include "bike/physics/bike_setup.h"

bike_handling settings_bike_handling();
bike_setup settings_bike_setup();

// The player's handling and set-up onto the bike.
void bike_apply_setup(bike* b);
