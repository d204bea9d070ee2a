#include "game/pending/net.h"

int net_socket = -1;
int net_server_tick;
int net_grid_position = 40;
void net_disconnect() {}
void net_reset_client() {}
void net_update() {}
void net_cleanup() {}
