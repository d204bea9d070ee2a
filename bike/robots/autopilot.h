#pragma once
// The robot rider controller: follows a path it assembles from stored
// racing lines, waits at the start gate, launches and drives.
#include "bike/robots/line_point.h"
#include "bike/timing/race_view.h"

struct bike;

struct autopilot_personality {
    const char* name;
    int plan, plan_when_leading;
    float lead_threshold;  // s
    float delay_min, delay_max;  // s, reaction to the gate drop
};

// Row 0 stands for a human rider.
extern const autopilot_personality autopilot_personalities[5];

// Row of that name among 1..4; an unknown name is logged and gives row 1.
void autopilot_set_personality(bike* b, const char* name);

// The controls of a robot for this step; nothing for a human.
void autopilot_step(bike* b, const race_clock_view& race);

// Position along the path in point units.
float autopilot_path_progress(const bike* b);

// Heading target for the stabiliser, of any rider.
void autopilot_target_point(const bike* b, float out[3], int depth);

// Throttle, brakes and clutch toward the target speed (ft/s).
void autopilot_speed_control(bike* b, float speed, float target);

// The launch, s seconds after it began.
void autopilot_launch(bike* b, float s);

// The plan type a robot uses when picking its next line.
int autopilot_plan_type(const bike* b, float lead_seconds);

// Weight of a line in the pick from its chain value and the plan boost.
float autopilot_boosted_weight(float weight, int planned, int race_clock);

// Front-wheel traction from its slide speed (ft/s).
float autopilot_traction(float slide_speed);
