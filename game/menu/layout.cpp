// The page coordinate system of every menu page.
#include "game/menu/layout.h"

#include "foundation/gl/view.h"
#include "game/shell.h"

#include <GL/gl.h>

// Fits a 4:3 page area into the view and ties together view plane, page units and window pixels.
// The wide branch is limited by height and shifts the origin right by the side margin; the other
// is limited by width and shifts it down by the top margin. With 32 units in a 1920x1080 window a
// unit is 33.75 pixels and the margin 7.11 units, or 240 pixels. The GL frame and the returned
// origin are separate, so a page that translates one must move the other equally.
menu_layout menu_layout_compute(float hx, float hy, int width, int height, float height_units,
                                float x, float y)
{
    menu_layout l;
    if (hx / hy > 4.0f / 3.0f) {
        l.translate = {-hy * 4.0f / 3.0f, hy};
        l.scale = 2 * hy / height_units;
        l.origin = {x + (hx - 4.0f / 3.0f * hy) * height_units / (2 * hy), y};
        float p = float(height) / height_units;
        l.pixels_per_unit = {p, -p};
    } else {
        l.translate = {-hx, 0.75f * hx};
        l.scale = 1.5f * hx / height_units;
        l.origin = {x, y - (hy - 0.75f * hx) * 2 * height_units / (3 * hx)};
        float p = 0.75f * float(width) / height_units;
        l.pixels_per_unit = {p, -p};
    }
    return l;
}

void menu_layout_begin(float height_units, float x, float y, menu_vec* origin,
                       menu_vec* pixels_per_unit)
{
    menu_layout l = menu_layout_compute(view_half_width, view_half_height, program.viewport_width,
                                        program.viewport_height, height_units, x, y);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(l.translate[0], l.translate[1], -1);
    glScalef(l.scale, l.scale, l.scale);
    glTranslatef(x, y, 0);
    *origin = l.origin;
    *pixels_per_unit = l.pixels_per_unit;
}

menu_rect menu_row_rect(menu_vec origin, menu_vec pixels_per_unit, float width)
{
    // The origin is the row's bottom edge, so one unit more is its top; the negative y factor
    // makes the top the smaller pixel value, giving y0 < y1.
    return {int(origin[0] * pixels_per_unit[0]), int((origin[1] + 1) * pixels_per_unit[1]),
            int((origin[0] + width) * pixels_per_unit[0]), int(origin[1] * pixels_per_unit[1])};
}

bool menu_rect_contains(const menu_rect& r, int x, int y)
{
    return r.x0 < x && x < r.x1 && r.y0 < y && y < r.y1;
}

menu_offset::menu_offset(float x, float y)
{
    glPushMatrix();
    glTranslatef(x, y, 0);
}

menu_offset::~menu_offset()
{
    glPopMatrix();
}
