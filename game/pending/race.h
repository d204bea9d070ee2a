#pragma once
// Race set-up, race step, demos, series, network client, menus, HUD,
// cameras: not built yet.
#include "bike/pending/bike.h"

extern int race_clock;
extern int race_start_tick;
extern int race_order_count;
extern int race_order_checkpoints;  // checkpoints of the leader (race order entry 0)
extern int first_lap_length, normal_lap_length, final_lap;
extern int slot_kind[max_riders];
extern int lineup[max_riders];
extern int viewed_slot;
struct race_order_entry {
    int slot, checkpoints, tick;
};
extern race_order_entry race_order[max_riders];
extern int time_trial;
void race_time_trial_restart();
void demo_seek(int direction);

void race_reset(const int* lineup, int play_demo, int record, int time_limit, int laps, int skill);
void race_tick();
int demo_play_open();
void demo_play_close();
void demo_record_close();
void series_load_all();
void series_record_result();

extern int net_socket;
extern int net_server_tick;
extern int net_grid_position;
void net_disconnect();
void net_reset_client();
void net_update();
void net_cleanup();

extern int menu_mode;
extern int menu_input_lock;
extern int menu_selection;
void menu_draw();
void menu_hover_select();
int menu_dispatch_input(int code);

void hud_draw(int slot);
void hud_draw_results(int slot);
void render_view_from_body(dBodyID body, int slot);
void camera_chase_draw();
void camera_free_draw();
