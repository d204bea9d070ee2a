/*
 * Declares the shared table of bike pointers and its fixed size.
 */
#pragma once
#include <ode/ode.h>
#include "bike/physics/bike_setup.h"

constexpr int max_riders = 40;

extern bike* bikes[max_riders];
