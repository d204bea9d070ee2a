#pragma once
// The four skin choices ("Riding Gear", "Helmet", "Bike Graphics", "Wheel
// Graphics") list the skin pictures found in the data.

// Rebuilds all four lists; the bike list follows the chosen "Bike".
void settings_skin_choices_build();
// Rebuilds the "Bike Graphics" list after the bike changed.
void settings_bike_skins_build();
// The picture of a skin choice's current option; null for the default.
const char* settings_skin_path(const struct menu_choice& choice);
