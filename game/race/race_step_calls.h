#pragma once
// The calls the race step makes into the physics, riders, dirt and demo
// modules, one table so a test can watch their order.
#include "bike/timing/race_view.h"

#include <ode/ode.h>

#include <span>

struct bike;

struct race_step_calls {
    void (*collide_track)(bike* b, int race_clock);
    int (*collide_skip)(bike* b);
    int (*collide_bike)(bike* a, bike* b, int race_clock);
    void (*emit_dirt)(bike* b, int contacts_known, int race_clock);
    int (*world_step)(dWorldID world, dReal step);
    void (*group_empty)(dJointGroupID group);
    void (*autopilot)(bike* b, const race_clock_view& race);
    void (*bike_step)(bike* b, const race_clock_view& race);
    void (*gate_step)(bike* b, const race_clock_view& race);
    void (*roost_update)(int race_clock);
    void (*record_frame)();
    int (*collide_bike_damped)(bike* local, bike* remote, int race_clock);
    void (*collide_ahead)(std::span<bike* const> field, int race_clock);
};

// The real modules.
extern const race_step_calls race_real_calls;
// What race_tick calls; race_real_calls unless a test put others in.
extern race_step_calls race_calls;
