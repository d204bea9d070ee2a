#include "bike/robots/line_race.h"

#include "bike/robots/line_planner.h"
#include "bike/robots/line_store.h"

void lines_save_current()
{
    if (lines_level >= 0)
        lines_save(lines_file_name(lines_level));
}

void lines_load_for_skill(int skill)
{
    if (line_store.segments == 0)
        return;
    lines_clear();
    lines_load(skill);
    lines_prune();
    lines_plan_all();
    // No line was picked lately: from the first step every line weighs in
    // full.
    for (line_slot& s : line_store.slots)
        s.last_pick = -1000000;
}
