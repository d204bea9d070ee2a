#pragma once
// Rows of the set-up pages, placed once in a table: each names its record
// and where it lies in the 32-unit page frame. The row at index i of a
// page's table is its selection row i.
#include "game/menu/layout.h"
#include "game/settings/records.h"

#include <array>
#include <span>

struct setup_row {
    menu_button* button = nullptr;
    menu_choice* choice = nullptr;
    menu_slider* slider = nullptr;
    menu_text_field* field = nullptr;
    float x = 0, y = 0; // in the page frame
    float width = 15, label_fraction = 0;
};

constexpr float setup_page_width = 41.99667f;  // rows across the page
constexpr float setup_half_width = 20.333334f; // rows of one column
constexpr float setup_right_x = 21.993334f;    // the right column
constexpr float setup_left_x = 0.33f;
constexpr float setup_group_gap = 0.5f;        // between groups of rows

// Begins the 32-unit page frame with the title and draws the rows, the
// selected one focused; the caller pops the matrix when done.
void setup_page_begin(const char* title, menu_vec* origin, menu_vec* pixels_per_unit);
void setup_rows_draw(std::span<const setup_row> rows, menu_vec origin, menu_vec pixels_per_unit);
const menu_rect* setup_row_rect(const setup_row& row);

// The rows' rectangles in row order, for a page's hover list.
template <size_t n>
std::array<const menu_rect*, n> setup_rows_hover(const std::array<setup_row, n>& rows)
{
    std::array<const menu_rect*, n> h{};
    for (size_t i = 0; i < n; ++i)
        h[i] = setup_row_rect(rows[i]);
    return h;
}
