/*
 * Values held until start-up sets them: 2.5 batches, no deforming.
 */
#include "bike/roost/roost.h"

int roost_frequency = 250;
float erode;
