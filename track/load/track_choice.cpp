/*
 * Holds the set-up choices, zero-initialized: no track chosen, editor off.
 */
#include "track/load/track_choice.h"

const char* track_folder;
int editor_enabled;
