#pragma once
// Draws the editor's side panel over the left of the frame, as a 2-D
// overlay in the current projection.
void editor_panel_draw();
