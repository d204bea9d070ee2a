#pragma once
// Engine, clutch, gearbox and brakes: the throttle becomes torque at the
// rear wheel through a slipping clutch and the total ratio.
#include "bike/physics/bike.h"

float bike_get_rpm(const bike* b);
// Engine torque at the current speed and throttle, lbf ft (the wheelie cut
// included).
float bike_engine_torque(const bike* b);
// Total ratio of the current gear: gearbox x primary x final drive.
float bike_total_ratio(const bike* b);

void bike_step_engine(bike* b, int race_clock);
// Takes the joints' last constraint forces back off the frame, from race
// clock 2 on while riding.
void bike_compensate_feedback(bike* b, int race_clock);
