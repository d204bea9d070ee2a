/*
 * The field's terrain tests on the physics pool's threads. Each bike's test reads
 * only its own bodies and the terrain and writes only its own record,
 * wheels and bodies' forces; its joints and a crash wait in its own list,
 * which bike_collide_track turns into joints on the stepping thread in the
 * race's order of bikes, so the world is the same as with every bike
 * collided in turn.
 */
#include "bike/collision/bike_collide.h"

#include "bike/collision/contact_joints.h"
#include "bike/physics/bike_step.h"
#include "bike/physics/world_threads.h"

#include <vector>

namespace {

struct bike_ahead {
    bike* b = nullptr;
    int race_clock = 0;
    contacts_ahead kept;
};

// One entry per bike of the field, kept between steps for their buffers.
std::vector<bike_ahead> ahead;

void ahead_collide(void* context, int i)
{
    bike_ahead& a = static_cast<bike_ahead*>(context)[i];
    contacts_ahead* before = contact_joints_keep(&a.kept);
    bike_collide_terrain(a.b);
    contact_joints_keep(before);
}

}  // namespace

void bike_collide_ahead(std::span<bike* const> field, int race_clock)
{
    if (ahead.size() < field.size())
        ahead.resize(field.size());
    for (bike_ahead& a : ahead) {
        a.b = nullptr;
        a.kept.joints.clear();
        a.kept.crash = 0;
    }
    for (size_t i = 0; i < field.size(); ++i) {
        ahead[i].b = field[i];
        ahead[i].race_clock = race_clock;
    }
    physics_threads_run(ahead_collide, ahead.data(), int(field.size()));
}

int bike_collide_take_ahead(bike* b, int race_clock)
{
    for (bike_ahead& a : ahead) {
        if (a.b != b || a.race_clock != race_clock)
            continue;
        a.b = nullptr;
        contact_joints_make_kept(a.kept);
        if (a.kept.crash)
            bike_start_crash(b);
        a.kept.crash = 0;
        return 1;
    }
    return 0;
}
