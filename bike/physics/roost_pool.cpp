// The pool of thrown-dirt particles: emitting, flying, landing.
#include "bike/physics/roost.h"

#include "track/objects/billboard.h"
#include "track/terrain/deform.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Each particle is in one of these two lists after roost_reset, linked through its next field.
roost_particle* roost_free_list;
roost_particle* roost_active_list;

namespace {

constexpr float roost_h = 1.0f / 128;

// Null when the particle's index names no existing billboard; the callers then skip the drawing
// part and the flight goes on.
billboard* roost_billboard(const roost_particle& p)
{
    return p.billboard >= 0 && p.billboard < billboards.count ? &billboards[p.billboard] : nullptr;
}

void roost_move_dirt(const roost_particle& p, float sign, int race_clock, terrain_dig_run* digs)
{
    // A size of 255 moves 0.25 * erode. Emitting calls this with -1 and landing with +1, so dirt
    // dug out at one place is put down at another.
    float amount = sign * float(p.size) * erode / 1020;
    if (digs)
        terrain_deform(digs, p.position[0], p.position[2], amount, race_clock);
    else if (current_terrain)
        terrain_deform(current_terrain, p.position[0], p.position[2], amount, race_clock);
}

uint8_t roost_fade(uint8_t value, uint8_t change)
{
    // The change byte is read as signed: 255 means -1, so a value of 3 becomes 2. Clamping stops
    // the colour from wrapping round.
    return uint8_t(std::clamp(int(value) + int(int8_t(change)), 0, 255));
}

// One step of flight; 1 when the particle lands.
int roost_fly(roost_particle& p)
{
    const roost_type& t = *p.type;
    // Limited to 1, so strong drag can stop a particle within a step but not reverse it.
    float drag = std::clamp(roost_h * t.drag, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        p.position[i] += p.velocity[i] * roost_h;
        p.velocity[i] -= p.velocity[i] * drag;
    }
    p.velocity[1] -= 32 * roost_h;
    if (billboard* b = roost_billboard(p)) {
        b->x = p.position[0];
        b->y = p.position[1];
        b->z = p.position[2];
        b->height += roost_h * t.grow;
        b->r = roost_fade(b->r, t.fade_r);
        b->g = roost_fade(b->g, t.fade_g);
        b->b = roost_fade(b->b, t.fade_b);
        b->a = roost_fade(b->a, t.fade_a);
    }
    // Only a falling particle can land, so one thrown up from just under the surface is not taken
    // down at once. Without terrain nothing lands.
    if (p.velocity[1] >= 0 || !current_terrain)
        return 0;
    return p.position[1] < terrain_height_at(*current_terrain, p.position[0], p.position[2]);
}

}  // namespace

// Relinks the whole pool whatever state it was in; dirt still in flight is not put back on the
// ground.
void roost_reset()
{
    for (int i = 0; i < roost_pool_size; ++i) {
        roost_particle& p = roost_particles[size_t(i)];
        p.next = i + 1 < roost_pool_size ? &roost_particles[size_t(i + 1)] : nullptr;
        if (billboard* b = roost_billboard(p))
            b->texture = 0;
    }
    roost_free_list = &roost_particles[0];
    roost_active_list = nullptr;
}

int roost_emit(const float position[3], const float velocity[3], float size,
               const roost_type* type, int race_clock, terrain_dig_run* digs)
{
    roost_particle* p = roost_free_list;
    if (!p)
        return 0;
    // Checked before the particle leaves the free list, so a refusal loses none.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(position[i]) || !std::isfinite(velocity[i]))
            return 0;  // would never land
    roost_free_list = p->next;
    for (int i = 0; i < 3; ++i) {
        p->position[i] = position[i];
        p->velocity[i] = velocity[i];
    }
    float stored = std::clamp(size, 0.0f, 0.25f) * 1020;
    // Sizes from 0.25 up store 255, and 0.1 stores about 102. A NaN passes through the clamp, and
    // converting it to int would be undefined, so it becomes 0.
    p->size = uint8_t(std::clamp(std::isfinite(stored) ? int(stored) : 0, 0, 255));
    p->type = type;
    roost_move_dirt(*p, -1, race_clock, digs);
    if (billboard* b = roost_billboard(*p)) {
        b->x = position[0];
        b->y = position[1];
        b->z = position[2];
        b->height = type->size;
        b->texture = type->texture;
        b->r = type->r;
        b->g = type->g;
        b->b = type->b;
        b->a = type->a;
    }
    p->next = roost_active_list;
    roost_active_list = p;
    return 1;
}

void roost_update(int race_clock)
{
    std::optional<terrain_dig_run> digs;
    if (current_terrain)
        digs.emplace(current_terrain);
    terrain_dig_run* run = digs ? &*digs : nullptr;
    // Points at the link that leads to the current particle, so a landed one can be cut out
    // without tracking its predecessor.
    roost_particle** link = &roost_active_list;
    while (roost_particle* p = *link) {
        if (!roost_fly(*p)) {
            link = &p->next;
            continue;
        }
        if (billboard* b = roost_billboard(*p))
            b->texture = 0;
        roost_move_dirt(*p, +1, race_clock, run);
        *link = p->next;
        // Safe to overwrite only after the active list has taken the old next. link stays put,
        // since it already leads to the following particle.
        p->next = roost_free_list;
        roost_free_list = p;
    }
}
