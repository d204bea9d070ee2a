/*
 * Lens flares.
 *
 * A flare is seen when it lies inside the view, its pixel in the frame is
 * bright (every channel above 223) and nothing nearer covers it: a sun
 * (direction) flare needs sky behind the pixel, a point flare needs the
 * depth to reach the point. Near the screen edge it fades out over the
 * last 1/32 of the smaller half extent.
 */
#include "game/render/flares.h"

#include "foundation/image/texture_bind.h"
#include "track/objects/lighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Linear distance in 0..1 over the view range 0.25 .. 5000 of a depth value.
float linear_depth(float d)
{
    return (1250 / (5000 - 4999.75f * d) - 0.25f) * 0.00020001f;
}

float edge_factor(float s, float half, float margin)
{
    float to_edge = std::min(s + half, half - s);
    return std::clamp(to_edge / margin, 0.0f, 1.0f);
}

int pixel_of(float s, float half, int size)
{
    return int(std::clamp((s + half) / (2 * half), 0.0f, 1.0f) * float(size));
}

void flare_measure(flare& fl, const flare_frame& fr)
{
    fl.visibility = 0;
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = fl.direction ? fl.point[size_t(k)] : fl.point[size_t(k)] - fr.eye[k];
    const float* r = fr.rotation;
    float cx = r[0] * v[0] + r[3] * v[1] + r[6] * v[2];
    float cy = r[1] * v[0] + r[4] * v[1] + r[7] * v[2];
    float cz = r[2] * v[0] + r[5] * v[1] + r[8] * v[2];
    if (!(cz < 0) || std::fabs(cx) > -cz * fr.half_width || std::fabs(cy) > -cz * fr.half_height)
        return;
    float sx = -cx / cz, sy = -cy / cz;
    fl.screen = {sx, sy};
    int px = pixel_of(sx, fr.half_width, fr.width);
    int py = pixel_of(sy, fr.half_height, fr.height);
    if (px < 0 || py < 0 || px >= fr.width || py >= fr.height)
        return;
    unsigned char rgb[3] = {0, 0, 0};
    glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    if (rgb[0] <= 223 || rgb[1] <= 223 || rgb[2] <= 223)
        return;
    float depth = 1;
    glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    float z = linear_depth(depth);
    float needed = fl.direction ? 0.4f : std::clamp((-cz - 0.25f) * 0.00020001f, 0.0f, 1.0f);
    if (z < needed)
        return;
    float margin = std::min(fr.half_width, fr.half_height) / 32;
    fl.visibility = std::min(edge_factor(sx, fr.half_width, margin),
                             edge_factor(sy, fr.half_height, margin));
}

}  // namespace

void flares_measure(std::span<flare> flares, const flare_frame& frame)
{
    for (flare& fl : flares)
        flare_measure(fl, frame);
}

void flares_draw(std::span<const flare> flares)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (const flare& fl : flares) {
        if (fl.visibility == 0)
            continue;
        float sx = fl.screen[0], sy = fl.screen[1];
        int n = std::clamp(fl.element_count, 0, flare_max_elements);
        for (int e = 0; e < n; ++e) {
            const flare_element& el = fl.elements[size_t(e)];
            tex_bind(el.texture);
            float cx = el.place[1] * sx + el.place[0] * sy;
            float cy = el.place[1] * sy - el.place[0] * sx;
            float s = el.size;
            glColor3f(fl.visibility * el.color[0], fl.visibility * el.color[1],
                      fl.visibility * el.color[2]);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 1);
            glVertex3f(cx - s, cy + s, -1);
            glTexCoord2f(0, 0);
            glVertex3f(cx - s, cy - s, -1);
            glTexCoord2f(1, 0);
            glVertex3f(cx + s, cy - s, -1);
            glTexCoord2f(1, 1);
            glVertex3f(cx + s, cy + s, -1);
            glEnd();
        }
    }
}
