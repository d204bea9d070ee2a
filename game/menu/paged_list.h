#pragma once
// A list shown 20 entries a page between "Prev Page" and "Next Page" rows:
// the Playback Race page and the list chooser. The entries of the page
// shown are refilled from the list whenever they are used, so they always
// match it; an entry past the end has a null label, is not drawn and has
// a rectangle no pointer can hit.
#include "game/menu/layout.h"
#include "game/settings/records.h"

#include <array>

constexpr int menu_list_page_size = 20;

// The label of entry `index` of a list of `count` entries.
using menu_list_label = const char* (*)(int index);

struct menu_paged_list {
    menu_button prev{"Prev Page"};
    std::array<menu_button, menu_list_page_size> entries{};
    menu_button next{"Next Page"};
    int page = 0;
};

int menu_list_last_page(int count);
// Clamps the page and fills its entries.
void menu_list_fill(menu_paged_list* l, int page, int count, menu_list_label label);

// Draws "Prev Page", the entries and "Next Page" at x 0.33, y -4 of the
// page frame whose origin is given; `prev_row` is the selection row of
// "Prev Page".
void menu_list_draw(menu_paged_list* l, int prev_row, menu_vec origin, menu_vec pixels_per_unit);

// "down" / "up" for a page whose "Prev Page" is row `prev_row` and whose
// last row is `last_row`: past empty entries when the list ends on this
// page, then clamped.
void menu_list_move(const menu_paged_list& l, int code, int prev_row, int last_row, int count);

// The key on the list's rows: "Prev Page" and "Next Page" turn the page;
// returns the index of an activated entry, else -1.
int menu_list_input(menu_paged_list* l, int code, int prev_row, int count,
                    menu_list_label label);

// The rectangles of "Prev Page", the entries and "Next Page", in order.
void menu_list_hover(const menu_paged_list& l, const menu_rect** out);
