#pragma once
// The line store round a race set-up.

// Saves the loaded level's lines (nothing with none loaded or learning off).
void lines_save_current();

// Empties the store, reads the skill level's lines file, thins the first
// lap, plans every plan type and marks every line as not picked lately.
void lines_load_for_skill(int skill);
