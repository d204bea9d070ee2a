#pragma once
// The network client: not built yet.

extern int net_socket;
extern int net_server_tick;
extern int net_grid_position;
extern int net_ping_steps;  // round trip to the server, steps
void net_disconnect();
void net_reset_client();
void net_update();
void net_cleanup();
