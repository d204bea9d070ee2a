/*
 * Defines the single options record that other modules reach through the header.
 */
#include "game/options.h"

options_record options;
