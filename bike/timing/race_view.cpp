/*
 * Holds one shared copy of the race hooks; an unset finish check is skipped.
 */
#include "bike/timing/race_view.h"

static bike_race_hooks race_hooks;

void bike_set_race_hooks(const bike_race_hooks* hooks)
{
    race_hooks = hooks ? *hooks : bike_race_hooks{};
}

void bike_race_check_finish()
{
    if (race_hooks.check_finish)
        race_hooks.check_finish();
}
