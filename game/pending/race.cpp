#include "game/pending/race.h"


int race_clock;
int race_start_tick;
int race_order_count;
int race_order_checkpoints;
int first_lap_length = 1, normal_lap_length = 1, final_lap = 1000;
int slot_kind[max_riders];
int lineup[max_riders];
int viewed_slot;
race_order_entry race_order[max_riders];
int time_trial;
void race_time_trial_restart() {}
void demo_seek(int) {}

void race_reset(const int*, int, int, int, int, int) {}
void race_tick() { race_clock++; }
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
int menu_selection;
void menu_draw() {}
void menu_hover_select() {}
int menu_dispatch_input(int) { return 0; }

void hud_draw(int) {}
void hud_draw_results(int) {}
void render_view_from_body(dBodyID, int) {}
void camera_chase_draw() {}
void camera_free_draw() {}
