/*
 * Fills two parallel lists, a label and a size for each choice, so one index picks both.
 */
#include "game/video_modes.h"

#include "platform/window/window.h"

#include <cstdio>

video_mode_choice video_modes_build(const display_mode* modes)
{
    video_mode_choice c;
    c.texts = {"Default Fullscreen", "Windowed"};
    c.sizes = {{0, 0}, {0, 0}};
    if (!modes || modes[0].width == 0)
        return c;
    // The first entry fixes the depth: if it is 32, a later 16-bit entry is skipped and takes no
    // index.
    int bits = modes[0].bits_per_pixel;
    for (const display_mode* m = modes; m->width; ++m) {
        if (m->bits_per_pixel != bits)
            continue;
        char text[32];
        snprintf(text, sizeof text, "%dx%d", m->width, m->height);
        c.texts.push_back(text);
        c.sizes.push_back({m->width, m->height});
    }
    return c;
}
