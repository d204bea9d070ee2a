#pragma once
// The race client: joins a race server over UDP, says who rides, receives
// the race and the other riders, then exchanges bike states, clock, gate
// reports and chat once per step on the main thread. The race it drives
// sits behind net_race_hooks, which the game installs at start-up.
#include "game/net/messages.h"
#include "game/net/rider_string.h"
#include "platform/net/udp.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

// Client states; a state's number is also the kind it sends periodically.
enum net_client_state_code {
    net_contacting = 0,
    net_welcomed = 3,
    net_race_known = 5,
    net_riders_arriving = 7,
    net_race_set_up = 9,
    net_racing = 11,
    net_restart_pending = 14,
    net_leaving = 15,
};

enum net_lineup_code { net_lineup_empty = 0, net_lineup_local = 1, net_lineup_network = 5 };

// What the client asks of the race. Every hook may be null (nothing to do,
// no bike, no track).
struct net_race_hooks {
    int (*track_known)(std::string_view name);
    // Sets the race up from the lineup on the connection's track.
    void (*set_up)(const int* lineup, int time_limit, int laps);
    // 1 when a track is loaded and its digest is this one.
    int (*track_matches)(std::span<const uint8_t, 20> digest);
    int (*race_step)();
    void (*set_race_step)(int step);
    // Packs the bike of the slot; 0 when the slot has no bike.
    int (*pack_bike)(int slot, std::span<uint8_t, net_bike_state_size> out);
    // 1 when the slot's bike is driven from outside and exists.
    int (*remote_bike)(int slot);
    void (*apply_state)(int slot, std::span<const uint8_t, net_bike_state_size> state, int steps);
    // The slot's gate count and the race step of its last gate; 0 without a bike.
    int (*gate_count)(int slot, int* count, int* step);
    void (*apply_gate)(int slot, int gate, int step);
    void (*check_finish)();
    void (*open_multiplayer_page)();
    // Clears a received rider's graphics paths that name no skin of their
    // group, so only known skins reach the texture loader.
    void (*check_rider)(net_rider& rider);
};

struct net_reliable_node {
    double next_send;
    uint32_t seq;
    net_datagram bytes;
};

struct net_held_datagram {
    double stamp;
    net_address from;
    std::array<uint8_t, net_max_receive> bytes;
    int length;
};

// One connection; reset whole when it ends.
struct net_connection {
    net_address server{};
    int state = net_contacting;
    int slot = net_no_slot;
    uint32_t id = 0, race = 0;
    int time_limit = 0, laps = 0, start_delay = 0;
    std::array<uint8_t, 20> server_digest{};
    std::string track;
    int highest_rider = net_no_slot;
    uint32_t server_clock = 0;
    int gates_reported = 0;
    uint32_t send_seq = 0, recv_seq = 0;
    double last_send = 0;
    int send_now = 1;            // the next step sends the periodic message
    double leaving_since = -1;   // game clock when leaving began
    double last_heard = -1;      // wall clock of the last datagram from the server
    std::array<net_rider, net_slots> riders{};
    std::array<int, net_slots> lineup{};
    std::array<uint32_t, net_slots> last_state_tick{};
    std::array<int, net_slots> ping{};
    std::deque<net_reliable_node> reliable;
    std::deque<net_held_datagram> held;
};

constexpr double net_leave_timeout = 5;      // game seconds of leaving without an answer
constexpr double net_silence_timeout = 30;   // wall seconds without a datagram
constexpr int net_receive_per_step = 256;

extern net_connection net_client;
extern std::string net_server_name;   // empty: not connecting
extern std::string net_password;      // empty: none; never printed
extern int net_socket;                // -1: offline
extern int net_server_tick;
extern int net_grid_position;         // 40: watching
extern int net_ping_steps;            // own round trip to the server, steps
extern int net_rider_info_changed;
extern net_rider net_local_rider;     // filled by the game before a send
extern net_race_hooks net_hooks;

// Once per step, before the race step. game_now is the game clock,
// wall_now the platform clock, both in seconds.
void net_client_step(double game_now, double wall_now, float fake_lag, int fake_loss);

// Handles one datagram from the server.
void net_handle_datagram(std::span<const uint8_t> d, double game_now, double wall_now);

void net_queue_reliable(uint8_t subtype, const uint8_t* bytes, int length);
void net_leave();

// One leave, "Disconnecting", the socket closed.
void net_disconnect();
// The connection's end: every value back to its start.
void net_reset_client();
void net_update();
