// Freeing a model: its display list, then the chains it owns, unlinked one
// link at a time so that a file with many submeshes cannot exhaust the
// stack.
#include "foundation/model/model.h"

#include <GL/gl.h>

model::~model()
{
    if (display_list)
        glDeleteLists(display_list, 1);
    std::unique_ptr<model> p = std::move(next);
    while (p)
        p = std::move(p->next);
    p = std::move(next_lod);
    while (p)
        p = std::move(p->next_lod);
}
