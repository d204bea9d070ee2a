#include "game/pending/race.h"

#include "foundation/files/console.h"
#include "game/menu/menu.h"
#include "game/shell.h"
#include "platform/input/input.h"

int race_clock;
int race_start_tick;
int race_order_count;
int race_order_checkpoints;
int first_lap_length = 1, normal_lap_length = 1, final_lap = 1000;
int slot_kind[max_riders];
int lineup[max_riders];
int viewed_slot;
int paused;

void race_reset(const int*, int, int, int, int, int) {}
void race_tick() {}
int demo_play_open() { return 0; }
void demo_play_close() {}
void demo_record_close() {}
void series_load_all() {}
void series_record_result() {}

int net_socket = -1;
int net_server_tick;
int net_grid_position = 40;
void net_disconnect()
{
    console_print("Disconnecting\n");
    net_socket = -1;
}
void net_reset_client() {}
void net_update() {}
void net_cleanup() {}

void hud_draw(int) {}
void hud_draw_results(int) {}
void render_view_from_body(dBodyID, int) {}
void camera_chase_draw() {}
void camera_free_draw() {}

void bindings_resolve() {}
void bindings_close() {}
// An event that finds the page changed since the previous event locks the
// menu for the rest of the frame.
static void step_menu_event(int code, int pressed)
{
    static menu_page last_page;
    static bool seen_one;
    if (seen_one && menu_mode != last_page)
        menu_input_lock = 1;
    last_page = menu_mode;
    seen_one = true;
    if (!pressed)
        return;
    if (code == menu_keys.esc) {
        menu_open(menu_mode == menu_page::none ? menu_page::main : menu_page::none);
        if (menu_mode == menu_page::none)
            return;
    }
    if (menu_mode != menu_page::none)
        menu_dispatch_input(code);
}

int step_input(double deadline)
{
    int s = int(deadline);
    int us = int((deadline - s) * 1000000.0);
    int code, pressed;
    while (input_get_event_until(shell_window, &code, &pressed, s, us)) {
        if (code == key_close && pressed)
            quit_requested = 1;
        if (code == menu_keys.cursor_left)
            pointer_left_held = pressed;
        step_menu_event(code, pressed);
    }
    return 1;
}
