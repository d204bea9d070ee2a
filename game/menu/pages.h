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

// The list chooser over a choice record's options, returning to the page
// open now.
void menu_chooser_open(menu_choice* source, const char* title);
const menu_choice* menu_chooser_source();
const char* menu_chooser_title();
int menu_chooser_page();
void menu_page_list();
int menu_list_page_input(int code);
menu_hover_list menu_list_page_hover();

// A "Track" row: the activation keys or a click anywhere open the chooser,
// "right" and "left" step the track.
void menu_track_row_input(int code);

void menu_page_new_race();
int menu_new_race_page_input(int code);
menu_hover_list menu_new_race_hover();

void menu_page_time_trial();
int menu_time_trial_page_input(int code);
menu_hover_list menu_time_trial_hover();

void menu_page_playback();
int menu_playback_page_input(int code);
menu_hover_list menu_playback_hover();
// The demo page shown (kept while the page is closed).
int menu_playback_page();

void menu_page_series_list();
int menu_series_list_input(int code);
menu_hover_list menu_series_list_hover();
// The series list page shown (kept while the page is closed).
int menu_series_list_page();

// The series the standings page shows, an index into series_list.
void menu_series_select(int index);
void menu_page_series();
int menu_series_page_input(int code);
menu_hover_list menu_series_hover();
// Sets up the grid of the selected series' next event and starts it; 0
// when every event is done.
int series_start_race();

void menu_page_multiplayer();
int menu_multiplayer_page_input(int code);
menu_hover_list menu_multiplayer_hover();
// -1 while the "Server" field shows what was typed, else the history
// entry it shows.
int menu_multiplayer_history_position();
// A ping of so many race steps in whole milliseconds, as the table shows it.
int menu_ping_ms(int steps);

// The console page; its keys go to the chat line.
void menu_page_console();
