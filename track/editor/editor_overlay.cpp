/*
 * The editor's overlays: brush circles, the Snap cell, the gradient points
 * and profile graph, gates, billboards, and the statue and decal glyphs
 * (a circle at the centre, one at the turning handle 4 ft behind, and an
 * arrow toward the handle). Circles are closed loops of 64 segments.
 */
#include "track/editor/editor_overlay.h"

#include "foundation/text/text.h"
#include "track/editor/editor.h"
#include "track/editor/editor_brush.h"
#include "track/objects/billboard.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"
#include "track/terrain/decal_grid.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int circle_segments = 64;
constexpr float two_pi = 6.2831855f;
constexpr double degrees_per_radian = 57.29577951308232;
constexpr float gate_arc_step = 0.09817477f;  // pi / 32
constexpr float gate_digit_height = 25;
constexpr float decal_view_range = 100;

void colour(bool selected)
{
    selected ? glColor4f(1, 1, 1, 1) : glColor4f(0, 0, 0, 1);
}

// Angles run from +z toward +x, so sine gives x and cosine gives z. The loop stops one step short
// of a full turn because GL_LINE_LOOP joins the last vertex to the first.
void circle(float x, float z, float r)
{
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < circle_segments; i++) {
        float a = float(i) * two_pi / circle_segments;
        glVertex3f(x + r * std::sin(a), 0, z + r * std::cos(a));
    }
    glEnd();
}

void line(float x0, float z0, float x1, float z1)
{
    glBegin(GL_LINES);
    glVertex3f(x0, 0, z0);
    glVertex3f(x1, 0, z1);
    glEnd();
}

// The brush radius is held in pixels and turned into feet here, so the circles follow the zoom.
// With 32 px at 0.5 ft per pixel and focus 0.125, the outer radius is 16 ft and the inner one 2
// ft; focus 0 has no inner circle.
void brush_circles(float cx, float cz)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    float r = editor.radius_px * editor_feet_per_pixel();
    if (editor.focus > 0)
        circle(cx, cz, editor.focus * r);
    circle(cx, cz, r);
}

void snap_cell(float cx, float cz)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    // The cell is the terrain spacing doubled until it is no smaller than the strength: spacing 1
    // and strength 5 give 1, 2, 4, 8. The spacing must be above zero, or doubling would never get
    // there.
    float g = editor.terrain->spacing;
    while (g < editor.strength)
        g *= 2;
    // Flooring rather than truncating keeps the cell around the given point at negative
    // coordinates too: with g = 8, x = -3 falls in the cell from -8 to 0.
    float x = std::floor(cx / g) * g, z = std::floor(cz / g) * g;
    glBegin(GL_LINE_LOOP);
    glVertex3f(x, 0, z);
    glVertex3f(x + g, 0, z);
    glVertex3f(x + g, 0, z + g);
    glVertex3f(x, 0, z + g);
    glEnd();
}

void gradient_points()
{
    // Saves the enables, the current colour and the blend function, so the blending set here does
    // not carry over into the brush circles or the profile graph drawn next.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto [ax, az] = editor.gradient_a;
    auto [bx, bz] = editor.gradient_b;
    glColor4f(1, 1, 1, editor.mode == editor_mode::gradient_placement ? 1.0f : 0.25f);
    line(ax, az, bx, bz);
    line(ax - 10, az, ax + 10, az);
    line(ax, az - 10, ax, az + 10);
    circle(ax, az, 5);
    circle(bx, bz, 5);
    glColor4f(1, 1, 1, 0.25f);
    // With a profile point selected, the faint circle shows where that point's distance lies on
    // the ground around A; otherwise it passes through B.
    int i = editor.selected_point;
    if (editor.mode == editor_mode::gradient_edit && i >= 0 && i < editor.profile_count)
        circle(ax, az, editor.profile[size_t(i)].distance);
    else
        circle(ax, az, std::hypot(bx - ax, bz - az));
    glPopAttrib();
}

// The profile as a closed outline above its base line, with grid lines
// every 10 ft and, fainter, every 2.5 ft; heights go up the screen.
void profile_graph()
{
    // Needs at least one profile point, since the first and last are read unchecked;
    // editor_overlay_draw tests for that.
    const auto& p = editor.profile;
    int n = editor.profile_count;
    float d0 = p[0].distance, d1 = p[size_t(n - 1)].distance;
    glPushMatrix();
    glTranslatef(editor.gradient_a[0], 0, editor.gradient_a[1]);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 1);
    glBegin(GL_LINE_LOOP);
    glVertex3f(d0, 0, 0);
    for (int i = 0; i < n; i++) {
        glVertex3f(p[size_t(i)].distance, 0, -p[size_t(i)].height);
        // A line needs only its two end points, while a curve is sampled every 0.25 ft between
        // them. The i + 1 test comes first because the last point starts no segment.
        if (i + 1 < n && editor.profile_curve[size_t(i)])
            for (float d = p[size_t(i)].distance + 0.25f; d < p[size_t(i + 1)].distance; d += 0.25f)
                glVertex3f(d, 0, -editor_profile_value(d));
    }
    glVertex3f(d1, 0, 0);
    glEnd();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The level lines cover 100 ft of height, 11 coarse and 41 fine. The upright ones stop at the
    // profile's width, so 37 ft gets coarse lines at 0, 10, 20 and 30.
    const float steps[2] = {10, 2.5f}, alphas[2] = {0.25f, 0.0625f};
    for (int k = 0; k < 2; k++) {
        glColor4f(0, 0, 0, alphas[k]);
        int lines = int(100 / steps[k]);
        for (int j = 0; j <= lines; j++)
            line(d0, -float(j) * steps[k], d1, -float(j) * steps[k]);
        for (int j = 0; float(j) * steps[k] <= d1 - d0; j++)
            line(d0 + float(j) * steps[k], 0, d0 + float(j) * steps[k], -100);
    }
    glDisable(GL_BLEND);
    for (int i = 0; i < n; i++) {
        colour(i == editor.selected_point);
        circle(p[size_t(i)].distance, -p[size_t(i)].height, editor.terrain->spacing / 2);
    }
    glPopMatrix();
}

void gates()
{
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < timing.gate_count; i++) {
        const timing_gate& g = timing.gates[size_t(i)];
        float x = g.point[0], z = g.point[2], r = g.radius;
        // The angle is taken from +z toward +x to match the sine and cosine below: a gate facing
        // (1, 0, 0) gives pi / 2, and its arc bulges toward +x.
        float a = std::atan2(g.direction[0], g.direction[2]);
        colour(i == editor.selected_gate);
        // A half disc on the side the gate faces.
        glBegin(GL_LINE_LOOP);
        for (float t = a - 1.5707964f; t < a + 1.5707964f; t += gate_arc_step)
            glVertex3f(x + r * std::sin(t), 0, z + r * std::cos(t));
        // Adding the step repeatedly in float need not land on the end angle, so the last arc
        // vertex is set exactly. The centre vertex then closes the shape along its diameter.
        glVertex3f(x + r * std::sin(a + 1.5707964f), 0, z + r * std::cos(a + 1.5707964f));
        glVertex3f(x, 0, z);
        glEnd();
        circle(x, z, 5);
        circle(x + std::sin(a) * r, z + std::cos(a) * r, 5);
    }
    for (int i = 0; i < timing.gate_count; i++) {
        const timing_gate& g = timing.gates[size_t(i)];
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", i);
        glPushMatrix();
        glTranslatef(g.point[0], g.point[1], g.point[2]);
        // Lays the upright text flat, turning its up direction from +y to -z, which is up the
        // screen.
        glRotatef(-90, 1, 0, 0);
        glScalef(gate_digit_height, gate_digit_height, gate_digit_height);
        text_draw_white(digits);
        glPopMatrix();
    }
}

void billboard_circles()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    float near = 5 * editor_feet_per_pixel();
    for (int i = first_file_billboard; i < billboards.count; i++) {
        const billboard& b = billboards[i];
        colour(i == editor.selected_billboard);
        circle(b.x, b.z, b.height * b.aspect / 2);
        circle(b.x, b.z, near);
    }
}

// Drawn in the object's own frame, where the handle lies toward -z. The rotation puts it at (x - 4
// sin angle, z - 4 cos angle), so an angle of pi / 2 places it 4 ft toward -x. The shaft runs from
// rim to rim of the two circles.
void glyph(float x, float z, float angle, bool selected)
{
    colour(selected);
    glPushMatrix();
    glTranslatef(x, 0, z);
    glRotated(double(angle) * degrees_per_radian, 0, 1, 0);
    circle(0, 0, 0.5f);
    circle(0, -4, 0.5f);
    line(0, -0.5f, 0, -3.5f);
    line(0, -3.5f, -1, -2.5f);
    line(0, -3.5f, 1, -2.5f);
    glPopMatrix();
}

void statue_glyphs()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    for (int i = 0; i < statues.count; i++)
        glyph(statues[i].x, statues[i].z, statues[i].angle, i == editor.selected_statue);
}

void decal_glyphs(float cx, float cz)
{
    terrain* t = editor.terrain;
    if (!t->has_decals)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    float r = decal_view_range;
    // The query takes a square, whose corners are about 141 ft away; the distance test trims it to
    // a circle. A decal 80 ft off in both x and z is 113 ft away and is left out.
    for (int i : decal_grid_query(t, cx - r, cz - r, cx + r, cz + r)) {
        const decal& d = t->decals[size_t(i)];
        if (std::hypot(d.x - cx, d.z - cz) <= r)
            glyph(d.x, d.z, d.angle, i == editor.selected_decal);
    }
}

}  // namespace

void editor_overlay_draw(float cx, float cz)
{
    switch (editor.mode) {
    case editor_mode::raise:
    case editor_mode::lower:
    case editor_mode::smooth:
    case editor_mode::smudge:
    case editor_mode::tilemap_edit: brush_circles(cx, cz); break;
    case editor_mode::snap: snap_cell(cx, cz); break;
    case editor_mode::gradient_linear_paint:
    case editor_mode::gradient_linear_add:
    case editor_mode::gradient_radial_paint:
    case editor_mode::gradient_radial_add:
        gradient_points();
        brush_circles(cx, cz);
        break;
    case editor_mode::gradient_placement: gradient_points(); break;
    case editor_mode::gradient_edit:
        if (editor.profile_count > 0) {
            gradient_points();
            profile_graph();
        }
        break;
    case editor_mode::timing_gate: gates(); break;
    case editor_mode::billboards: billboard_circles(); break;
    case editor_mode::statues: statue_glyphs(); break;
    case editor_mode::decals: decal_glyphs(cx, cz); break;
    }
}
