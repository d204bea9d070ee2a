/*
 * Drawing a bike and its rider.
 *
 * The rigid parts sit on their own bodies; the rider body is skinned with
 * nine bones (arms, legs, torso) whose joints come from the rider pose,
 * all measured in the drawn rider frame. That frame leans the torso back
 * when the shoulders come close to the bars; it is computed here and
 * never written to the physics body, so drawing cannot change the race.
 */
#include "bike/draw/bike_draw.h"

#include "foundation/core/debug.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "foundation/image/texture_bind.h"
#include "foundation/model/model.h"
#include "track/objects/lighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// Read once at the start of each bike_draw call to fill the material, so a change takes effect
// with the next bike drawn.
float draw_alpha = 1;

namespace {

using dvec = std::array<double, 3>;

// Right-handed: x = (1, 0, 0) and y = (0, 1, 0) give (0, 0, 1). Two perpendicular unit vectors
// give a unit result, so the callers below don't normalise again.
dvec cross(const dvec& a, const dvec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

dvec unit(const dvec& a)
{
    double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // A zero vector comes back unchanged instead of being divided by 0; the negated test also
    // catches a NaN length.
    if (!(l > 0))
        return a;
    return {a[0] / l, a[1] / l, a[2] / l};
}

dvec body_point(dBodyID body, double x, double y, double z)
{
    dVector3 p;
    dBodyGetRelPointPos(body, x, y, z, p);
    return {p[0], p[1], p[2]};
}

// A point given in a frame's own axes, in world coordinates.
rider_vec frame_point(const rider_frame& f, float x, float y, float z)
{
    // The rotation is stored row by row, so the frame's own axes are its columns: x is r[0], r[3],
    // r[6].
    const float* r = f.rotation.data();
    return {f.position[0] + r[0] * x + r[1] * y + r[2] * z,
            f.position[1] + r[3] * x + r[4] * y + r[5] * z,
            f.position[2] + r[6] * x + r[7] * y + r[8] * z};
}

// True only with both fragment shader support and the call that selects a texture unit. unit_set
// and unit_release call through that pointer unchecked, so test this before using either.
int shaders_on()
{
    return gl_caps.has_fragment_shader && gl_caps.glActiveTextureARB;
}

// Leaves the given unit active, so the caller must select unit 0 again before binding a diffuse
// texture. A zero id switches the unit off but keeps its old binding.
void unit_set(int unit, unsigned tid)
{
    gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    if (tid) {
        glBindTexture(GL_TEXTURE_2D, tid);
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

// Unlike unit_set with id 0, this also drops the binding and makes unit 0 active again.
void unit_release(int unit)
{
    gl_caps.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
}

// The nine bones of the skinned rider in the drawn frame.
struct rider_skin {
    // Must be filled before rider_skin_pose runs, since the limb poses and the torso bone are both
    // worked out from it.
    rider_frame frame;
    float joints[9][3];
    float rotations[9][9];
};

void rider_skin_pose(const bike* b, rider_skin& s)
{
    rider_arm_pose(b, s.frame, s.joints, s.rotations);
    rider_leg_pose(b, s.frame, s.joints, s.rotations);
    const bike_info& i = b->info;
    rider_vec p = frame_point(s.frame, 0, i.left_hip[1], i.left_hip[2]);
    rider_vec c = frame_point(s.frame, 0, i.left_shoulder[1], i.left_shoulder[2]);
    const float* r = s.frame.rotation.data();
    // Torso bone: y runs from hip to shoulder, both taken at x = 0 in the frame. That keeps y at
    // right angles to the frame's x axis, so the cross product is already of unit length.
    dvec x{r[0], r[3], r[6]};
    dvec y = unit({double(c[0]) - p[0], double(c[1]) - p[1], double(c[2]) - p[2]});
    dvec z = cross(x, y);
    // Bone rotations hold the axes as rows, while the rider frame holds them as columns. Swapping
    // the two would turn the torso the wrong way.
    for (int k = 0; k < 3; ++k) {
        s.joints[8][k] = p[size_t(k)];
        s.rotations[8][k] = float(x[size_t(k)]);
        s.rotations[8][3 + k] = float(y[size_t(k)]);
        s.rotations[8][6 + k] = float(z[size_t(k)]);
    }
}

const float (*figure_pivots(const bike* b))[3]
{
    // A bike record may bring its own pivot table; without one the common table is used. The
    // result points into that table, so nothing is copied or freed.
    const bike_figure_table* t = b->info.figure_points ? b->info.figure_points : &bike_figure_points;
    return reinterpret_cast<const float(*)[3]>(t->data());
}

void draw_skinned(model* m, const bike* b, const rider_skin& s, const float eye[3], int env)
{
    if (env)
        model_draw_env(m, eye, s.frame.position.data(), s.frame.rotation.data(), figure_pivots(b),
                       s.joints, s.rotations, 9);
    else
        model_draw_lit(m, eye, s.frame.position.data(), s.frame.rotation.data(), figure_pivots(b),
                       s.joints, s.rotations, 9);
}

void draw_rigid(model* m, dBodyID body, const float eye[3], int env)
{
    if (!m)
        return;
    // The push fills pos and rot as well as the matrix, and the model call needs both to agree.
    // The pop below balances it.
    float pos[3], rot[9];
    gl_push_body_transform(body, pos, rot);
    if (env)
        model_draw_env_rigid(m, eye, pos, rot);
    else
        model_draw_lit_rigid(m, eye, pos, rot);
    glPopMatrix();
}

// One part list, drawn in the lit pass or the reflection pass. In the
// reflection pass only reflective models are drawn, each group's normal
// map bound before its first one.
struct part_pass {
    const bike* b;
    const float* eye;
    int env;
    // The group's normal map is only remembered here during the reflection pass, until wanted()
    // meets the first reflective model. A group with none costs no texture or program change.
    unsigned group_map = 0;
    int group_bound = 0;

    void group(unsigned diffuse, unsigned normal_map, unsigned specular_map)
    {
        if (!env)
            bind_surface_textures(diffuse, normal_map, specular_map);
        group_map = normal_map;
        group_bound = 0;
    }

    // Not a pure test: in the reflection pass a true answer may also bind the group's normal map.
    // Call it just before drawing, and after group() has named the part's textures.
    bool wanted(const model* m)
    {
        if (!m)
            return false;
        if (!env)
            return true;
        if (!model_has_env(m))
            return false;
        if (!group_bound)
            bind_env_normal_map(group_map);
        group_bound = 1;
        return true;
    }

    void rigid(model* m, int body)
    {
        if (wanted(m))
            draw_rigid(m, b->bodies[size_t(body)], eye, env);
    }
};

// Runs twice per bike with the same arguments, so both passes choose from the same parts. Each
// group() call must come before the parts that use its textures, as the bindings hold until the
// next one.
void draw_parts(part_pass& p, int view, int first_person, const rider_skin* skin)
{
    const bike* b = p.b;
    p.group(b->bike_texture, b->bike_normal_map, b->bike_specular_map);
    p.rigid(b->frame_model, bike_body_frame);
    p.rigid(b->fork_upper_model, bike_body_fork_upper);
    if (!first_person) {
        p.rigid(b->fork_lower_model, bike_body_fork_lower);
        p.rigid(b->swingarm_model, bike_body_swingarm);
        p.group(b->wheels_texture, b->wheels_normal_map, b->wheels_specular_map);
        p.rigid(b->front_wheel_model, bike_body_front_wheel);
        p.rigid(b->rear_wheel_model, bike_body_rear_wheel);
    }
    if (skin && view != bike_view_hidden_rider) {
        // The own-body view uses the separate first-person model when there is one, otherwise the
        // full body model.
        model* body = view == bike_view_own_body && b->body_fp_model ? b->body_fp_model
                                                                     : b->body_model;
        p.group(b->body_texture, b->body_normal_map, b->body_specular_map);
        if (p.wanted(body))
            draw_skinned(body, b, *skin, p.eye, p.env);
    }
    if (view == bike_view_outside && skin && b->head_model) {
        p.group(b->head_texture, b->head_normal_map, b->head_specular_map);
        if (p.wanted(b->head_model)) {
            float neck[3], head[9];
            rider_head_pose(b, skin->frame, neck, head);
            gl_push_frame_transform(neck, head);
            if (p.env)
                model_draw_env_rigid(b->head_model, p.eye, neck, head);
            else
                model_draw_lit_rigid(b->head_model, p.eye, neck, head);
            glPopMatrix();
        }
    }
    // Plates have no normal map, so the lit pass picks the plain lit program and the reflection
    // pass the plain reflection program.
    p.group(b->plate_texture, 0, 0);
    p.rigid(b->front_plate_model, bike_body_fork_upper);
    p.rigid(b->side_plates_model, bike_body_frame);
    // The skin is tested before wanted(), because drawing the rider's plate dereferences it. The
    // plate uses the same bones as the body, so it bends with the torso.
    if (view == bike_view_outside && skin && p.wanted(b->rider_plate_model))
        draw_skinned(b->rider_plate_model, b, *skin, p.eye, p.env);
}

void draw_robot_path(const bike* b)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    int n = b->robot_path.count;
    for (int i = 0; i < n; ++i) {
        const line_point& lp = b->robot_path[i];
        const float white[3] = {1, 1, 1}, air[3] = {0.5f, 0.5f, 1}, ground[3] = {0.5f, 0.5f, 0.5f};
        // The point the robot is at is white and set 0.25 off the black square; the others use
        // 0.125, bluish for a negative speed and grey otherwise. The helper reads three floats
        // starting at lp.x, so the coordinates must lie together in that order.
        if (i == b->robot_path_index)
            draw_path_point_quads(&lp.x, white, 0.25f);
        else
            draw_path_point_quads(&lp.x, lp.speed < 0 ? air : ground, 0.125f);
    }
    glEnd();
}

}  // namespace

rider_frame bike_drawn_rider_frame(const bike* b)
{
    rider_frame out = rider_body_frame(b);
    const bike_info& i = b->info;
    dBodyID rider = b->bodies[bike_body_rider];
    dvec a = body_point(rider, 0, i.left_shoulder[1], i.left_shoulder[2]);
    // Shoulder and grip are both taken at x = 0, so their sideways offsets don't count. The grip
    // is carried by the upper fork, so it moves with the steering.
    dvec g = body_point(b->bodies[bike_body_fork_upper], 0, i.left_grip[1], i.left_grip[2]);
    double dx = a[0] - g[0], dy = a[1] - g[1], dz = a[2] - g[2];
    // A gap of 1.25 ft or more gives 0 and the body's own frame is returned; 1 ft gives 0.25, and
    // 0.25 ft or less gives the full 1.
    double f = std::clamp(1.25 - std::sqrt(dx * dx + dy * dy + dz * dz), 0.0, 1.0);
    if (!(f > 0))
        return out;
    const dReal* r = dBodyGetRotation(rider);
    // The physics library pads each matrix row to four values, so the columns are read at steps of
    // 4, not 3.
    dvec x{r[0], r[4], r[8]}, y{r[1], r[5], r[9]}, z{r[2], r[6], r[10]};
    // Tips y towards +z, which is rearwards. With f = 0.25 the slope is 0.09375, about 5.4
    // degrees; with f = 1 it is 0.375, about 20.6 degrees. The two cross products then rebuild z
    // and y at right angles to the unchanged x.
    y = unit({y[0] + 0.375 * f * z[0], y[1] + 0.375 * f * z[1], y[2] + 0.375 * f * z[2]});
    z = cross(x, y);
    y = cross(z, x);
    dvec hip = body_point(rider, i.left_hip[0], i.left_hip[1], i.left_hip[2]);
    const dvec h{i.left_hip[0], i.left_hip[1], i.left_hip[2]};
    for (int row = 0; row < 3; ++row) {
        size_t k = size_t(row);
        out.rotation[k * 3 + 0] = float(x[k]);
        out.rotation[k * 3 + 1] = float(y[k]);
        out.rotation[k * 3 + 2] = float(z[k]);
        // Solves position + rotation * h = hip for the position, which keeps the left hip where
        // the physics body has it.
        out.position[k] = float(hip[k] - (x[k] * h[0] + y[k] * h[1] + z[k] * h[2]));
    }
    return out;
}

void gl_push_frame_transform(const float pos[3], const float r[9])
{
    // Rows as stored become the columns of GL's column-major matrix.
    const float m[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0,
                         r[2], r[5], r[8], 0, 0,    0,    0,    1};
    glPushMatrix();
    // The translation comes before the rotation, so a model point p lands at pos + r * p. The
    // other order would turn the position too.
    glTranslatef(pos[0], pos[1], pos[2]);
    glMultMatrixf(m);
}

void gl_push_body_transform(dBodyID body, float pos_out[3], float rot_out[9])
{
    const dReal* p = dBodyGetPosition(body);
    const dReal* r = dBodyGetRotation(body);
    for (int row = 0; row < 3; ++row) {
        pos_out[row] = float(p[row]);
        for (int col = 0; col < 3; ++col)
            rot_out[row * 3 + col] = float(r[row * 4 + col]);
    }
    gl_push_frame_transform(pos_out, rot_out);
}

void bind_surface_textures(unsigned diffuse, unsigned normal_map, unsigned specular_map)
{
    if (shaders_on()) {
        // Units 2 and 1 are set even when a map is missing: id 0 switches them off, so the
        // previous group's maps don't carry over. Unit 0 is selected last, because the diffuse
        // bind below acts on the active unit.
        unit_set(2, normal_map && specular_map ? specular_map : 0);
        unit_set(1, normal_map);
        gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
        shader_use(normal_map && specular_map ? shader_norm_spec_lit
                   : normal_map               ? shader_norm_lit
                                              : shader_lit);
    }
    glBindTexture(GL_TEXTURE_2D, diffuse);
}

void bind_env_normal_map(unsigned normal_map)
{
    if (!shaders_on())
        return;
    // Only unit 1 is changed, so the sky map that bike_draw bound on unit 0 stays in place for the
    // whole reflection pass.
    unit_set(1, normal_map);
    gl_caps.glActiveTextureARB(GL_TEXTURE0_ARB);
    shader_use(normal_map ? shader_norm_env : shader_env);
}

void draw_path_point_quads(const float p[3], const float colour[3], float h)
{
    // flip reverses the winding, so the square faces the other way. The black base is emitted both
    // ways, and the coloured squares at y + h and y - h face opposite ways.
    auto square = [&](float s, float y, int flip) {
        if (flip) {
            glVertex3f(p[0] - s, y, p[2] - s);
            glVertex3f(p[0] - s, y, p[2] + s);
            glVertex3f(p[0] + s, y, p[2] + s);
            glVertex3f(p[0] + s, y, p[2] - s);
        } else {
            glVertex3f(p[0] - s, y, p[2] - s);
            glVertex3f(p[0] + s, y, p[2] - s);
            glVertex3f(p[0] + s, y, p[2] + s);
            glVertex3f(p[0] - s, y, p[2] + s);
        }
    };
    glColor3f(0, 0, 0);
    square(1.5f, p[1], 0);
    square(1.5f, p[1], 1);
    glColor3fv(colour);
    square(1, p[1] + h, 0);
    square(1, p[1] - h, 1);
}

int bike_has_mishap(const bike* b)
{
    return b->mishap != 0 && b->finished == 0;
}

void bike_draw(const bike* b, int view, const float eye[3])
{
    // In a crash this is 0 even for a first-person view, so the wheels, swingarm and lower fork
    // are drawn; the head and body still follow the view itself.
    int first_person = view != bike_view_outside && b->crash_countdown == 0;
    rider_skin skin;
    skin.frame = bike_drawn_rider_frame(b);
    // Stays null when the rider is hidden, since the bones in skin are then never filled and must
    // not be read.
    const rider_skin* posed = nullptr;
    if (view != bike_view_hidden_rider) {
        rider_skin_pose(b, skin);
        posed = &skin;
    }

    glEnable(GL_LIGHTING);
    const float material[4] = {1, 1, 1, draw_alpha};
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    part_pass lit{b, eye, 0};
    draw_parts(lit, view, first_person, posed);

    int shaders = shaders_on();
    glDisable(GL_LIGHTING);
    // The reflection is added to the lit colours already drawn. Unit 2 is released first so no
    // specular map stays on, and that leaves unit 0 active for the sky map.
    glBlendFunc(GL_ONE, GL_ONE);
    if (shaders)
        unit_release(2);
    glBindTexture(GL_TEXTURE_2D, lighting.sky_env);
    part_pass env{b, eye, 1};
    draw_parts(env, view, first_person, posed);
    // Returns to fixed drawing before the path is drawn, as its quads rely on plain vertex
    // colours.
    if (shaders) {
        unit_release(1);
        shader_use(shader_fixed);
    }

    if (debug_level == 2)
        draw_robot_path(b);
}
