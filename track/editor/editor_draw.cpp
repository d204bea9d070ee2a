// The editor view's frame: for now the side panel over the cleared frame.
#include "track/editor/editor.h"

#include "track/editor/editor_panel_draw.h"

#include <GL/gl.h>

void editor_draw()
{
    if (!editor.terrain)
        return;
    glClear(GL_COLOR_BUFFER_BIT);
    editor_panel_draw();
}
