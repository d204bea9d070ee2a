/*
 * Forwards the line-store call through a static table that starts out empty.
 */
#include "track/load/load_hooks.h"

static track_load_hooks load_hooks;

void track_set_load_hooks(const track_load_hooks* hooks)
{
    // Copied, so the caller's struct need not outlive this call.
    load_hooks = hooks ? *hooks : track_load_hooks{};
}

void track_line_store_create(int first_lap_timed, int normal_lap_timed)
{
    if (load_hooks.line_store_create)
        load_hooks.line_store_create(first_lap_timed, normal_lap_timed);
}
