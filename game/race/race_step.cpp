#include "game/race/race_step.h"

#include "bike/collision/bike_collide.h"
#include "bike/pending/steps.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/world.h"
#include "foundation/core/utilities.h"
#include "game/pending/demo.h"
#include "game/pending/robots.h"
#include "game/pending/roost.h"
#include "game/race/race_order.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void race_contacts()
{
    bike* field[max_riders];
    int n = 0;
    for (int i = 0; i < max_riders; i++) {
        bike* b = bikes[i];
        if (!b)
            continue;
        if (slot_kind[i] == slot_from_outside) {
            bike_collide_skip(b);
            continue;
        }
        field[n++] = b;
        bike_collide_track(b, race_clock);
    }
    util_heap_sort(field, n, sizeof(bike*), race_cmp_speed);
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            bike_collide_bike(field[i], field[j], race_clock);
}

// The first rider to throw dirt turns with the clock.
void race_throw_dirt()
{
    int occupied[max_riders];
    int n = 0;
    for (int i = 0; i < max_riders; i++)
        if (bikes[i])
            occupied[n++] = i;
    for (int k = 0; k < n; k++) {
        int slot = occupied[(race_clock + k) % n];
        bike_emit_dirt(bikes[slot], slot_kind[slot] != slot_from_outside);
    }
}

void race_ride()
{
    race_clock_view view = race_view();
    for (int i = 0; i < max_riders; i++) {
        bike* b = bikes[i];
        if (!b)
            continue;
        if (slot_kind[i] == slot_robot)
            autopilot_step(b, view);
        bike_step(b, view);
        bike_gate_step(b, view);
        // A gate crossing may have moved the leader on.
        view = race_view();
    }
}

}  // namespace

void race_animate_start_gates()
{
    if (race_clock * race_dt > race_start_tick * race_dt + 10)
        return;
    for (int g = 0; g < timing.start_gate_count; g++) {
        start_gate& gate = timing.start_gates[size_t(g)];
        if (gate.statue < 0 || gate.statue >= statues.count || gate.drop <= 0)
            continue;
        statue& s = statues[gate.statue];
        if (race_clock > race_start_tick && s.last_contact_tick != race_clock)
            gate.drop = std::max(0.0f, float(gate.drop - 8 * race_dt));
        float frame[9];
        terrain_frame_at(frame, s.x, s.z, s.angle);
        double a = gate.drop * 3 * std::numbers::pi / 16;
        float c = float(std::cos(a)), sn = float(std::sin(a));
        const float r[9] = {1, 0, 0, 0, c, sn, 0, -sn, c};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                float sum = 0;
                for (int k = 0; k < 3; k++)
                    sum += frame[i * 3 + k] * r[k * 3 + j];
                s.rotation[i * 3 + j] = sum;
            }
    }
}

void race_tick()
{
    race_contacts();
    race_throw_dirt();
    dWorldStep(physics_world, race_dt);
    dJointGroupEmpty(contact_group);
    race_ride();
    roost_update();
    race_animate_start_gates();
    race_clock++;
    demo_record_frame();
    demo_play_frame();
}
