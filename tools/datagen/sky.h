// Sky colour seen in a world direction (x east, y up, z south), with the
// track's sun and clouds; used for the sky box and the environment map.
#pragma once

void sky_colour(double dx, double dy, double dz, double out[3]);
