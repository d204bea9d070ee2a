// The in-race instruments: tachometer and gear, pit board, the warning of
// being lapped, the lean indicator and the track map.
#include "game/hud/hud.h"

#include "bike/physics/bike_engine.h"
#include "bike/physics/bike_timing.h"
#include "foundation/gl/view.h"
#include "foundation/image/texture_bind.h"
#include "foundation/text/text.h"
#include "game/hud/hud_race.h"
#include "game/hud/hud_text.h"
#include "game/settings/settings.h"
#include "game/series/series.h"
#include "game/shell.h"
#include "track/objects/track_load.h"
#include "track/terrain/terrain.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <span>

namespace {

constexpr float tach_scale = 0.23340251273656992f;
constexpr float pitboard_scale = 0.6227179039811686f;
constexpr float lapped_scale = 0.06666666666666667f;
constexpr float map_scale = 0.46680502547313985f;

std::span<const race_order_entry> live_order()
{
    // The clamp keeps the span inside the array whatever the count says.
    return {race.race_order.data(), size_t(std::clamp(race.race_order_count, 0, max_riders))};
}

void blend_textured(unsigned texture)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    tex_bind(texture);
    // Under GL_MODULATE the texture is multiplied by the current colour, so white shows it
    // unchanged; a colour left by an earlier plain_colour call would tint it.
    glColor4f(1, 1, 1, 1);
}

void plain_colour(float r, float g, float b, float a)
{
    // Blending is left as it was, so callers that need it on or off set it themselves.
    glDisable(GL_TEXTURE_2D);
    glColor4f(r, g, b, a);
}

// A textured rectangle, (u0, v0) at its top-left corner.
void textured_rect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(x0, y0);
    glTexCoord2f(u0, v1);
    glVertex2f(x0, y1);
    glTexCoord2f(u1, v1);
    glVertex2f(x1, y1);
    glTexCoord2f(u1, v0);
    glVertex2f(x1, y0);
    glEnd();
}

void plain_rect(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x0, y1);
    glVertex2f(x1, y1);
    glVertex2f(x1, y0);
    glEnd();
}

// Origin at a corner of the view plane, scaled by a share of its height.
void corner_frame(float x_sign, float y_sign, float share)
{
    // A sign of 1 means right or top, -1 left or bottom. The plane lies one unit ahead, and both
    // axes scale by the half height, so shapes keep their proportions on a wide view.
    glTranslatef(x_sign * view_half_width, y_sign * view_half_height, -1);
    float s = share * view_half_height;
    glScalef(s, s, s);
}

void draw_tachometer(const bike* b)
{
    glPushMatrix();
    corner_frame(1, -1, tach_scale);
    // The dial spans -1 to 1, so its centre moves one unit in from the right and bottom edges.
    glTranslatef(-1, 1, 0);
    blend_textured(program.hud_tach_texture);
    textured_rect(-1, 1, 1, -1, 0, 0, 1, 1);

    // The inner push keeps the needle's rotation away from the gear picture drawn after it.
    glPushMatrix();
    glDisable(GL_BLEND);
    plain_colour(0.75f, 0, 0, 1);
    // The needle turns 0.75 of a turn over 16000 rpm: 0 rpm gives -0.375 turns, pointing lower
    // left, 8000 gives 0, straight up, and 16000 gives 0.375, lower right. The sign is flipped
    // below because glRotatef turns anticlockwise.
    float turns = bike_get_rpm(b) * 0.000046875f - 0.375f;
    glRotatef(-turns * 360, 0, 0, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0.75f);
    glVertex2f(-0.1f, 0.25f);
    glVertex2f(0.1f, 0.25f);
    glEnd();
    glPopMatrix();

    int gear = bike_get_gear(b);
    // The gear picture is a grid of three by three cells read row by row; gear 4 gives column 1
    // and row 1, the middle cell.
    float col = float(gear % 3) / 3, row = float(gear / 3 % 3) / 3;
    blend_textured(program.hud_shifter_texture);
    const float third = 1.0f / 3;
    textured_rect(-third, third, third, -third, col, row, col + third, row + third);
    glPopMatrix();
}

void text_line(const std::string& text)
{
    if (!text.empty())
        text_draw_rgba(0, 0, 0, 1, text.c_str());
    // Moves down even for an empty text, so the lines after it keep their places on the board.
    glTranslatef(0, -1, 0);
}

void draw_pitboard(const bike* b, std::span<const race_order_entry> order, int position)
{
    glPushMatrix();
    corner_frame(-1, -1, pitboard_scale);
    blend_textured(program.hud_pitboard_texture);
    // Only a strip of the texture is drawn: v is 1 - y at both edges (1 - 0.8125 = 0.1875), so the
    // picture is cropped and not squeezed.
    textured_rect(0, 0.8125f, 1, 0.125f, 0, 0.1875f, 1, 0.875f);
    glTranslatef(0.37109375f, 0.6796875f, 0);
    glScalef(0.0703125f, 0.0703125f, 1);
    text_draw_rgba(0, 0, 0, 1, b->number.data());
    glTranslatef(0, -2, 0);
    glScalef(1.25f, 1.25f, 1);
    int laps = bike_laps_completed(b, race_lap_rules());
    // A negative position is shown as 0 here, but hud_gap_ticks below gets it unchanged.
    text_line(hud_lap_place_text(laps, std::max(position, 0), race.time_trial));
    text_line(hud_gap_text(hud_gap_ticks(order, position)));
    int best_lap = 0;
    // A time trial takes its lap times from the race, in ticks turned into seconds; otherwise they
    // come from the bike.
    float last = race.time_trial ? float(race.last_lap_ticks * race_dt) : hud_last_lap_seconds(b);
    float best = race.time_trial ? float(race.best_lap_ticks * race_dt) : hud_best_lap_seconds(b, &best_lap);
    text_line(hud_last_text(last));
    text_line(hud_best_text(best));
    glPopMatrix();
}

void draw_lapped_band(std::span<const race_order_entry> order, int position)
{
    std::string list = hud_lapping_list(order, position);
    if (list.empty())
        return;
    glPushMatrix();
    corner_frame(-1, -1, lapped_scale);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    plain_colour(0, 0.5f, 1, 0.5f);
    // The full view width in the units of the scaled frame: with half width 1.6 and half height 1
    // it is 3.2 / 0.0667 = 48. The text is centred with the same width.
    float width = 2 * view_half_width / (lapped_scale * view_half_height);
    plain_rect(0, 1, width, 0);
    glTranslatef((width - text_width(list.c_str())) / 2, 0, 0);
    text_draw_white(list.c_str());
    glPopMatrix();
}

void map_square(float x, float z, float half)
{
    glBegin(GL_QUADS);
    glVertex3f(x - half, 0, z - half);
    glVertex3f(x - half, 0, z + half);
    glVertex3f(x + half, 0, z + half);
    glVertex3f(x + half, 0, z - half);
    glEnd();
}

void map_triangle(float tip, float half_base, float base)
{
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, tip);
    glVertex3f(-half_base, 0, base);
    glVertex3f(half_base, 0, base);
    glEnd();
}

void map_arrow(const bike* b, float k)
{
    const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
    const dReal* r = dBodyGetRotation(b->bodies[bike_body_frame]);
    double fx = -r[2], fz = -r[10];  // the body's -z in the world
    // With the nose straight up or down there is no heading on the map, so the arrow points along
    // -z.
    if (fx == 0 && fz == 0)
        fz = -1;
    // Zero means facing -z. A bike facing -x has fx = -1 and fz = 0, which gives 90 degrees, and
    // that rotation about y carries -z onto -x.
    float heading = float(std::atan2(-fx, -fz) * 180 / M_PI);
    glPushMatrix();
    glTranslatef(float(p[0]) * k, 0, float(p[2]) * k);
    glRotatef(heading, 0, 1, 0);
    plain_colour(0, 0, 0, 1);
    // Depth testing is off, so later shapes cover earlier ones: the smaller red pair on top of the
    // black pair leaves a black outline.
    map_triangle(-0.03515625f, 0.03515625f, 0.03515625f);
    map_triangle(-0.03515625f, 0.0234375f, 0.05859375f);
    plain_colour(1, 0, 0, 1);
    map_triangle(-0.0234375f, 0.0234375f, 0.0234375f);
    map_triangle(-0.0234375f, 0.01171875f, 0.046875f);
    glPopMatrix();
}

void draw_map(int slot)
{
    // The size test also guards the division by field_size below.
    if (!map_texture || !current_terrain || current_terrain->field_size <= 0)
        return;
    glPushMatrix();
    corner_frame(1, 1, map_scale);
    glTranslatef(-1, 0, 0);
    glRotatef(90, 1, 0, 0);  // the map's z runs down the screen
    blend_textured(map_texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 1);
    glTexCoord2f(1, 1);
    glVertex3f(1, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0, 0);
    glEnd();

    // Scales world positions so that the terrain's extent from 0 to field_size falls on the unit
    // square of the map.
    float k = 1 / current_terrain->field_size;
    plain_colour(0, 0, 0, 1);
    // The black squares are twice as wide as the coloured ones and are all drawn first, so each
    // dot gets a rim and no rim covers another rider's colour.
    for (const bike* b : bikes) {
        if (!b)
            continue;
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        map_square(float(p[0]) * k, float(p[2]) * k, 1.0f / 64);
    }
    std::span<const race_order_entry> order = live_order();
    // Runs from last place to first, so the leader's dot ends up on top. Testing before the
    // decrement lets the unsigned index stop at 0, also for an empty order.
    for (size_t i = order.size(); i-- > 0;) {
        const bike* b = bikes[order[i].slot];
        if (!b)
            continue;
        if (b->finished)
            plain_colour(0.25f, 0.25f, 0.25f, 1);
        else if (i == 0)
            plain_colour(0, 1, 0, 1);
        else
            plain_colour(1, 1, 1, 1);
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        map_square(float(p[0]) * k, float(p[2]) * k, 1.0f / 128);
    }
    if (slot >= 0 && slot < max_riders && bikes[slot])
        map_arrow(bikes[slot], k);
    glPopMatrix();
}

void draw_event_name()
{
    const char* name = series_event_name();
    double seconds = race.race_clock * race_dt;
    if (!name || seconds >= 3)
        return;
    glPushMatrix();
    glTranslatef(0, 0, -1);
    glScalef(0.1f, 0.1f, 1);
    glTranslatef(-text_width(name) / 2, 0, 0);
    // Opaque until 2 s, then fading: 0.5 at 2.5 s and gone at 3 s.
    float alpha = float(std::clamp(3 - seconds, 0.0, 1.0));
    text_draw_shadowed(1, 1, 1, alpha, name);
    glPopMatrix();
}

void hud_state_begin()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // These groups cover what the drawing changes: enables, current colour, blend function,
    // texture binding and texture environment. The matrix mode is not among them and stays
    // GL_MODELVIEW.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
}

void hud_state_end()
{
    glPopAttrib();
    glPopMatrix();
}

}  // namespace

void hud_draw(int slot)
{
    hud_state_begin();
    // A slot out of range or without a bike skips the rider's instruments, while the map and the
    // event name are still drawn.
    const bike* b = slot >= 0 && slot < max_riders ? bikes[slot] : nullptr;
    if (b) {
        std::span<const race_order_entry> order = live_order();
        int position = hud_position(order, slot);
        draw_tachometer(b);
        draw_pitboard(b, order, position);
        draw_lapped_band(order, position);
        if (settings.lean_indicator.current)
            hud_draw_lean(b);
    }
    draw_map(slot);
    draw_event_name();
    hud_state_end();
}
