// Drawing the menu widgets. Every box is a frame of four strips drawn
// over by the whole box, so the frame shows darker than the inside; text
// is never clipped, and a label wider than its box widens the box over
// whatever follows it on the row.
#include "game/menu/widgets.h"

#include "foundation/gl/loading_screen.h"
#include "foundation/gl/view.h"
#include "foundation/text/text.h"
#include "game/menu/menu.h"
#include "game/settings/settings.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Draws each widget in its row's own units, where the inside of a box is one unit high and
// ui_border is added around it. The widgets that take input also store their screen rectangle
// while drawing, and sliders the pixel ends of their bar, which the input code reads; a widget not
// drawn at its present place would be hit at the old one. The current GL matrix places the
// picture, while origin and pixels_per_unit place the rectangle, so a caller must keep the two in
// agreement.
constexpr ui_colour backdrop_colour{0.2f, 0.2f, 0.2f, 0.5f};
constexpr ui_colour build_label_colour{0.75f, 0.75f, 0.75f, 1};

static void rect(const ui_colour& c, float x0, float y0, float x1, float y1)
{
    draw_rect(c[0], c[1], c[2], c[3], x0, y0, x1, y1);
}

// The frame around the inner area x0..x1 by 0..1, then the whole box.
static void frame(const ui_colour& c, float x0, float x1)
{
    constexpr float t = ui_border;
    // The upper and lower strips take the corners and the side strips stop at 0 and 1, so no part
    // of the frame is covered twice before the whole box goes over it.
    rect(c, x0 - t, 1, x1 + t, 1 + t);
    rect(c, x0 - t, -t, x1 + t, 0);
    rect(c, x0 - t, 0, x0, 1);
    rect(c, x1, 0, x1 + t, 1);
    rect(c, x0 - t, -t, x1 + t, 1 + t);
}

static void text_at(float x, const ui_colour& c, const char* text)
{
    glPushMatrix();
    glTranslatef(x, 0, 0);
    text_draw_rgba(c[0], c[1], c[2], c[3], text);
    glPopMatrix();
}

void ui_draw_label_box(const char* text, const ui_colour& text_colour,
                       const ui_colour& box_colour, float min_width, float align)
{
    float tw = text_width(text);
    float w = std::max(min_width, tw);
    frame(box_colour, 0, w);
    // align shares out the spare width: with w 10 and tw 4, 0 starts the text at 0, 0.5 at 3 and 1
    // at 6. When the text sets the width there is nothing to share.
    text_at((w - tw) * align, text_colour, text);
}

void ui_draw_slider(menu_slider* s, int focused, menu_vec origin, menu_vec pixels_per_unit,
                    float width, float align, float label_fraction)
{
    constexpr float t = ui_border;
    float wc = width * label_fraction;
    char widest[64], value[64];
    // Measuring at least "1000.00" gives sliders with a maximum up to 1000 the same value column,
    // so their boxes line up down the page.
    snprintf(widest, sizeof widest, "%.2f", std::max(s->max, 1000.0));
    snprintf(value, sizeof value, "%.2f", s->value);
    float vw = text_width(widest);
    double range = s->max - s->min;
    // An empty range gives an empty bar instead of a division by zero, and a value outside the
    // range stops at an end. From -10 to 30, a value of 0 fills a quarter.
    float f = range > 0 ? float(std::clamp((s->value - s->min) / range, 0.0, 1.0)) : 0;

    s->rect = menu_row_rect(origin, pixels_per_unit, width);
    // These ends must match the bar drawn below, wc + t to width, because menu_slider_input turns
    // a pointer position between them back into a value.
    s->bar_x0 = int((origin[0] + wc + t) * pixels_per_unit[0]);
    s->bar_x1 = int((origin[0] + width) * pixels_per_unit[0]);

    // The three widths make the frames just touch. With wc 20, vw 4 and t 0.1, the label's frame
    // ends at 15.8, where the value's begins, and the value's ends at 20, where the bar's begins.
    ui_draw_label_box(s->label, ui_label.text, ui_label.box, wc - vw - 3 * t, align);
    glPushMatrix();
    glTranslatef(wc - vw - t, 0, 0);
    ui_draw_label_box(value, ui_label.text, ui_label.box, vw, 1);
    glPopMatrix();

    const ui_colour& frame_colour = focused ? ui_focused.box : ui_normal.box;
    const ui_colour& fill_colour = focused ? ui_focused.text : ui_normal.text;
    frame(frame_colour, wc + t, width);
    rect(fill_colour, wc + t, 0, wc + t + (width - wc - t) * f, 1);
}

void ui_draw_text_cursor(const menu_text_field* f, float r, float g, float b, int position)
{
    const char* text = f->text.data();
    int length = int(strlen(text));
    // A position equal to length is allowed: the cursor then stands after the text and is as wide
    // as a space.
    if (position < 0 || position > length)
        return;
    // Zero-filled, so the copied part is terminated. For "abc" at position 1 it holds "a", and the
    // block covers the "b".
    std::array<char, menu_text_capacity> head{};
    std::copy(text, text + position, head.begin());
    char at[2] = {position < length ? text[position] : ' ', 0};
    float x0 = text_width(head.data());
    draw_rect(r, g, b, 1, x0, 0, x0 + text_width(at), 1);
}

void ui_draw_text_field(menu_text_field* f, int focused, menu_vec origin,
                        menu_vec pixels_per_unit, float width, float align,
                        float label_fraction)
{
    constexpr float t = ui_border;
    float wc = width * label_fraction;
    const ui_style& style = ui_row_style(focused);
    f->rect = menu_row_rect(origin, pixels_per_unit, width);
    ui_draw_label_box(f->label, ui_label.text, ui_label.box, wc - t, align);
    glPushMatrix();
    glTranslatef(wc + t, 0, 0);
    frame(style.box, 0, width * (1 - label_fraction) - t);
    // Drawn before the text so that the character under the cursor stays on top of the block.
    if (focused)
        ui_draw_text_cursor(f, 0.5f, 0.5f, 0.5f, f->cursor);
    text_at(0, style.text, f->text.data());
    glPopMatrix();
}

// out must have room for ui_binding_text_size characters. A running capture hides the old binding,
// and a key name is preferred to an axis name.
const char* ui_binding_text(const menu_binding* b, char* out)
{
    if (b == capture_binding)
        snprintf(out, ui_binding_text_size, "<<PRESS A KEY>>");
    else if (b->key_name)
        snprintf(out, ui_binding_text_size, "%.1023s", b->key_name);
    else if (b->axis_name)
        snprintf(out, ui_binding_text_size, "%.1000s %s", b->axis_name,
                 b->axis_max >= 0 ? "(Positive)" : "(Negative)");
    else
        snprintf(out, ui_binding_text_size, "None");
    return out;
}

void ui_draw_binding(menu_binding* b, int focused, menu_vec origin, menu_vec pixels_per_unit,
                     float width, float align, float label_fraction)
{
    constexpr float t = ui_border;
    float wc = width * label_fraction;
    char shown[ui_binding_text_size];
    ui_binding_text(b, shown);
    b->rect = menu_row_rect(origin, pixels_per_unit, width);
    ui_draw_label_box(b->label, ui_label.text, ui_label.box, wc - t, align);
    glPushMatrix();
    glTranslatef(wc + t, 0, 0);
    const ui_style& style = ui_row_style(focused);
    // The box starts at wc + t and loses t of its width, so its inside ends exactly at width. A
    // 15-wide row with fraction 0.4 has wc 6 and still ends at 15.
    ui_draw_label_box(shown, style.text, style.box, width * (1 - label_fraction) - t, align);
    glPopMatrix();
}

void ui_draw_button(menu_button* b, const ui_style& style, menu_vec origin,
                    menu_vec pixels_per_unit, float width)
{
    b->rect = menu_row_rect(origin, pixels_per_unit, width);
    ui_draw_label_box(b->label, style.text, style.box, width, 0);
}

void ui_draw_choice(menu_choice* c, int focused, menu_vec origin, menu_vec pixels_per_unit,
                    float width, float label_fraction)
{
    constexpr float t = ui_border;
    float wc = width * label_fraction;
    c->rect = menu_row_rect(origin, pixels_per_unit, width);
    ui_draw_label_box(c->label, ui_label.text, ui_label.box, wc - t, 0);
    glPushMatrix();
    glTranslatef(wc + t, 0, 0);
    const ui_style& style = ui_row_style(focused);
    ui_draw_label_box(settings_choice_text(*c), style.text, style.box,
                      width * (1 - label_fraction) - t, 0);
    glPopMatrix();
}

void ui_draw_backdrop()
{
    // Replaces the modelview matrix instead of pushing it, so it has to run before
    // menu_layout_begin, as the pages do.
    float hx = view_half_width, hy = view_half_height;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -1);
    rect(backdrop_colour, -hx, -hy, hx, hy);
    // One line is 1/32 of the window height; the label's right end on the
    // right edge, its baseline on the bottom edge.
    float s = hy / 16;
    glLoadIdentity();
    glTranslatef(hx, -hy, -1);
    glScalef(s, s, s);
    // Comes after the scaling because text_width counts in text units, which only then have the
    // label's size.
    glTranslatef(-text_width(build_label), 0, 0);
    const ui_colour& c = build_label_colour;
    text_draw_shadowed(c[0], c[1], c[2], c[3], build_label);
    glLoadIdentity();
}
