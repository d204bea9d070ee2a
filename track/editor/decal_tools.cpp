/*
 * The decal tools of the editor.
 *
 * A decal's direction is (sin a, cos a), pointing away from its turning
 * handle. A stroke lays copies of the selected decal L = size x spacing
 * apart, each turned by the orientation rule; Flow2 lays them end to end,
 * each new decal's far end touching the previous one's handle end.
 */
#include "track/editor/object_tools.h"

#include "foundation/core/utilities.h"
#include "track/editor/editor.h"
#include "track/terrain/decal_grid.h"
#include "track/terrain/terrain.h"

#include <array>
#include <cmath>
#include <string>

namespace {

constexpr float pick_radius = 0.5f;
constexpr float handle_distance = 4;
constexpr float move_threshold = 0.001f;
// A squared length: 1/1024, so a normal shorter than 1/32 is taken to give no usable direction.
constexpr float flat_normal2 = 0.0009765625f;

struct point {
    float x, z;
};

point cursor()
{
    auto [x, z] = editor_cursor_world();
    return {x, z};
}

float distance2(point a, point b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

int valid_decal(const terrain& t, int i)
{
    return t.has_decals && i >= 0 && i < int(t.decals.size());
}

float random_angle()
{
    // The first factor is 1/32767, so a draw of 0 gives -pi and a draw of 32767 gives +pi.
    return float(util_rand15()) * 3.051851e-05f * 6.2831855f - 3.1415927f;
}

// The handle end of decal d: its centre less half a stroke step along its
// direction.
point pivot_of(const decal& d, float h)
{
    return {d.x - d.sin_angle * h, d.z - d.cos_angle * h};
}

// Keeps the angle and its stored sine and cosine in step. The decal grid is not told, so a decal
// already in it must be taken out before the call and put back after.
void set_angle(decal& d, float a)
{
    d.angle = a;
    d.sin_angle = std::sin(a);
    d.cos_angle = std::cos(a);
}

}  // namespace

// Adds a copy of the selected decal and selects the copy, so repeated calls form a chain. With
// `along` set the copy goes one step from the selected decal toward the pointer, otherwise at the
// pointer itself.
void editor_decal_place(int along)
{
    editor_state& e = editor;
    terrain* t = e.terrain;
    if (!valid_decal(*t, e.selected_decal))
        return;
    const decal& sel = t->decals[size_t(e.selected_decal)];
    point c = cursor();
    float step = sel.size * e.decal_spacing, h = step / 2;
    decal d = sel;
    if (along) {
        float dx = c.x - sel.x, dz = c.z - sel.z, len = std::sqrt(dx * dx + dz * dz);
        // Without a length the division below has no direction. Flow2 may go on, because it works
        // out its position from the handle end instead.
        if (!(len > 0) && e.decal_rule != editor_decal_rule::flow2)
            return;  // no way toward the pointer
        if (len > 0) {
            // With the selected decal at (0, 0), a step of 2 and the pointer at (3, 4), the length
            // is 5 and the copy lands at (1.2, 1.6).
            d.x = sel.x + dx / len * step;
            d.z = sel.z + dz / len * step;
        }
    } else {
        d.x = c.x;
        d.z = c.z;
    }
    switch (e.decal_rule) {
    case editor_decal_rule::copy: break;
    case editor_decal_rule::random: set_angle(d, random_angle()); break;
    case editor_decal_rule::flow: set_angle(d, std::atan2(sel.x - c.x, sel.z - c.z)); break;
    case editor_decal_rule::flow2: {
        point q = pivot_of(sel, h);
        set_angle(d, std::atan2(q.x - c.x, q.z - c.z));
        // Example with step 2, so h = 1: a selected decal at (0, 0) with angle 0 has its handle
        // end q at (0, -1). A pointer at (0, -5) gives angle 0 again, and the new centre is (0,
        // -2), its far end on q. Without `along` the centre is (0, -4), which puts the handle end
        // on the pointer.
        if (along) {
            d.x = q.x - d.sin_angle * h;
            d.z = q.z - d.cos_angle * h;
        } else {
            d.x = c.x + d.sin_angle * h;
            d.z = c.z + d.cos_angle * h;
        }
        break;
    }
    default: {  // uphill: the direction points down the slope
        std::array<float, 3> n{};
        terrain_normal_at(*t, d.x, d.z, n);
        if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] >= flat_normal2)
            set_angle(d, std::atan2(n[0], n[2]));
        else
            set_angle(d, random_angle());
        break;
    }
    }
    std::string name = t->decal_names[size_t(e.selected_decal)];
    // Decals and names are parallel arrays and must grow together. The grid insert comes last
    // because it takes the index of a decal that must already be stored.
    t->decals.push_back(d);
    t->decal_names.push_back(name);
    e.selected_decal = int(t->decals.size()) - 1;
    decal_grid_insert(t, e.selected_decal);
}

void editor_decal_pick()
{
    editor_state& e = editor;
    terrain* t = e.terrain;
    if (!t->has_decals)
        return;
    point c = cursor();
    // The first pass tests centres and the second handles, so any centre in reach wins over a
    // handle, whatever their order. The pass number becomes the drag state, so the enum's values
    // must stay matched to it. A miss starts a stroke by placing a decal at the pointer.
    for (int pass = 1; pass <= 2; pass++)
        for (int i = 0; i < int(t->decals.size()); i++) {
            const decal& d = t->decals[size_t(i)];
            point p = pass == 1 ? point{d.x, d.z}
                                : point{d.x - handle_distance * d.sin_angle,
                                        d.z - handle_distance * d.cos_angle};
            if (distance2(c, p) < pick_radius * pick_radius) {
                e.selected_decal = i;
                e.drag_state = editor_drag(pass);
                return;
            }
        }
    e.drag_state = editor_drag::none;
    editor_decal_place(0);
}

void editor_decal_drag()
{
    editor_state& e = editor;
    terrain* t = e.terrain;
    if (!valid_decal(*t, e.selected_decal))
        return;
    int i = e.selected_decal;
    decal& d = t->decals[size_t(i)];
    point c = cursor();
    if (e.drag_state == editor_drag::move) {
        if (std::fabs(c.x - d.x) < move_threshold && std::fabs(c.z - d.z) < move_threshold)
            return;
        // The grid entry is removed while the decal still has its old position, then inserted
        // again from the new one.
        decal_grid_remove(t, i);
        d.x = c.x;
        d.z = c.z;
        decal_grid_insert(t, i);
    } else if (e.drag_state == editor_drag::turn) {
        float a = std::atan2(d.x - c.x, d.z - c.z);
        if (std::fabs(a - d.angle) < move_threshold)
            return;
        decal_grid_remove(t, i);
        set_angle(d, a);
        decal_grid_insert(t, i);
    } else {
        float step = d.size * e.decal_spacing;
        float dist2 = distance2(c, {d.x, d.z});
        if (e.decal_rule == editor_decal_rule::flow2)
            dist2 = std::fmin(dist2, distance2(c, pivot_of(d, step / 2)));
        // Placing selects the new decal, so the next call measures from there. One call adds at
        // most one decal, however far the pointer jumped.
        if (dist2 > step * step)
            editor_decal_place(0);
    }
}

void editor_decals_delete_radius(float r)
{
    terrain* t = editor.terrain;
    if (!t->has_decals)
        return;
    if (r == 0)
        r = 0.5f;
    point c = cursor();
    for (size_t i = 0; i < t->decals.size();) {
        if (distance2(c, {t->decals[i].x, t->decals[i].z}) >= r * r) {
            i++;
            continue;
        }
        // The grid is updated while the index still names this decal. After the erase the next
        // decal slides into slot i, so i is not advanced.
        decal_grid_remove(t, int(i));
        t->decals.erase(t->decals.begin() + std::ptrdiff_t(i));
        t->decal_names.erase(t->decal_names.begin() + std::ptrdiff_t(i));
    }
    // Each erase shifts the later decals down by one, so the grid is built afresh from the final
    // indices.
    decal_grid_rebuild(t);
}
