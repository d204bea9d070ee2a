#pragma once
// The race server's datagrams: one message per datagram, byte 0 its kind,
// every integer 32 bits little-endian. Client messages are built whole
// here; server messages are read here, each reader refusing a datagram
// shorter than its kind's fixed fields and every record that does not lie
// wholly inside the datagram.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int net_default_port = 19800;
constexpr int net_protocol_version = 4;
constexpr int net_max_receive = 1023;    // bytes of a datagram the client reads
constexpr int net_slots = 40;            // rider slots 0..39; 40 = none
constexpr int net_no_slot = 40;
constexpr int net_reliable_max = 484;    // a reliable message, header and payload
constexpr int net_reliable_header = 14;
constexpr int net_client_info_header = 41;
constexpr int net_client_info_room = 982;  // rider string room in the client info
constexpr int net_rider_update_room = 465;
constexpr int net_chat_max = 466;
constexpr int net_state_record_size = 47;
constexpr int net_gate_record_size = 12;
constexpr int net_bike_state_size = 39;

enum net_kind : uint8_t {
    net_msg_hello = 0,
    net_msg_server_full = 1,
    net_msg_welcome = 2,
    net_msg_client_info = 3,
    net_msg_race = 4,
    net_msg_track_ack = 5,
    net_msg_rider_info = 6,
    net_msg_bike_ack = 7,
    net_msg_your_bike = 8,
    net_msg_ready = 9,
    net_msg_clock = 10,
    net_msg_state = 11,
    net_msg_restart_request = 13,
    net_msg_restart = 14,
    net_msg_leave = 15,
    net_msg_text = 16,
    net_msg_reliable = 17,
    net_msg_ack = 18,
};

enum net_reliable_subtype : uint8_t {
    net_reliable_rider_update = 3,
    net_reliable_text = 19,  // server text; the client's chat has the same number
    net_reliable_gate = 21,
};

// A datagram the client sends: at most a reliable message or a client info.
struct net_datagram {
    std::array<uint8_t, net_client_info_header + net_client_info_room> bytes{};
    int length = 0;
};

uint32_t net_get_u32(const uint8_t* p);
void net_put_u32(uint8_t* p, uint32_t v);

// Client messages. Every one after the welcome carries slot and id.
net_datagram net_pack_hello(int has_password);
net_datagram net_pack_client_info(int slot, uint32_t id, std::array<uint8_t, 4> proof,
                                  std::string_view rider);
// Kinds 5, 9, 13, 14, 18 (13 bytes: slot, id, value) and 15 (9 bytes).
net_datagram net_pack_short(net_kind kind, int slot, uint32_t id, uint32_t value);
net_datagram net_pack_leave(int slot, uint32_t id);
net_datagram net_pack_bike_ack(int slot, uint32_t id, uint32_t race, uint32_t highest);
net_datagram net_pack_state(int slot, uint32_t id, uint32_t race, uint32_t server_clock,
                            uint32_t step, std::span<const uint8_t, net_bike_state_size> state);
// 0 when the payload does not fit a reliable message.
int net_pack_reliable(net_datagram* out, int slot, uint32_t id, uint32_t seq, uint8_t subtype,
                      std::span<const uint8_t> payload);

// The proof of a password for one connection: its RIPEMD-160 digest over
// the password then the id (4 bytes little-endian), first four bytes
// reversed.
std::array<uint8_t, 4> net_password_proof(const char* password, uint32_t id);

// Server messages, read from a received datagram. Each reader returns 0
// when the datagram is too short for the kind's fixed fields.
struct net_welcome { int slot; uint32_t id; int version; };
struct net_race_message {
    uint32_t race;
    int time_limit, laps, start_delay;
    std::array<uint8_t, 20> digest;
    std::string_view track;
};
struct net_rider_message { uint32_t race; uint32_t slot; std::string_view rider; };
struct net_your_bike { uint32_t race; int grid; std::string_view rider; };
struct net_clock_message { uint32_t race, server_clock, echo; };
struct net_state_header { uint32_t race, server_clock, echo, count; };
struct net_state_record {
    int slot;         // low 6 bits
    uint32_t ping;    // upper 26 bits, steps
    uint32_t step;
    std::span<const uint8_t, net_bike_state_size> state;
};
struct net_reliable_message { uint32_t seq; uint8_t subtype; std::span<const uint8_t> payload; };
struct net_gate_record { int slot, gate, step; };

// The fixed part of a server message of this kind; -1 for a kind the
// client ignores (byte 0 read as a signed byte).
int net_server_fixed_length(int kind);

// A welcome with a slot outside 0..39 is refused too.
int net_read_welcome(std::span<const uint8_t> d, net_welcome* out);
int net_read_race(std::span<const uint8_t> d, net_race_message* out);
// A rider slot outside 0..39 is refused too.
int net_read_rider_info(std::span<const uint8_t> d, net_rider_message* out);
int net_read_your_bike(std::span<const uint8_t> d, net_your_bike* out);
int net_read_clock(std::span<const uint8_t> d, net_clock_message* out);
int net_read_state_header(std::span<const uint8_t> d, net_state_header* out);
// Record i, 0 when it does not lie wholly inside the datagram.
int net_read_state_record(std::span<const uint8_t> d, uint32_t i, net_state_record* out);
int net_read_restart(std::span<const uint8_t> d, uint32_t* race);
int net_read_reliable(std::span<const uint8_t> d, net_reliable_message* out);
int net_read_ack(std::span<const uint8_t> d, uint32_t* seq);
// Gate table payload (after the subtype): race id and count; records.
int net_read_gate_table(std::span<const uint8_t> payload, uint32_t* race, int* count);
int net_read_gate_record(std::span<const uint8_t> payload, int i, net_gate_record* out);

// Outside text made fit for the console and log: control bytes and bytes
// above 126 become '?'.
std::string net_printable(std::string_view text);
