// The side panel: a half-dark column 12 text units wide over the left of
// the window, one unit being 1/32 of the window height, with the mode
// list, the brush settings, the rows of the current mode, the cursor's
// ground point and the status line, one row per unit from the top.
#include "track/editor/editor_panel_draw.h"

#include "track/editor/editor.h"
#include "track/editor/editor_brush.h"

#include "foundation/gl/view.h"
#include "foundation/image/texture.h"
#include "foundation/text/text.h"
#include "track/objects/billboard.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr float panel_width = 12;
constexpr float edge_width = 0.25f;
constexpr float panel_height = 32;

// Two quads share one glBegin. The second starts with the half-dark colour of the first, sets
// alpha 0 for its two outer corners and returns to 0.5 for the last, so the dark fades out across
// a quarter unit.
void panel_backdrop()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glColor4f(0, 0, 0, 0.5f);
    glVertex2f(0, 0);
    glVertex2f(panel_width, 0);
    glVertex2f(panel_width, panel_height);
    glVertex2f(0, panel_height);
    glVertex2f(panel_width, 0);
    glColor4f(0, 0, 0, 0);
    glVertex2f(panel_width + edge_width, 0);
    glVertex2f(panel_width + edge_width, panel_height);
    glColor4f(0, 0, 0, 0.5f);
    glVertex2f(panel_width, panel_height);
    glEnd();
    glDisable(GL_BLEND);
}

// Draws a line of text and moves the pen down one row.
void row_text(const char* text)
{
    text_draw_white_shadowed(text);
    glTranslatef(0, -1, 0);
}

template <class... A>
void row_printf(const char* format, A... args)
{
    char line[160];
    // Text beyond 159 characters is cut off.
    std::snprintf(line, sizeof line, format, args...);
    row_text(line);
}

void gradient_edit_rows()
{
    int i = editor.selected_point;
    bool picked = i >= 0 && i < editor.profile_count;
    bool curve = picked && editor.profile_curve[size_t(i)];
    row_text(curve ? "Segment type: Curve" : "Segment type: Line");
    if (!picked)
        return;
    // Shows the slope of the segment that starts at point i. For a curve that is the slope at its
    // start. For a line, asking at i could return the previous chord, so it asks at i + 1: with
    // lines through heights 0, 10, 10 at distances 0, 10, 20, point 1 shows 0, not 1.
    row_printf("Slope: %.3f", double(editor_profile_slope(curve ? i : i + 1)));
    row_printf("Height: %.2f", double(editor.profile[size_t(i)].height));
}

void billboard_rows()
{
    row_printf("Spacing - %5.2f", double(editor.billboard_spacing));
    int i = editor.selected_billboard;
    if (i < 0 || i >= billboards.count) {
        row_text("[none]");
        return;
    }
    const billboard& b = billboards.data[i];
    row_printf("Height - %5.2f", double(b.y_offset));
    const char* name = b.texture ? tex_name(b.texture) : nullptr;
    row_text(name ? name : "[none]");
}

void tile_row()
{
    const terrain& t = *editor.terrain;
    // A tile type outside the table draws with texture 0 instead of reading past the array.
    unsigned tex = editor.tile_type >= 0 && editor.tile_type < terrain_max_tile_types
                       ? t.tile_textures[size_t(editor.tile_type)]
                       : 0;
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, tex);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0.5f, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1.5f, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1.5f, 1);
    glTexCoord2f(0, 0);
    glVertex2f(0.5f, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // No text is drawn here, so the pen is moved directly to keep the rows below in step.
    glTranslatef(0, -1, 0);
}

// The number of rows depends on the mode, so the cursor and status rows shift with it. The first
// two rows are the ones that mode_row in editor_panel.cpp acts on.
void mode_rows()
{
    switch (editor.mode) {
    case editor_mode::gradient_edit:
        gradient_edit_rows();
        break;
    case editor_mode::billboards:
        billboard_rows();
        break;
    case editor_mode::tilemap_edit:
        tile_row();
        break;
    case editor_mode::decals:
        row_printf("Spacing: %3.3f", double(editor.decal_spacing));
        row_printf("Orientation: %s", editor_decal_rule_names[size_t(editor.decal_rule)]);
        break;
    default:
        break;
    }
}

} // namespace

// Scaling by view_half_height / 16 makes the view 32 units high, with the origin at its lower
// left. The rows must keep the order of panel_row in editor_panel.cpp, which finds a clicked row
// by its place: the modes on rows 0 to 15, SubMode on 16, down to Radius on 21. A terrain must be
// loaded. The modelview matrix, depth test and lighting stay as changed here.
void editor_panel_draw()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-view_half_width, -view_half_height, -1);
    float unit = view_half_height / 16;
    glScalef(unit, unit, unit);
    panel_backdrop();

    // The pen starts at the bottom of the top row, 31 units up, and each row moves it down by one.
    glTranslatef(0, panel_height - 1, 0);
    for (int m = 0; m < editor_mode_count; ++m) {
        text_draw_shadowed(1, 1, 1, m == int(editor.mode) ? 1.0f : 0.5f, editor_mode_names[size_t(m)]);
        glTranslatef(0, -1, 0);
    }
    row_printf("SubMode - %s", editor_sub_mode_names[size_t(editor.sub_mode)]);
    row_text("Save");
    row_printf("Zoom - %.2f", double(editor.zoom));
    row_printf("Strength - %.2f", double(editor.strength));
    row_printf("Focus - %.2f", double(editor.focus));
    row_printf("Radius - %.2f", double(editor.radius_px * editor_feet_per_pixel()));
    mode_rows();
    auto [cx, cz] = editor_cursor_world();
    row_printf("%.2f %.2f %.2f", double(cx), double(terrain_height_at(*editor.terrain, cx, cz)), double(cz));
    row_text(editor.status);
}
