// The editor view's frame: the ground straight from above, flattened to
// height 0 so that everything lies flat and is drawn in order (no depth
// test), the statues as models and wire frames, the mode's overlay and
// the side panel. World x runs right and z down the screen.
#include "track/editor/editor.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
#include "foundation/model/model.h"
#include "track/editor/editor_overlay.h"
#include "track/editor/editor_panel_draw.h"
#include "track/objects/lighting.h"
#include "track/objects/statue.h"
#include "track/terrain/detail.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/mesh.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr int low_detail_level = 6;  // only the low-detail ground textures
constexpr double statue_detail = 10;
constexpr float statue_eye[3] = {0, 1000, 0};

// Near-plane half sizes are a quarter of view_half_width and view_half_height at distance 0.25, so
// at depth 1 the view spans exactly those half sizes. top_down_camera relies on this by placing
// the ground at depth 1.
void set_view()
{
    int w = std::max(editor_window.width, 1), h = std::max(editor_window.height, 1);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double hw = view_half_width / 4, hh = view_half_height / 4;
    glFrustum(-hw, hw, -hh, hh, 0.25, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (gl_caps.has_fragment_shader) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        shader_set_envmat(identity);
    }
}

// GL applies the last call first: points are centred, scaled, moved to depth 1 and turned so that
// z runs down the screen. The y scale of 0 puts every height at that one depth. At zoom 2 on a
// 1000 ft field, a point 250 ft below the centre lands at view_half_height, the bottom edge, which
// matches editor_feet_per_pixel.
void top_down_camera()
{
    const terrain& t = *editor.terrain;
    float k = view_half_height * editor.zoom * 2 / t.field_size;
    glRotatef(90, 1, 0, 0);
    glTranslatef(0, -1, 0);
    glScalef(k, 0, k);
    glTranslatef(-editor.centre_x, 0, -editor.centre_z);
}

void ground()
{
    int level = ground_texture_level;
    // Only Decals keeps the caller's texture level. The level is a global, so it is put back after
    // the draw.
    if (editor.mode != editor_mode::decals)
        ground_texture_level = low_detail_level;
    terrain_draw(editor.terrain);
    ground_texture_level = level;
}

// Statues in their flat texture colours: all ambient light.
void statue_light()
{
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    const auto& s = lighting.light.sun_vector;
    const float position[4] = {s[0], s[1], s[2], 0};
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    // Ambient light does not depend on normals, which the flattening scale in top_down_camera
    // makes useless for shading.
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
}

void statue_wires()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor4f(0, 0, 0, 1);
    for (const statue& s : statues) {
        if (!s.mesh)
            continue;
        const float* r = s.rotation;
        // The rotation is stored row by row and GL reads columns, so the first four values are the
        // first column: r[0], r[3], r[6].
        const float m[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0,
                             r[2], r[5], r[8], 0, 0,    0,    0,    1};
        glPushMatrix();
        glTranslatef(s.x, s.y, s.z);
        glMultMatrixf(m);
        mesh_draw_wire(s.mesh);
        glPopMatrix();
    }
}

}  // namespace

void editor_draw()
{
    if (!editor.terrain)
        return;
    terrain* t = editor.terrain;
    auto [cx, cz] = editor_cursor_world();
    // Textures are updated for the ground point under the pointer, not for the view's centre, so
    // this must precede terrain_update_textures. Decals runs four updates a frame instead of one.
    t->camera = {cx, 0, cz};
    t->view_dir = {0, 0, 0};
    for (int i = editor.mode == editor_mode::decals ? 4 : 1; i > 0; i--)
        terrain_update_textures(t);
    set_view();
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    top_down_camera();
    ground();
    // Switched off again after the terrain and after the statues, because the layers rely on
    // drawing order alone.
    glDisable(GL_DEPTH_TEST);
    statue_light();
    statue_wires();
    render_statues({statue_eye, statue_detail, 1});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    editor_overlay_draw(cx, cz);
    editor_panel_draw();
}
