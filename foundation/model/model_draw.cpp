// Drawing submeshes: from a display list when one was compiled, else from
// client arrays or, with no_vertex_arrays, glBegin/glEnd. With fragment
// shaders and a second texture unit the tangents ride on texture unit 1
// as a 3-component coordinate for the normal-mapped programs.
#include "foundation/model/model_internal.h"

#include "foundation/gl/gl_caps.h"

#include <algorithm>

int model_faces_drawn;
int model_vertices_drawn;

static int tangents_on_unit1()
{
    return gl_caps.has_fragment_shader && gl_caps.texture_units >= 2 &&
           gl_caps.glClientActiveTextureARB && gl_caps.glMultiTexCoord3fvARB;
}

static void draw_arrays(const model& m)
{
    int tangents = tangents_on_unit1();
    if (tangents) {
        gl_caps.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        glTexCoordPointer(3, GL_FLOAT, 0, m.tangents.data());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl_caps.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glVertexPointer(3, GL_FLOAT, 0, m.positions.data());
    glNormalPointer(GL_FLOAT, 0, m.normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m.uvs.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawElements(GL_TRIANGLES, 3 * m.face_count, GL_UNSIGNED_INT, m.faces.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (tangents) {
        gl_caps.glClientActiveTextureARB(GL_TEXTURE1_ARB);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl_caps.glClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
}

static void draw_immediate(const model& m)
{
    int tangents = tangents_on_unit1();
    glBegin(GL_TRIANGLES);
    for (int c : m.faces) {
        size_t i = size_t(c);
        if (tangents)
            gl_caps.glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, &m.tangents[i * 3]);
        glNormal3fv(&m.normals[i * 3]);
        glTexCoord2fv(&m.uvs[i * 2]);
        glVertex3fv(&m.positions[i * 3]);
    }
    glEnd();
}

// The view planes, read once per model and only when a rigid submesh asks.
struct view_cull {
    double planes[6][4];
    int known = 0;

    bool outside(model& s)
    {
        if (s.bone_count > 0)
            return false;
        if (!known)
            model_view_planes(planes);
        known = 1;
        return model_outside_view(s, planes);
    }
};

// A culled submesh still counts: the figures stay those of the scene.
static void draw_submesh(const model& m, int culled)
{
    model_faces_drawn += m.face_count;
    model_vertices_drawn += m.vertex_count;
    if (culled)
        return;
    if (m.display_list)
        glCallList(m.display_list);
    else if (no_vertex_arrays)
        draw_immediate(m);
    else
        draw_arrays(m);
}

void model_compile(model& head)
{
    for (model* s = &head; s; s = s->next.get()) {
        if (s->bone_count > 0 || (!gl_caps.has_fragment_shader && s->shininess < 0))
            continue;
        s->display_list = glGenLists(1);
        if (!s->display_list)
            continue;
        glNewList(s->display_list, GL_COMPILE);
        draw_arrays(*s);
        glEndList();
    }
}

// The head's has_env speaks for the whole model; a submesh's own kind is
// its shininess.
static int reflective(const model& s)
{
    return s.shininess == -1;
}

int no_vertex_arrays;

static model* chosen(model* m, const float eye[3], const float pos[3])
{
    return model_pick_lod(m, pos, eye, lod_scale, lod_bias);
}

void model_draw_lit(model* m, const float eye[3], const float pos[3], const float*,
                    const float bone_pivots[][3], const float bone_moves[][3],
                    const float bone_rotations[][9], int bones)
{
    view_cull view;
    // Reflective submeshes come last in a file: the lit ones end at the first.
    for (model* s = chosen(m, eye, pos); s && !reflective(*s); s = s->next.get()) {
        const float specular[4] = {s->r, s->g, s->b, s->alpha};
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT, GL_SHININESS, std::max(s->shininess, 0.125f));
        if (bones > 0)
            model_skin(*s, bone_pivots, bone_moves, bone_rotations, bones);
        draw_submesh(*s, view.outside(*s));
    }
}

void model_draw_env(model* m, const float eye[3], const float pos[3], const float rot[9],
                    const float bone_pivots[][3], const float bone_moves[][3],
                    const float bone_rotations[][9], int bones)
{
    view_cull view;
    for (model* s = chosen(m, eye, pos); s; s = s->next.get()) {
        if (!reflective(*s))
            continue;
        // Posed first, so the reflection follows the pose of this frame.
        if (bones > 0)
            model_skin(*s, bone_pivots, bone_moves, bone_rotations, bones);
        bool culled = view.outside(*s);
        if (!gl_caps.has_fragment_shader && !culled)
            model_env_uvs(*s, eye, pos, rot);
        glColor4f(s->alpha * s->r, s->alpha * s->g, s->alpha * s->b, 1);
        draw_submesh(*s, culled);
    }
}

void model_draw_lit_rigid(model* m, const float eye[3], const float pos[3], const float rot[9])
{
    model_draw_lit(m, eye, pos, rot, nullptr, nullptr, nullptr, 0);
}

void model_draw_env_rigid(model* m, const float eye[3], const float pos[3], const float rot[9])
{
    model_draw_env(m, eye, pos, rot, nullptr, nullptr, nullptr, 0);
}

void mesh_draw_wire(const model* m)
{
    for (int f = 0; f < m->face_count; ++f) {
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 3; ++k)
            glVertex3fv(&m->positions[size_t(m->faces[size_t(f) * 3 + k]) * 3]);
        glEnd();
    }
}
