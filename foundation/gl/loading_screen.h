#pragma once
// The loading screen: black, the title picture in the middle, a status line
// at the top left and the build label at the bottom right. The caller
// brackets it with the frame begin and end and sets the projection first.

constexpr const char* build_label = "2010-07-22 snapshot";

// Draws one complete screen; a non-empty message is also logged.
void render_loading_screen(const char* message);

// The title picture to show; without one, "!@title.ppm" is looked up once.
void loading_screen_set_title(unsigned tid);
