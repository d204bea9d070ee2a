/*
 * The object tools of the editor.
 *
 * A press picks the object under the pointer (its point, or its turning
 * handle 4 ft from it on the side it faces away from) and sets drag_state:
 * 1 moves the picked object with the pointer, 2 turns it by its handle,
 * 0 leaves it. Selections are indices that deletions may leave pointing
 * elsewhere or past the end, so every action checks its index first.
 */
#include "track/editor/object_tools.h"

#include "track/editor/editor.h"
#include "track/editor/tile_paint.h"
#include "track/objects/billboard.h"
#include "track/objects/objgrid.h"
#include "track/objects/shape.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float gate_pick_radius = 5;
constexpr float statue_pick_radius = 0.5f;
constexpr float handle_distance = 4;
constexpr float near_pixels = 5;
constexpr int tile_paint_steps = 32;

struct point {
    float x, z;
};

point cursor()
{
    auto [x, z] = editor_cursor_world();
    return {x, z};
}

float distance2(point a, float x, float z)
{
    return (a.x - x) * (a.x - x) + (a.z - z) * (a.z - z);
}

// The turning handle of an object at (x, z) facing angle a.
point handle_of(float x, float z, float a)
{
    return {x - handle_distance * std::sin(a), z - handle_distance * std::cos(a)};
}

template <class T>
void remove_at(growable_array<T>& a, int i)
{
    std::memmove(static_cast<void*>(&a.data[i]), &a.data[i + 1], sizeof(T) * size_t(a.count - i - 1));
    a.count--;
}

// --- timing gates --------------------------------------------------------

point gate_handle(const timing_gate& g)
{
    float dx = g.direction[0], dz = g.direction[2];
    float len = std::sqrt(dx * dx + dz * dz);
    return {g.point[0] + dx / len * g.radius, g.point[2] + dz / len * g.radius};
}

void gate_drag(point c)
{
    editor_state& e = editor;
    terrain* t = e.terrain;
    if (t->locked || e.selected_gate < 0 || e.selected_gate >= timing.gate_count)
        return;
    timing_gate& g = timing.gates[size_t(e.selected_gate)];
    if (e.drag_state == editor_drag::move) {
        g.point[0] = c.x;
        g.point[1] = 0;
        g.point[2] = c.z;
    } else if (e.drag_state == editor_drag::turn) {
        float dx = c.x - g.point[0], dz = c.z - g.point[2];
        float len = std::sqrt(dx * dx + dz * dz);
        // With the pointer on the gate's own point there is no direction
        // to turn to: the gate keeps its own.
        if (!(len > 0))
            return;
        g.direction[0] = dx;
        g.direction[1] = 0;
        g.direction[2] = dz;
        g.radius = len;
    } else {
        return;
    }
    t->edited = 1;
}

// --- billboards -------------------------------------------------------------

float near_feet()
{
    return near_pixels * editor_feet_per_pixel();
}

// The first billboard within r of c, searched from the one after the
// selected round to the selected itself; -1 when none.
int billboard_near(point c, float r)
{
    int n = billboards.count;
    if (n == 0)
        return -1;
    int start = std::clamp(editor.selected_billboard, 0, n - 1);
    for (int k = 1; k <= n; k++) {
        int i = (start + k) % n;
        if (distance2(c, billboards[i].x, billboards[i].z) < r * r)
            return i;
    }
    return -1;
}

int valid_billboard(int i)
{
    return i >= 0 && i < billboards.count;
}

// A copy of the selected billboard at c, tinted as it is; the new index,
// or -1 when the array is full.
int copy_billboard(point c)
{
    billboard b = billboards[editor.selected_billboard];
    int before = billboards.count;
    int i = track_add_billboard(c.x, b.y_offset, c.z, b.height, b.aspect, b.name);
    if (billboards.count == before)
        return -1;
    billboards[i].r = b.r;
    billboards[i].g = b.g;
    billboards[i].b = b.b;
    return i;
}

void billboard_drag(point c)
{
    editor_state& e = editor;
    if (!valid_billboard(e.selected_billboard) || !valid_billboard(e.placed_billboard))
        return;
    const billboard& p = billboards[e.placed_billboard];
    float d = p.aspect * p.height * e.billboard_spacing;
    if (distance2(c, p.x, p.z) < d * d || billboard_near(c, d) >= 0)
        return;
    if (int i = copy_billboard(c); i >= 0)
        e.placed_billboard = i;
}

// --- statues ---------------------------------------------------------------

int valid_statue(int i)
{
    return i >= 0 && i < statues.count;
}

void statue_drag(point c)
{
    editor_state& e = editor;
    if (e.terrain->locked || !valid_statue(e.selected_statue))
        return;
    statue& s = statues[e.selected_statue];
    if (e.drag_state == editor_drag::move) {
        s.x = c.x;
        s.z = c.z;
        s.y = 0;
        track_replace_statue(s);
        objgrid_rebuild();
    } else if (e.drag_state == editor_drag::turn) {
        s.angle = std::atan2(s.x - c.x, s.z - c.z);
        track_replace_statue(s);
    } else {
        return;
    }
    e.terrain->edited = 1;
}

}  // namespace

void editor_gate_pick()
{
    editor_state& e = editor;
    point c = cursor();
    float r2 = gate_pick_radius * gate_pick_radius;
    for (int i = 0; i < timing.gate_count; i++) {
        const timing_gate& g = timing.gates[size_t(i)];
        if (distance2(c, g.point[0], g.point[2]) < r2) {
            e.selected_gate = i;
            e.drag_state = editor_drag::move;
            return;
        }
        point h = gate_handle(g);
        if (distance2(c, h.x, h.z) < r2) {
            e.selected_gate = i;
            e.drag_state = editor_drag::turn;
            return;
        }
    }
    e.drag_state = editor_drag::none;
    e.selected_gate = -1;
}

void editor_billboard_pick()
{
    editor_state& e = editor;
    point c = cursor();
    if (int i = billboard_near(c, near_feet()); i >= 0) {
        e.selected_billboard = i;
        e.placed_billboard = -1;
        return;
    }
    if (valid_billboard(e.selected_billboard))
        e.placed_billboard = copy_billboard(c);
}

void editor_billboard_delete()
{
    int i = billboard_near(cursor(), near_feet());
    if (i < first_file_billboard)
        return;
    remove_at(billboards, i);
    billboard_sort_buffer.count -= 2;  // two scratch ints per billboard
}

void editor_statue_pick()
{
    editor_state& e = editor;
    point c = cursor();
    float r2 = statue_pick_radius * statue_pick_radius;
    for (int pass = 1; pass <= 2; pass++)
        for (int i = 0; i < statues.count; i++) {
            const statue& s = statues[i];
            point p = pass == 1 ? point{s.x, s.z} : handle_of(s.x, s.z, s.angle);
            if (distance2(c, p.x, p.z) < r2) {
                e.selected_statue = i;
                e.drag_state = editor_drag(pass);
                return;
            }
        }
    e.drag_state = editor_drag::none;
    e.selected_statue = -1;
}

void editor_statue_delete()
{
    terrain* t = editor.terrain;
    if (t->locked)
        return;
    point c = cursor();
    for (int i = first_file_statue; i < statues.count; i++) {
        statue& s = statues[i];
        if (distance2(c, s.x, s.z) >= statue_pick_radius * statue_pick_radius)
            continue;
        shape_free(s.collision);
        remove_at(statues, i);
        objgrid_rebuild();
        t->edited = 1;
        return;
    }
}

void editor_statue_duplicate()
{
    editor_state& e = editor;
    if (e.terrain->locked || !valid_statue(e.selected_statue))
        return;
    statue s = statues[e.selected_statue];  // the array may move
    if (!s.mesh)
        return;
    point c = cursor();
    track_add_statue(c.x, s.y_offset, c.z, s.angle, s.model_name, s.texture_name,
                     s.collision ? s.shape_file : nullptr);
    objgrid_rebuild();
    e.terrain->edited = 1;
}

void editor_object_tool_step(float cx, float cz)
{
    editor_state& e = editor;
    point c = {cx, cz};
    switch (e.mode) {
    case editor_mode::timing_gate: gate_drag(c); break;
    case editor_mode::billboards: billboard_drag(c); break;
    case editor_mode::statues: statue_drag(c); break;
    case editor_mode::tilemap_edit:
        if (e.step_counter++ % tile_paint_steps == 0)
            editor_tiles_paint_disc(e.terrain, c.x, c.z, e.radius_px * editor_feet_per_pixel(),
                                    e.tile_type);
        break;
    case editor_mode::decals: editor_decal_drag(); break;
    default: break;
    }
}
