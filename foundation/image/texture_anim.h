#pragma once
// Animated textures inside the image module: the ".seq" reader that the
// texture cache calls after the word "ANIM1", and the purge of animations
// whose texture has left the cache.
#include "foundation/image/image_input.h"

// Reads the rest of a ".seq" file and uploads its first shown frame;
// 0 after reporting what was wrong.
unsigned anim_load(image_input& in, int repeat_s, int repeat_t);

// Drops every animation whose texture `cached` says is gone.
void anim_purge(bool (*cached)(unsigned tid));
