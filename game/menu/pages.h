#pragma once
// What the pages share inside the menu module: the row rules every page
// follows, and each page's drawing, input and hover list.
#include "game/menu/layout.h"
#include "game/settings/records.h"

#include <span>

// "down" and "up" move the selection by one, clamped to rows 0..last.
void menu_move_selection(int code, int last_row);
// "enter", "keypad enter", a typed space, or a left click strictly inside
// the row.
bool menu_activates(int code, const menu_rect& row);
// The activation keys and "right" step forward, "left" back, wrapping.
void menu_choice_step(menu_choice* c, int code);

// The page's row rectangles in row order; empty for pages without rows.
using menu_hover_list = std::span<const menu_rect* const>;

void menu_page_main();
int menu_main_page_input(int code);
menu_hover_list menu_main_hover();
void menu_page_quit();
