// The lean indicator: how far the bike leans against the ground under it.
#include "game/hud/hud.h"

#include "bike/physics/bike.h"
#include "foundation/gl/view.h"
#include "track/terrain/terrain.h"

#include <GL/gl.h>
#include <cmath>

namespace {

// Works out to 31 segments over a half turn: pi * 9.8676 = 31.
constexpr double arc_segments_per_radian = 9.867606471697512;
constexpr float lean_scale = 0.9336100509462797f;
constexpr float lean_warning = float(M_PI / 5);

}  // namespace

int hud_arc_segments(float angle0, float angle1)
{
    // The cast drops the fraction, so a quarter turn (15.5) gives 15 and an empty sweep 0.
    return int(std::fabs(double(angle1) - double(angle0)) * arc_segments_per_radian);
}

void draw_arc_ring(float angle0, float angle1, float inner_radius, float outer_radius,
                   const float inner_rgba[4], const float outer_rgba[4])
{
    int n = hud_arc_segments(angle0, angle1);
    glBegin(GL_QUAD_STRIP);
    // n + 2 vertex pairs make n + 1 quads, 16 for a quarter turn. The divisor n + 1 is at least 1,
    // so an empty sweep cannot divide by zero, and the last pair lands on angle1.
    for (int i = 0; i <= n + 1; ++i) {
        float a = angle0 + (angle1 - angle0) * float(i) / float(n + 1);
        // Sine goes to x and cosine to y, so angle 0 points up and positive angles run clockwise.
        float s = std::sin(a), c = std::cos(a);
        glColor4fv(inner_rgba);
        glVertex2f(inner_radius * s, inner_radius * c);
        glColor4fv(outer_rgba);
        glVertex2f(outer_radius * s, outer_radius * c);
    }
    glEnd();
}

void hud_draw_lean(const bike* b)
{
    if (!b || !current_terrain)
        return;
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    const dReal* r = dBodyGetRotation(b->bodies[bike_body_frame]);
    float n[3];
    terrain_normal_at(*current_terrain, float(p[0]), float(p[2]), n);
    // Into the body's frame: the transpose of its rotation (rows of 4).
    double nx = r[0] * n[0] + r[4] * n[1] + r[8] * n[2];
    double ny = r[1] * n[0] + r[5] * n[1] + r[9] * n[2];
    // Zero when the ground normal lies along the body's own y axis. The normal's z part is left
    // out, so pitch along the body's z axis does not count as lean.
    float e = float(std::atan2(nx, ny));
    // Alpha rises from 0 at the inner edge to 0.25 at the outer; the fade between them needs
    // GL_SMOOTH below.
    const float red_in[4] = {1, 0, 0, 0}, red_out[4] = {1, 0, 0, 0.25f};
    const float black_in[4] = {0, 0, 0, 0}, black_out[4] = {0, 0, 0, 0.25f};
    bool warn = std::fabs(e) > lean_warning;
    glPushMatrix();
    glTranslatef(0, 0, -1);
    float s = lean_scale * view_half_height;
    glScalef(s, s, 1);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    float half_pi = float(M_PI / 2);
    // The arc grows from the horizontal toward the top: a lean of pi/4 sweeps from -90 to -45
    // degrees, on the left, and -pi/4 mirrors it on the right.
    if (e >= 0)
        draw_arc_ring(-half_pi, e - half_pi, 0.5f, 1, warn ? red_in : black_in, warn ? red_out : black_out);
    else
        draw_arc_ring(half_pi, e + half_pi, 0.5f, 1, warn ? red_in : black_in, warn ? red_out : black_out);
    glPopMatrix();
}
