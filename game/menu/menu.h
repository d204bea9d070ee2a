#pragma once
// The menus: one full-screen page open at a time over the running scene,
// drawn once per frame after the HUD and fed the key presses of the step
// input. Main thread only.
#include "game/settings/records.h"

struct bram_window;

// The open page; the values are the ones the menu code has always used.
enum class menu_page : int {
    none = -1,
    main = 0,
    new_race = 1,
    list = 2,
    playback = 3,
    series_list = 4,
    series = 5,
    time_trial = 6,
    bike_setup = 7,
    suspension = 8,
    stability = 9,
    controls = 10,
    graphics = 11,
    multiplayer = 12,
    console = 15,
    quit = 17,
};

extern menu_page menu_mode;
// The selected row of the open page; every page change sets it to 0.
extern int menu_selection;
// While set, menu_dispatch_input ignores every key. The main loop clears
// it once per frame; the step input sets it when a press finds the page
// changed since the previous one, so the rest of a frame's presses never
// reach the page that has just opened.
extern int menu_input_lock;
// The binding that waits for a key or an axis, or null; hovering does
// nothing meanwhile.
extern menu_binding* capture_binding;

// The code the main loop hands to the page while the left button is held
// and the pointer moves.
constexpr int menu_drag_code = 16;

// The fixed interface keys, looked up once at start-up; 0 = unknown.
struct menu_key_codes {
    int up = 0, down = 0, left = 0, right = 0;
    int enter = 0, keypad_enter = 0, esc = 0, pause = 0;
    int cursor_left = 0, cursor_right = 0, page_up = 0, page_down = 0;
};
extern menu_key_codes menu_keys;
void menu_keys_resolve(bram_window* win);

// Opens a page with its first row selected.
void menu_open(menu_page page);

void menu_draw();
// Moves the selection to the row under the pointer when the pointer moved.
void menu_hover_select();
// One key press for the open page; the result means nothing to callers.
int menu_dispatch_input(int code);

// How a page starts a race: close the menu, leave a server when connected,
// then set the race up with these values.
struct menu_race_start {
    const int* lineup; // null for a time trial
    int play_demo;
    int record;
    int time_limit; // steps; 0 = none
    int laps;
    int skill;
};
void menu_start_race(const menu_race_start& start);
// Test seam: the race set-up that menu_start_race calls (null restores it).
void menu_set_race_reset(void (*reset)(const menu_race_start& start));
