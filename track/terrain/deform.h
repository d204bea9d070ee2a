#pragma once
// Ground deformation: wheels dig the ground and thrown dirt lands on it.
#include "track/terrain/terrain.h"

// Adds `amount` feet of material around (x, z), spread over the 4 x 4
// nearest grid points by a smooth kernel two grid steps wide (the shares
// sum to amount); keeps each touched point's shading residual and tints
// the worked ground toward dirt, dithered by the race clock. A locked
// terrain keeps its heights but still takes the tint. Nothing happens
// when amount is 0 or anything is not finite.
void terrain_deform(terrain* t, float x, float z, float amount, int race_clock);
