/*
 * Drawing statues, in two passes over all of them.
 *
 * The lit pass draws every statue's lit submeshes with its diffuse map on
 * unit 0 and, with shader programs, its normal map on unit 1 and specular
 * map on unit 2, choosing the program by the maps bound. The environment
 * pass then adds the reflective submeshes with the sky's reflection map
 * (the track lighting's).
 * Binds are skipped when the unit already holds the texture; every bind
 * made counts as one texture change.
 */
#include "track/objects/statue.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "foundation/image/texture_bind.h"
#include "foundation/model/model.h"
#include "track/objects/lighting.h"

#include <cmath>

namespace {

// What the extra texture units hold during a pass.
struct map_units {
    unsigned on_unit[3] = {0, 0, 0};
    int used[3] = {0, 0, 0};
};

int shaders_on()
{
    return gl_caps.has_fragment_shader && gl_caps.glActiveTextureARB;
}

void unit_bind(map_units& u, int unit, unsigned tid)
{
    if (u.on_unit[unit] == tid)
        return;
    gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    tex_bind(tid);
    if (tid)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
    u.on_unit[unit] = tid;
    u.used[unit] = 1;
}

void unit_release(map_units& u, int unit)
{
    if (!u.used[unit])
        return;
    gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    tex_bind(0);
    glDisable(GL_TEXTURE_2D);
    gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
    u.on_unit[unit] = 0;
    u.used[unit] = 0;
}

void lit_pass(const statue_view& view)
{
    int shaders = shaders_on();
    if (shaders)
        shader_use(shader_lit);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float material[4] = {1, 1, 1, view.alpha};
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    map_units units;
    int diffuse_bound = 0;
    unsigned diffuse = 0;
    for (const statue& s : statues) {
        if (!s.mesh)
            continue;
        if (!diffuse_bound || s.texture != diffuse) {
            tex_bind(s.texture);
            diffuse = s.texture;
            diffuse_bound = 1;
        }
        if (shaders) {
            unit_bind(units, 1, s.normal_map);
            unit_bind(units, 2, s.specular_map);
            shader_use(units.on_unit[2]   ? shader_norm_spec_lit
                       : units.on_unit[1] ? shader_norm_lit
                                          : shader_lit);
        }
        render_statue(s, view, 0);
    }
    if (shaders) {
        unit_release(units, 2);
        unit_release(units, 1);
    }
}

void env_pass(const statue_view& view)
{
    int shaders = shaders_on();
    if (shaders)
        shader_use(shader_env);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    tex_bind(lighting.sky_env);

    map_units units;
    for (const statue& s : statues) {
        if (!s.mesh || !model_has_env(s.mesh))
            continue;
        if (shaders) {
            unit_bind(units, 1, s.normal_map);
            shader_use(units.on_unit[1] ? shader_norm_env : shader_env);
        }
        render_statue(s, view, 1);
    }
    if (shaders)
        unit_release(units, 1);
    glDisable(GL_BLEND);
    if (shaders)
        shader_use(shader_fixed);
}

}  // namespace

int statue_within_detail(float distance, double model_detail)
{
    return model_detail > 10 || double(distance) <= 20 * model_detail * model_detail;
}

void render_statue(const statue& s, const statue_view& view, int env_pass)
{
    const float* eye = view.eye;
    float dx = s.x - eye[0], dy = s.y - eye[1], dz = s.z - eye[2];
    if (!statue_within_detail(std::sqrt(dx * dx + dy * dy + dz * dz), view.model_detail))
        return;
    const float* r = s.rotation;
    // Rows as stored become the columns of GL's column-major matrix.
    const float m[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0,
                         r[2], r[5], r[8], 0, 0,    0,    0,    1};
    const float pos[3] = {s.x, s.y, s.z};
    glPushMatrix();
    glTranslatef(s.x, s.y, s.z);
    glMultMatrixf(m);
    glColor4f(1, 1, 1, 1);
    if (env_pass)
        model_draw_env_rigid(s.mesh, eye, pos, s.rotation);
    else
        model_draw_lit_rigid(s.mesh, eye, pos, s.rotation);
    glPopMatrix();
}

void render_statues(const statue_view& view)
{
    lit_pass(view);
    env_pass(view);
}
