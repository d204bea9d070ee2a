// The results table once the leader has finished, the overlays and the
// newest console lines, over every view.
#include "game/hud/hud.h"

#include "bike/physics/bike_timing.h"
#include "foundation/core/console.h"
#include "foundation/gl/shaders.h"
#include "foundation/gl/view.h"
#include "foundation/image/texture_bind.h"
#include "foundation/model/model.h"
#include "foundation/text/text.h"
#include "game/hud/hud_race.h"
#include "game/hud/hud_text.h"
#include "game/options.h"
#include "game/net/client.h"
#include "game/race/race_order.h"
#include "game/render/scene.h"
#include "game/settings/settings.h"
#include "game/shell.h"
#include "track/terrain/terrain.h"

#include <GL/gl.h>
#include <algorithm>
#include <span>

// Highest value seen of each counter, in the order of the labels in draw_render_stats, which
// raises them.
std::array<int, 6> render_stats_max{};

namespace {

// One text line is one unit high, so 50 lines fill the height.
constexpr float line_share = 0.02f;  // of the screen height
constexpr float table_width = 17;
constexpr float overlay_indent = 17.5f;
constexpr float dim = 0.75f;

// Leaves texturing off, blending on and its colour set; the attribute push in hud_draw_results
// undoes this at the end.
void band(float r, float g, float b, float a, float x0, float y0, float x1, float y1)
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
}

// Text placed at x, its right end there (align 1) or centred on it (0.5).
void text_at(float x, float align, float grey, const std::string& text)
{
    glPushMatrix();
    // A text 3 wide at x = 17 with align 1 starts at 14. The push and pop keep the caller's line
    // origin where it was.
    glTranslatef(x - align * text_width(text.c_str()), 0, 0);
    text_draw_shadowed(grey, grey, grey, 1, text.c_str());
    glPopMatrix();
}

void draw_headers()
{
    struct column {
        const char* title;
        float from, to;
    };
    // Measured in half-size units, so the 34 here spans the table width of 17.
    static constexpr column columns[] = {
        {"No.", 0, 4}, {"Lap", 4, 8.5f}, {"Gap", 8.5f, 19}, {"Best Time", 19, 29}, {"BLap", 29, 34}};
    glPushMatrix();
    glScalef(0.5f, 0.5f, 1);
    glTranslatef(0, -1, 0);
    for (const column& c : columns)
        text_at((c.from + c.to) / 2, 0.5f, 1, c.title);
    glPopMatrix();
    // Half a line down for the half-size titles, outside the push so that the rows follow from
    // there.
    glTranslatef(0, -0.5f, 0);
}

// Moves the origin down one line and leaves it there, so successive calls stack their rows. The
// cells are right-aligned at fixed x positions.
void draw_row(std::span<const race_order_entry> order, int i, int slot, int drawn)
{
    const bike* b = bikes[order[size_t(i)].slot];
    glTranslatef(0, -1, 0);
    // Counts drawn rows, not places in the order, so the stripes still alternate when riders are
    // skipped.
    if (drawn % 2)
        band(1, 1, 1, 0.25f, 0, 1, table_width, 0);
    float grey = order[size_t(i)].slot == slot ? 1 : dim;
    int best_lap = 0;
    float best = hud_best_lap_seconds(b, &best_lap);
    text_at(2, 1, grey, hud_row_number(b->number.data()));
    text_at(4.25f, 1, grey, hud_row_laps(race_lap_of(order[size_t(i)].checkpoints)));
    // For the leader hud_gap_ticks would give the lead over the second, so the first row is forced
    // to 0. The others show the gap to the place directly ahead, not to the leader.
    text_at(9, 1, grey, hud_row_gap(i == 0 ? 0 : hud_gap_ticks(order, i)));
    text_at(14.5f, 1, grey, hud_row_time(best));
    text_at(17, 1, grey, hud_row_lap_number(best_lap));
}

// A penalty shows as a result tick later than the rider's own last gate time. With a last gate at
// 10000 and a result tick of 10320, the 320 steps read as 2.50 seconds.
void draw_penalties(std::span<const race_order_entry> order)
{
    glPushMatrix();
    glScalef(0.5f, 0.5f, 1);
    for (const race_order_entry& e : order) {
        const bike* b = bikes[e.slot];
        if (!b)
            continue;
        int last = bike_get_gate_time(b, bike_get_gate_count(b) - 1);
        // Skips riders without a gate time and those with nothing added.
        if (last < 0 || last >= e.tick)
            continue;
        // Laps by gates really passed, less laps by the checkpoints the result credits.
        int laps = race_lap_of(bike_get_gate_count(b)) - race_lap_of(e.checkpoints);
        std::string line = hud_penalty_text(b->number.data(), laps, e.tick - last);
        text_draw_shadowed(1, 0, 0, 1, line.c_str());
        glTranslatef(0, -1, 0);
    }
    glPopMatrix();
}

// 1 when the table was drawn.
int draw_results_table(int slot)
{
    int count = std::clamp(race.race_order_count, 0, max_riders);
    // The slot's bike is tested before its finished flag is read. Returning here leaves the matrix
    // untouched, and the 0 tells the caller to start the overlays at the left edge.
    if (count == 0 || !bikes[race.race_order[0].slot] || !bikes[race.race_order[0].slot]->finished)
        return 0;
    // Both arrays are read with the same count, clamped above to max_riders.
    std::span<const race_order_entry> order{race.race_over ? race.race_results.data() : race.race_order.data(), size_t(count)};
    glPushMatrix();
    glTranslatef(0.25f, -0.25f, 0);
    band(0, 0, 0, 0.25f, 0, 1, table_width, -0.5f);
    const char* title = race.race_over ? "Final Results" : "Unofficial Results";
    text_at(table_width / 2, 0.5f, 1, title);
    draw_headers();
    int drawn = 0;
    // i remains the place in the full order even when rows are skipped, because draw_row needs it
    // to find the neighbour for the gap.
    for (int i = 0; i < count; ++i) {
        const bike* b = bikes[order[size_t(i)].slot];
        if (b && b->finished)
            draw_row(order, i, slot, drawn++);
    }
    if (race.race_over) {
        glTranslatef(0, -1, 0);
        text_at(0, 0, dim, hud_total_time_text(order[0].tick - race.race_start_tick));
        glTranslatef(0, -2, 0);
        draw_penalties(order);
    }
    glPopMatrix();
    return 1;
}

// Steps down after drawing, so the lines stack in the order of the calls.
void overlay_line(const std::string& text)
{
    text_draw_white_shadowed(text.c_str());
    glTranslatef(0, -1, 0);
}

void draw_render_stats()
{
    const terrain* t = current_terrain;
    // Must stay in step with labels and render_stats_max, which share the index. Without a terrain
    // its two counters read 0.
    const int now[6] = {t ? t->ground_polygons : 0,
                        model_faces_drawn,
                        billboards_drawn,
                        t ? t->composite_quads : 0,  // tiles and decals composited this frame
                        texture_changes,
                        shader_changes};
    static constexpr const char* labels[6] = {"Ground polygons", "Model polygons",  "Billboards",
                                              "Decals",          "Texture Changes", "Shader Changes"};
    for (size_t i = 0; i < 6; ++i) {
        // Raised before printing, so the maximum shown is never below the current value.
        render_stats_max[i] = std::max(render_stats_max[i], now[i]);
        overlay_line(hud_stat_text(labels[i], now[i], render_stats_max[i]));
    }
}

void draw_overlays()
{
    if (draw_fps) {
        overlay_line(hud_fps_text(program.loop_clock.longest));
        // Restarts both extremes once the longest has been shown, so the next figure does not
        // carry this one over. They start at opposite ends: 1 for the shortest, 0 for the longest.
        program.loop_clock.shortest = 1;
        program.loop_clock.longest = 0;
    }
    if (draw_time)
        overlay_line(hud_time_text(race.race_clock - race.race_start_tick));
    // Needs an open socket and a grid position within the rider slots.
    if (draw_ping && net_socket != -1 && net_grid_position >= 0 && net_grid_position < max_riders)
        overlay_line(hud_ping_text(net_ping_steps, net_server_tick - race.race_clock));
    if (options.draw_render_stats)
        draw_render_stats();
    // Counts down to 0, so the line furthest back is drawn first and the latest ends up at the
    // bottom.
    for (int k = std::clamp(console.recent, 0, console_max_recent) - 1; k >= 0; --k)
        overlay_line(console_line_back(k));
}

}  // namespace

void hud_draw_results(int slot)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Covers what the drawing below changes: the enables, the current colour and the blend
    // function.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    // Twice the half height is the full height, of which one line takes 0.02. After the scale
    // below, all positions are in text lines from the top left corner.
    float unit = 2 * view_half_height * line_share;
    glTranslatef(-view_half_width, view_half_height, -1);
    glScalef(unit, unit, 1);
    glTranslatef(0, -1, 0);
    // The table ends at 0.25 + 17 = 17.25, so overlays starting at 17.75 clear it. Without a table
    // they stay at the edge.
    if (draw_results_table(slot))
        glTranslatef(0.25f + overlay_indent, 0, 0);
    draw_overlays();
    glPopAttrib();
    glPopMatrix();
}
