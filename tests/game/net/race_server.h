#pragma once
// A small race server for the client's tests: bound to 127.0.0.1 on a port
// the system picks, it plays the server's side of the race: welcome,
// password check, race, then (once `clients_wanted` riders have
// acknowledged the track) rider infos in slot order and your-bike; the
// clock, and every 4 steps the other racers' states; stop-and-wait
// reliable messages both ways, chat relayed as "<name>: <text>", gate
// reports relayed as gate tables; restarts and leaves. Test controls drop,
// duplicate and reorder datagrams both ways, fall silent, and mix random
// datagrams into the traffic (soak). Driven by pump(), from the test's
// thread or from run() on a thread of its own.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

using race_server_bytes = std::vector<uint8_t>;

struct race_server_client {
    race_server_client(uint32_t h = 0, uint16_t p = 0, int s = 0, uint32_t i = 0)
        : host(h), port(p), slot(s), id(i)
    {
    }
    uint32_t host;
    uint16_t port;
    int slot;
    uint32_t id;
    int has_password = 0;
    int track_acked = 0;
    int ready = 0;          // has sent ready or a state
    std::string rider;      // its rider string, "" before the client info
    // Its latest state: race step and packed bike state.
    int has_state = 0;
    uint32_t state_step = 0;
    std::array<uint8_t, 39> state{};
    int states = 0;         // 60-byte states received
    int leave9 = 0;         // 9-byte leaves received
    uint32_t recv_seq = 0;  // next reliable number expected from it
    uint32_t send_seq = 0;  // number of the head of `outbox`
    std::deque<race_server_bytes> outbox;  // reliable payloads (subtype first)
    uint32_t sent_at = 0;   // clock of the head's last send
    int head_sent = 0;
};

class race_server {
public:
    race_server();
    ~race_server();
    int port() const { return port_; }
    // Handles what has arrived, waiting up to wait_ms for the first
    // datagram, then relays states when the clock passed a multiple of 4
    // and resends unacknowledged reliable heads every 64 steps.
    void pump(int wait_ms);
    // Until stop is set: the clock runs at 128 steps per real second from
    // its start value.
    void run(const std::atomic<int>& stop);
    // Sets the clock from the real time since the first call.
    void advance();
    // Sends raw bytes to a client, from the main socket or a second one.
    void send_raw(const race_server_client& c, const race_server_bytes& bytes, int second = 0);
    // Queues a reliable text to every client (subtype 19).
    void send_text(const std::string& text);
    // A new race for everyone: kind 14 with race_id + 1.
    void restart();
    race_server_client* client_in_slot(int slot);

    int version = 4;
    std::string password;   // empty: none
    std::string track = "pinegully";
    std::array<uint8_t, 20> digest{};
    uint32_t race_id = 7;
    int time_limit = 7680, laps = 3, start_delay = 640;
    uint32_t clock = 1000;  // steps
    int clients_wanted = 1; // riders to acknowledge the track before the grid
    int grid = -1;          // the grid position sent; -1: by slot order
    int silent = 0;         // receive but answer nothing
    // Percentages applied to datagrams both ways.
    int drop = 0, duplicate = 0, reorder = 0;
    int soak = 0;           // random datagrams still to mix in once someone races
    std::string greeting;   // a reliable text to each client at its first state
    int keep_received = 1;  // keep every datagram in `received`
    std::function<void(const std::string&)> note;  // joins, first states, leaves
    std::function<void(const race_server_bytes&)> sent;  // every datagram sent

    std::vector<race_server_client> clients;
    std::vector<race_server_bytes> received;  // every datagram, in order
    int leaves = 0;
    int soak_sent = 0;

private:
    void take(const uint8_t* d, int n, uint32_t host, uint16_t port);
    void handle(const uint8_t* d, int n, uint32_t host, uint16_t port);
    void handle_reliable(race_server_client& c, const uint8_t* d, int n);
    void send(const race_server_client& c, const race_server_bytes& bytes);
    void send_now(const race_server_client& c, const race_server_bytes& bytes);
    void send_race(const race_server_client& c);
    void send_grid(const race_server_client& c, int after);
    void queue_reliable(race_server_client& c, race_server_bytes payload);
    void send_reliable_head(race_server_client& c);
    void relay_states();
    void send_soak(const race_server_client& c);
    int chance(int percent);
    race_server_client* find(uint32_t host, uint16_t port);
    int grid_of(const race_server_client& c) const;
    int fd_ = -1, second_ = -1, port_ = 0;
    uint32_t next_id_ = 0x12345678;
    uint32_t relayed_at_ = 0;
    int started_ = 0;
    uint32_t start_clock_ = 0;
    std::chrono::steady_clock::time_point start_time_;
    std::mt19937 random_{1234};
    // A datagram held back to go after the next one, each way.
    int out_held_ = 0;
    race_server_client out_held_to_{};
    race_server_bytes out_held_bytes_;
    int in_held_ = 0;
    race_server_bytes in_held_bytes_;
    uint32_t in_held_host_ = 0;
    uint16_t in_held_port_ = 0;
};
