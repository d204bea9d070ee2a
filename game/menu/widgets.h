#pragma once
// The menu widgets: one row each, drawn in the page frame of layout.h with
// the row occupying y 0..1 at the current translation, each storing its
// hit rectangle; and the input of sliders and text fields.
#include "game/menu/layout.h"
#include "game/settings/records.h"

#include <array>

using ui_colour = std::array<float, 4>;
struct ui_style {
    ui_colour box, text;
};

constexpr float ui_border = 0.125f;                   // frame width of every box
constexpr float ui_row_spacing = 1 + 3 * ui_border;   // between rows
constexpr float ui_entry_spacing = 1 + 2 * ui_border; // between list entries
constexpr float ui_button_width = 15;                 // titles and button rows

constexpr ui_style ui_label{{0, 0, 0, 0.25f}, {0.9f, 0.9f, 0.9f, 1}};
constexpr ui_style ui_normal{{0.5f, 0.5f, 0.5f, 0.25f}, {0.9f, 0.9f, 0.9f, 0.8f}};
constexpr ui_style ui_focused{{0.9f, 0.9f, 0.9f, 0.8f}, {0, 0, 0, 1}};
constexpr ui_style ui_start{{0, 1, 0, 0.3f}, {0.9f, 0.9f, 0.9f, 0.8f}};
constexpr ui_style ui_start_focused{{0, 1, 0, 0.8f}, {0.9f, 0.9f, 0.9f, 1}};
constexpr ui_style ui_odd_entry{{0.2f, 0.2f, 0.2f, 0.25f}, {0.9f, 0.9f, 0.9f, 0.8f}};
constexpr ui_style ui_even_entry{{0.3f, 0.3f, 0.3f, 0.25f}, {0.9f, 0.9f, 0.9f, 0.8f}};

inline const ui_style& ui_row_style(bool focused)
{
    return focused ? ui_focused : ui_normal;
}

// A framed box of at least min_width holding one line of text, placed at
// (box width - text width) x align.
void ui_draw_label_box(const char* text, const ui_colour& text_colour,
                       const ui_colour& box_colour, float min_width, float align);

void ui_draw_slider(menu_slider* s, int focused, menu_vec origin, menu_vec pixels_per_unit,
                    float width, float align, float label_fraction);
// Nothing when position lies beyond the text.
void ui_draw_text_cursor(const menu_text_field* f, float r, float g, float b, int position);
void ui_draw_text_field(menu_text_field* f, int focused, menu_vec origin,
                        menu_vec pixels_per_unit, float width, float align,
                        float label_fraction);
void ui_draw_binding(menu_binding* b, int focused, menu_vec origin, menu_vec pixels_per_unit,
                     float width, float align, float label_fraction);
// What a binding row shows; `out` holds at least ui_binding_text_size bytes.
constexpr int ui_binding_text_size = 1024;
const char* ui_binding_text(const menu_binding* b, char* out);

// A button row, left-aligned, 15 units wide unless given.
void ui_draw_button(menu_button* b, const ui_style& style, menu_vec origin,
                    menu_vec pixels_per_unit, float width = ui_button_width);
// A choice row: the label, then the chosen option, over the whole width.
void ui_draw_choice(menu_choice* c, int focused, menu_vec origin, menu_vec pixels_per_unit,
                    float width, float label_fraction);

// The dimmed screen behind every page, with the build label.
void ui_draw_backdrop();

void menu_slider_input(menu_slider* s, int code);
void menu_textfield_input(menu_text_field* f, int code);
