#pragma once
// Screenshots: the key files a request, and the next frame writes the
// picture once the scene and the HUD are drawn, before "Paused" and the
// menu. Files are "screenshot%03d.png" in the user folder, numbered on
// from the highest found in the data at the first one.

void screenshot_request();
// Reads the viewport of the frame being drawn and saves it when a
// screenshot was requested; says on the console what came of it.
void screenshot_take_if_requested(int width, int height);

// Test seam: the next screenshot scans the data for its number again.
void screenshot_test_reset();
