/*
 * Binds a texture and counts it, even if already bound.
 */
#include "foundation/image/texture_bind.h"

#include <GL/gl.h>

int texture_changes;

void tex_bind(unsigned tid)
{
    glBindTexture(GL_TEXTURE_2D, tid);
    texture_changes++;
}
