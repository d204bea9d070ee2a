/*
 * The object grid over the current terrain.
 *
 * Statues go in in index order, so every cell's list stays ascending; the
 * collision driver merges neighbouring cells relying on that. Cells are
 * found by clamping in float before the conversion to int, so a NaN or a
 * huge coordinate lands in an edge cell.
 */
#include "track/objects/objgrid.h"

#include "track/objects/shape.h"
#include "track/objects/statue.h"
#include "track/terrain/terrain.h"

#include <cassert>
#include <cmath>

std::array<growable_array<int>, objgrid_cell_count> objgrid;

int objgrid_cell(float c, float field_size)
{
    // Left to right: (d * 4) / 3 * 8 keeps the band edges exact.
    float band = std::floor((c / field_size - 0.125f) * 4.0f / 3.0f * 8.0f);
    band = std::fmax(band, 0.0f);  // a NaN goes to 0 here
    band = std::fmin(band, float(objgrid_side - 1));
    return int(band);
}

void objgrid_insert(int statue_index)
{
    assert(current_terrain);
    const statue& s = statues[statue_index];
    if (!s.collision)
        return;
    float r = shape_bound_radius(s.collision);
    float f = current_terrain->field_size;
    int c0 = objgrid_cell(s.x - r, f), c1 = objgrid_cell(s.x + r, f);
    int r0 = objgrid_cell(s.z - r, f), r1 = objgrid_cell(s.z + r, f);
    for (int row = r0; row <= r1; row++)
        for (int column = c0; column <= c1; column++)
            array_append(objgrid[size_t(row * objgrid_side + column)], statue_index);
}

int objgrid_rebuild()
{
    for (growable_array<int>& cell : objgrid)
        array_clear(cell);
    for (int i = 0; i < statues.count; i++)
        objgrid_insert(i);
    return 0;
}

void objgrid_create()
{
    for (growable_array<int>& cell : objgrid)
        array_init(cell);
}

void objgrid_free()
{
    for (growable_array<int>& cell : objgrid) {
        free(cell.data);
        cell.data = nullptr;
        cell.capacity = cell.count = 0;
    }
}
