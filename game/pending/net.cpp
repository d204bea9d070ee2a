/*
 * Holds the connection values; disconnecting prints a line and sets the socket to -1, its starting
 * value.
 */
#include "game/pending/net.h"

#include "foundation/core/console.h"

int net_socket = -1;
int net_server_tick;
int net_grid_position = 40;
int net_ping_steps;
void net_disconnect()
{
    console_print("Disconnecting\n");
    net_socket = -1;
}
void net_reset_client() {}
void net_update() {}
void net_cleanup() {}
