#pragma once
// The overlay of the current mode over the top-down ground, drawn flat at
// height 0 in world x and z: the selected object of a mode white, the
// others black.
void editor_overlay_draw(float cx, float cz);
