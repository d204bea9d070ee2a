/*
 * Builds the library's contact records from a geometric contact: both surfaces express their
 * spring and damper through contact_set_spring and copy the geometry, and the tyre also chooses
 * its first friction direction.
 */
#include "bike/collision/contact_surface.h"

namespace {

constexpr float barely_sliding_sq = 1.0f / 1024.0f;  // |n x v|^2, (ft/s)^2
constexpr float shape_ground_spring = 2500;
constexpr float shape_ground_damper = 250;

void set_geometry(dContact& contact, const geom_contact& c)
{
    contact.geom.pos[0] = c.point.x;
    contact.geom.pos[1] = c.point.y;
    contact.geom.pos[2] = c.point.z;
    contact.geom.normal[0] = c.normal.x;
    contact.geom.normal[1] = c.normal.y;
    contact.geom.normal[2] = c.normal.z;
    contact.geom.depth = c.depth;
}

}  // namespace

void contact_set_spring(dSurfaceParameters& surface, float kp, float kd)
{
    // The divisor kd + contact_step * kp must not be zero. The error share below then lies between
    // 0 (no spring) and 1 (no damper).
    float cfm = 1.0f / (kd + contact_step * kp);
    surface.soft_cfm = cfm;
    surface.soft_erp = contact_step * kp * cfm;
}

dContact contact_wheel_ground(const geom_contact& c, float tube, geom_vec slide,
                              geom_vec axle_world, float mu)
{
    dContact contact{};
    float compression = contact_compression(c.depth, tube);
    float cubed = compression * compression * compression;
    // The cube keeps a light touch soft: half compression gives 0.125, so kp is 4000 and kd 487.5,
    // while full compression gives 25000 and 2500.
    contact_set_spring(contact.surface, 1000 + 24000 * cubed, 200 + 2300 * cubed);
    contact.surface.mode = contact_mode;
    contact.surface.mu = mu;
    set_geometry(contact, c);

    geom_vec f = geom_cross(c.normal, slide);
    // Sliding slower than 1/32 ft/s along the surface gives no dependable direction, so the axle
    // supplies it. If that cross product is zero too, the direction flag stays unset and the
    // library picks its own.
    if (geom_dot(f, f) < barely_sliding_sq)
        f = geom_cross(c.normal, axle_world);
    if (geom_dot(f, f) > 0) {
        f = f * (1.0f / geom_length(f));
        contact.surface.mode |= dContactFDir1;
        contact.fdir1[0] = f.x;
        contact.fdir1[1] = f.y;
        contact.fdir1[2] = f.z;
    }
    return contact;
}

dContact contact_shape_ground(const geom_contact& c, float mu)
{
    dContact contact{};
    contact_set_spring(contact.surface, shape_ground_spring, shape_ground_damper);
    contact.surface.mode = contact_mode;
    contact.surface.mu = mu > 0 ? mu : 0;
    set_geometry(contact, c);
    return contact;
}
