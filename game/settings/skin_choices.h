#pragma once
// The four skin choices ("Riding Gear", "Helmet", "Bike Graphics", "Wheel
// Graphics") list the skin pictures found in the data.

// Rebuilds all four lists; the bike list follows the chosen "Bike".
void settings_skin_choices_build();
