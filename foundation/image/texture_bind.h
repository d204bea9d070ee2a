#pragma once
// Counted texture binds: every bind that the scene's drawing makes goes
// through here, so the render statistics can show "Texture Changes".
// Main thread only, with the context current.

// Binds since the renderer last zeroed it.
extern int texture_changes;

// Binds the texture (0 = none) to GL_TEXTURE_2D of the active unit and
// counts one change.
void tex_bind(unsigned tid);
