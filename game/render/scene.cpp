/*
 * The scene renderer: one 3-D frame.
 *
 * Order matters: the sky box overwrites every pixel, the terrain and the
 * opaque riders and statues come next under alpha test, the billboards
 * blend back to front without writing depth, faded ghosts blend over
 * everything, and the lens flares read the finished frame back.
 */
#include "game/render/scene.h"

#include "bike/draw/bike_draw.h"
#include "bike/pending/bike.h"
#include "bike/physics/bike_setup.h"
#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
#include "foundation/image/texture.h"
#include "foundation/image/texture_bind.h"
#include "foundation/model/model.h"
#include "game/options.h"
#include "game/net/client.h"
#include "game/race/race_state.h"
#include "game/render/billboards_draw.h"
#include "game/render/flaggers_draw.h"
#include "game/render/flares.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "platform/log/log.h"
#include "track/objects/billboard.h"
#include "track/objects/lighting.h"
#include "track/objects/statue.h"
#include "track/terrain/ground_textures.h"
#include "track/terrain/mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// render_world copies the eye and orientation into these globals, then draws in five phases on one
// GL context, each closed by phase_done. Riders take two passes that share one fade array:
// draw_riders fills it and draws the slots at 1, and draw_faded_riders later draws those strictly
// between 0 and 1. GL state carries over between phases, so the matrix, depth function, alpha test
// and fog set for one hold for the next until changed. The drawing counters restart with each
// frame.
std::array<float, 3> camera_position{};
std::array<float, 9> camera_rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
std::array<float, 3> camera_velocity{};
int billboards_drawn = 0;
// render_world does not reset this one, so it adds up across frames.
int render_gl_errors = 0;

namespace {

render_phase_hook phase_hook = nullptr;

void phase_done(int phase)
{
#ifndef NDEBUG
    // glGetError hands out one recorded error per call, so the loop runs until none is left. An
    // error raised before the frame began is charged to the first phase.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        log_printf("GL error 0x%x after %s\n", unsigned(e), render_phase_name(phase));
        ++render_gl_errors;
    }
#endif
    if (phase_hook)
        phase_hook(phase);
}

int shaders_on()
{
    return gl_caps.has_fragment_shader && gl_caps.glActiveTextureARB;
}

// The sky box: five faces of a cube around the eye, far enough to stay
// inside the far plane at its corners.
void draw_sky()
{
    // The coordinates stop 1/128 short of the image edges, half a texel on a 64-texel face, so
    // that filtering does not pull in the opposite edge and show a seam.
    constexpr float lo = 1.0f / 128, hi = 127.0f / 128;
    // The row order is the index into lighting.sky, so the two must stay in step.
    static constexpr float faces[sky_face_count][4][3] = {
        {{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}},  // north
        {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},      // east
        {{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}},      // south
        {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}},  // west
        {{-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}},      // up
    };
    static constexpr float st[4][2] = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // GL_DECAL takes an opaque texture's colour as it is, without the light or current colour.
    // Models drawn later need GL_MODULATE, which is why it is put back at the end.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glPushMatrix();
    // A corner lies 2886 x sqrt(3), about 4998.7, from the eye, just under the far plane at 5000.
    // A larger scale would clip the corners.
    glScalef(2886, 2886, 2886);
    glColor4f(1, 1, 1, 1);
    for (int f = 0; f < sky_face_count; ++f) {
        tex_bind(lighting.sky[size_t(f)]);
        glBegin(GL_QUADS);
        for (int c = 0; c < 4; ++c) {
            glTexCoord2fv(st[c]);
            glVertex3fv(faces[f][c]);
        }
        glEnd();
    }
    glPopMatrix();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void set_camera(const float e[3], const float r[9])
{
    std::copy(e, e + 3, camera_position.begin());
    std::copy(r, r + 9, camera_rotation.begin());
    if (current_terrain) {
        current_terrain->camera = {e[0], e[1], e[2]};
        // The third column of the orientation points backward, so its negative is the direction of
        // view.
        current_terrain->view_dir = {-r[2], -r[5], -r[8]};
        // Needs the camera and view direction just stored, and has to run before render_world
        // clears the depth buffer, because compositing may draw into it.
        terrain_update_textures(current_terrain);
    }
    view_set_projection(float(program.viewport_width), float(program.viewport_height),
                        settings.fov.value);
    // The transpose of the orientation, as a column-major matrix.
    const float m[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0,
                         r[6], r[7], r[8], 0, 0,    0,    0,    1};
    // Only the rotation is loaded here. The sky box is drawn with it as it stands and so stays
    // centred on the eye; render_world adds the translation afterwards.
    glLoadIdentity();
    glMultMatrixf(m);
    if (shaders_on())
        shader_set_envmat(r);
}

void set_lights()
{
    const light_record& l = lighting.light;
    const float global[4] = {l.global_ambient[0], l.global_ambient[1], l.global_ambient[2], 1};
    // With w = 0 the vector is a direction, so the translation in the model-view matrix does not
    // affect it. GL turns it by the matrix current at the glLightfv call, so the camera must be
    // set first.
    const float sun[4] = {l.sun_vector[0], l.sun_vector[1], l.sun_vector[2], 0};
    const float ambient[4] = {l.ambient[0], l.ambient[1], l.ambient[2], 1};
    const float colour[4] = {l.sun_color[0], l.sun_color[1], l.sun_color[2], 1};
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colour);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colour);
}

int local_player_slot()
{
    for (int s = 0; s < max_riders; ++s)
        if (bikes[s] && race.slot_kind[s] == slot_local_player)
            return s;
    return -1;
}

float frame_distance(const bike* a, const bike* b)
{
    // Both bikes must exist, as the callers check; the distance runs between the frame bodies.
    const dReal* p = dBodyGetPosition(bike_get_frame_body(a));
    const dReal* q = dBodyGetPosition(bike_get_frame_body(b));
    double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Online: a rider from outside not heard from for a second is not drawn.
bool remote_rider_silent(int s)
{
    // The player's own slot is never silent, whatever its last state tick says.
    if (race.slot_kind[s] != slot_from_outside || s == net_client.slot)
        return false;
    // A second is 128 ticks: at clock 1000 a rider last heard at 872 is hidden, one heard at 873
    // is still drawn.
    return double(race.race_clock) - double(net_client.last_state_tick[size_t(s)]) >= 128;
}

// Draws the riders seen in full; returns the fade of each slot (1 drawn
// now, 0 not drawn, between: drawn faded later).
void draw_riders(const float eye[3], int own_slot, std::array<float, max_riders>& fade)
{
    int player = local_player_slot();
    int own_view = settings.hide_rider.current ? bike_view_hidden_rider : bike_view_own_body;
    for (int s = 0; s < max_riders; ++s) {
        fade[size_t(s)] = 1;
        if (!bikes[s])
            continue;
        // Online a rider is either shown in full or hidden. Offline, riders from outside fade by
        // their distance to the local player, and without a local player they stay at 1.
        if (net_socket != -1 && remote_rider_silent(s))
            fade[size_t(s)] = 0;
        else if (net_socket == -1 && player >= 0 && race.slot_kind[s] == slot_from_outside)
            fade[size_t(s)] = render_ghost_fade(frame_distance(bikes[s], bikes[player]),
                                                float(settings.ghost_fade_distance.value));
        if (fade[size_t(s)] >= 1)
            bike_draw(bikes[s], s == own_slot ? own_view : bike_view_outside, eye);
    }
}

void draw_faded_riders(const float eye[3], int own_slot, const std::array<float, max_riders>& fade)
{
    int own_view = settings.hide_rider.current ? bike_view_hidden_rider : bike_view_own_body;
    for (int s = 0; s < max_riders; ++s) {
        if (!bikes[s] || fade[size_t(s)] >= 1 || fade[size_t(s)] <= 0)
            continue;
        // draw_alpha is global, so it goes back to 1 after each rider, or whatever is drawn next
        // would inherit the fade.
        draw_alpha = fade[size_t(s)];
        bike_draw(bikes[s], s == own_slot ? own_view : bike_view_outside, eye);
        draw_alpha = 1;
    }
}

void render_lens_flares(const float eye[3], const float r[9])
{
    if (lighting.flares.empty() || !settings.lens_flare.current)
        return;
    flare_frame frame{eye, r, view_half_width, view_half_height, program.viewport_width,
                      program.viewport_height};
    // All flares are measured before the first is drawn. Drawing adds light to the frame, and a
    // later flare's pixel could then pass the brightness test because of an earlier flare.
    flares_measure(lighting.flares, frame);
    flares_draw(lighting.flares);
}

}  // namespace

const char* render_phase_name(int phase)
{
    // The names follow the order of render_phase.
    static constexpr const char* names[render_phase_count] = {
        "sky and terrain", "riders", "statues", "billboards and faded riders", "flares"};
    return phase >= 0 && phase < render_phase_count ? names[phase] : "?";
}

void render_set_phase_hook(render_phase_hook hook)
{
    phase_hook = hook;
}

float render_ghost_fade(float d, float fade)
{
    // Written as a negated test so that zero, a negative value and NaN all give full opacity, and
    // the division below never sees zero.
    if (!(fade > 0))
        return 1;
    // With fade 10, a ghost at distance 5 gives 0, at 7.5 gives 0.5, and from 10 on gives 1.
    return std::clamp((d - fade / 2) / (fade / 2), 0.0f, 1.0f);
}

void render_world(const float eye[3], const float rotation[9], int own_slot)
{
    model_faces_drawn = 0;
    model_vertices_drawn = 0;
    billboards_drawn = 0;
    texture_changes = 0;
    shader_changes = 0;

    // Runs ahead of the billboard phase, which draws the flaggers with the textures chosen here.
    render_flaggers();
    tex_animate(race.race_clock);
    set_camera(eye, rotation);
    glEnable(GL_DEPTH_TEST);
    // The depth test stays enabled, since GL writes no depth without it, but every sky fragment
    // passes.
    glDepthFunc(GL_ALWAYS);
    // Compositing the ground textures may have drawn into this frame's
    // buffers: its depths must not hide the terrain.
    if (options.fugly) {
        // Without the sky box nothing paints over the last frame, so the colour is cleared too.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        draw_sky();
    }
    // Chosen after the sky box so that the sky itself stays free of fog.
    if (lighting.fog_density > 0)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
    glTranslatef(-eye[0], -eye[1], -eye[2]);
    glDepthFunc(GL_LEQUAL);
    if (current_terrain)
        terrain_draw(current_terrain);
    phase_done(render_phase_sky_terrain);

    set_lights();
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_ALPHA_TEST);
    // Fragments below 0.75 alpha are dropped whole and write no depth, so cut-out parts of a
    // texture do not hide what lies behind them.
    glAlphaFunc(GL_GEQUAL, 0.75f);
    std::array<float, max_riders> fade{};
    draw_riders(eye, own_slot, fade);
    phase_done(render_phase_riders);

    render_statues(statue_view{eye, settings.model_detail.value, 1});
    // Has to be off before the faded riders: at a fade of 0.5 their fragments would fall below the
    // 0.75 limit and vanish.
    glDisable(GL_ALPHA_TEST);
    phase_done(render_phase_statues);

    billboards_drawn = render_billboards(billboards.items(), eye, rotation,
                                         billboard_optimize_lookahead);
    draw_faded_riders(eye, own_slot, fade);
    // flares_draw uses fixed-function calls only, so no shader left from the riders or billboards
    // may stay in use.
    if (shaders_on())
        shader_use(shader_fixed);
    phase_done(render_phase_billboards);

    glDisable(GL_FOG);
    // The flares are placed in eye space on the plane z = -1, so both camera rotation and
    // translation must go. Depth always passes because flares_measure has already decided what is
    // covered.
    glLoadIdentity();
    glDepthFunc(GL_ALWAYS);
    render_lens_flares(eye, rotation);
    glDepthFunc(GL_LEQUAL);
    phase_done(render_phase_flares);
}
