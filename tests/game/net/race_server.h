#pragma once
// A small race server for the client's tests: bound to 127.0.0.1 on a port
// the system picks, it plays the server's side of the handshake (welcome,
// password check, race, rider infos, your-bike, clock), relays states and
// chat, acknowledges reliable messages and answers a leave. Driven from
// the test's thread by pump().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct race_server_client {
    uint32_t host;
    uint16_t port;
    int slot;
    uint32_t id;
    int has_password;
    int track_acked = 0;
    std::string rider;
};

class race_server {
public:
    race_server();
    ~race_server();
    int port() const { return port_; }
    // Handles what has arrived, waiting up to wait_ms for the first datagram.
    void pump(int wait_ms);
    // Sends raw bytes to a client, from the main socket or a second one.
    void send_raw(const race_server_client& c, const std::vector<uint8_t>& bytes, int second = 0);

    int version = 4;
    std::string password;   // empty: none
    std::string track = "pinegully";
    std::array<uint8_t, 20> digest{};
    uint32_t race_id = 7;
    int time_limit = 7680, laps = 3, start_delay = 640;
    uint32_t clock = 1000;  // steps
    int silent = 0;         // receive but answer nothing

    std::vector<race_server_client> clients;
    std::vector<std::vector<uint8_t>> received;  // every datagram, in order
    int leaves = 0;

private:
    void handle(const uint8_t* d, int n, uint32_t host, uint16_t port);
    void send(const race_server_client& c, const std::vector<uint8_t>& bytes);
    race_server_client* find(uint32_t host, uint16_t port);
    int fd_ = -1, second_ = -1, port_ = 0;
    uint32_t next_id_ = 0x12345678;
};
