#pragma once
// The four skin choices ("Riding Gear", "Helmet", "Bike Graphics", "Wheel
// Graphics") list the skin pictures found in the data.
struct menu_choice;

// Rebuilds all four lists; the bike list follows the chosen "Bike".
void settings_skin_choices_build();
// Rebuilds "Bike Graphics" alone, for the chosen "Bike"; the other lists
// keep their choices.
void settings_skin_choices_build_bike();
// The data path of the chosen skin ("@rider_body-red.png"); null for the
// default skin or a choice that is not a skin choice.
const char* settings_skin_path(const menu_choice& choice);
