/*
 * Track load and free.
 */
#include "track/objects/track_load.h"

static const track_line_store_hooks* line_store_hooks;

void track_set_line_store_hooks(const track_line_store_hooks* hooks)
{
    line_store_hooks = hooks;
}
