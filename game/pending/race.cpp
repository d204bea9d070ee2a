#include "game/pending/race.h"

#include "game/shell.h"
#include "platform/input/input.h"

int race_clock;
int race_start_tick;
int race_order_count;
int race_order_checkpoints;
int final_lap = 1000;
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
void net_disconnect() {}
void net_reset_client() {}
void net_update() {}
void net_cleanup() {}

int menu_mode = -1;
int menu_input_lock;
void menu_draw() {}
void menu_hover_select() {}
int menu_dispatch_input(int) { return 0; }

void hud_draw(int) {}
void hud_draw_results(int) {}
void render_view_from_body(dBodyID, int) {}
void camera_chase_draw() {}
void camera_free_draw() {}

void bindings_resolve() {}
void bindings_close() {}
int step_input(double deadline)
{
    int s = int(deadline);
    int us = int((deadline - s) * 1000000.0);
    int code, pressed;
    while (input_get_event_until(shell_window, &code, &pressed, s, us))
        if (code == key_close && pressed)
            quit_requested = 1;
    return 1;
}
