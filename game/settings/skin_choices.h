#pragma once
// The four skin choices ("Riding Gear", "Helmet", "Bike Graphics", "Wheel
// Graphics") list the skin pictures found in the data.

// Rebuilds all four lists; the bike list follows the chosen "Bike".
void settings_skin_choices_build();
// Rebuilds "Bike Graphics" alone, for the chosen "Bike"; the other lists
// keep their choices.
void settings_skin_choices_build_bike();

struct menu_choice;
// The data path of the choice's current skin; null for "default" or a
// choice that is not one of the four.
const char* settings_skin_path(const menu_choice& c);
