/*
 * Turns a bike's count of passed gates into a world point: the count finds a timing entry, the
 * entry a gate, and a failed lookup gives the frame's position.
 */
#include "bike/pending/autopilot.h"

#include "bike/physics/bike.h"
#include "track/objects/timing.h"

void autopilot_target_point(const bike* b, float out[3], int)
{
    int entry = timing_entry_at(b->gates_passed);
    int gate = entry < 0 ? -1 : timing_entry_gate(entry);
    if (gate < 0 || gate >= int(timing.gates.size())) {
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        for (int k = 0; k < 3; ++k)
            out[k] = float(p[k]);
        return;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = timing.gates[size_t(gate)].point[k];
}
