// The view projection and the flat rectangle. The projection keeps the
// field of view across the width of a 4:3 area: wider windows see more at
// the sides, narrower ones more above and below.
#include "foundation/gl/view.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

constexpr double near_plane = 0.25;
constexpr double far_plane = 5000;

float view_half_width = 1;
float view_half_height = 1;

void view_half_extents(float width, float height, double fov, float* half_w, float* half_h)
{
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
    float t = float(std::tan(fov * std::numbers::pi / 360));
    if (width / height > 4.0f / 3.0f) {
        *half_h = 0.75f * t;
        *half_w = width / height * *half_h;
    } else {
        *half_w = t;
        *half_h = height / width * t;
    }
}

void view_set_projection(float width, float height, double fov)
{
    view_half_extents(width, height, fov, &view_half_width, &view_half_height);
    glViewport(0, 0, GLsizei(std::max(width, 1.0f)), GLsizei(std::max(height, 1.0f)));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double w = view_half_width / 4.0, h = view_half_height / 4.0;
    glFrustum(-w, w, -h, h, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void draw_rect(float r, float g, float b, float a, float x0, float y0, float x1, float y1)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x0, y1);
    glVertex2f(x1, y1);
    glVertex2f(x1, y0);
    glEnd();
    glDisable(GL_BLEND);
}
