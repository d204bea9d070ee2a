/*
 * Shader set-up answers 0 without making any GL call.
 */
#include "foundation/pending/gl.h"

int shader_init() { return 0; }
