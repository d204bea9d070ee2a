/*
 * Holds the shared table of bikes, with all slots null at start.
 */
#include "bike/pending/bike.h"

bike* bikes[max_riders];
