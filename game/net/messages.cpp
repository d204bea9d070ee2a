// Layouts of the race server's messages. Readers never look past the
// received length: every fixed field is checked by the kind's length, and
// records are taken only while they lie wholly inside the datagram.
#include "game/net/messages.h"

#include "foundation/files/rmd160.h"

#include <cstring>

// Turns messages into bytes and back, with integers little-endian at fixed offsets. The packers
// start from pack_header, which writes kind, slot and id, then add their own fields from byte 9.
// The readers of whole messages first call fits, which checks kind and minimum length against
// net_server_fixed_length, and return 0 when the message is not usable. Texts and payloads come
// back as views into the received bytes, so they last only as long as that buffer.
static_assert(net_reliable_max <= net_client_info_header + net_client_info_room);
// The 8 bytes are the packed slot and ping, then the step, as net_read_state_record reads them.
static_assert(net_state_record_size == 8 + net_bike_state_size);

// Built byte by byte, so it works at any alignment and on any host byte order: 1, 2, 0, 0 gives
// 513.
uint32_t net_get_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void net_put_u32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The same four bytes as a signed number: 0xffffffff becomes -1.
static int get_i32(const uint8_t* p)
{
    return static_cast<int>(net_get_u32(p));
}

// Fills bytes 0 to 8. The length covers the whole datagram, so the caller must write everything
// from byte 9 up to it.
static net_datagram pack_header(net_kind kind, int slot, uint32_t id, int length)
{
    net_datagram d;
    d.bytes[0] = kind;
    net_put_u32(&d.bytes[1], static_cast<uint32_t>(slot));
    net_put_u32(&d.bytes[5], id);
    d.length = length;
    return d;
}

// No slot is assigned yet, so the slot field carries the password flag and the id is 0.
net_datagram net_pack_hello(int has_password)
{
    net_datagram d = pack_header(net_msg_hello, has_password ? 1 : 0, 0, 13);
    net_put_u32(&d.bytes[9], 3);
    return d;
}

net_datagram net_pack_client_info(int slot, uint32_t id, std::array<uint8_t, 4> proof,
                                  std::string_view rider)
{
    // A rider string longer than the room is cut off, not refused.
    size_t n = std::min(rider.size(), size_t(net_client_info_room));
    net_datagram d = pack_header(net_msg_client_info, slot, id, net_client_info_header + int(n));
    std::memcpy(&d.bytes[9], proof.data(), 4);
    std::memcpy(&d.bytes[net_client_info_header], rider.data(), n);
    return d;
}

net_datagram net_pack_short(net_kind kind, int slot, uint32_t id, uint32_t value)
{
    net_datagram d = pack_header(kind, slot, id, 13);
    net_put_u32(&d.bytes[9], value);
    return d;
}

net_datagram net_pack_leave(int slot, uint32_t id)
{
    return pack_header(net_msg_leave, slot, id, 9);
}

net_datagram net_pack_bike_ack(int slot, uint32_t id, uint32_t race, uint32_t highest)
{
    net_datagram d = pack_header(net_msg_bike_ack, slot, id, 17);
    net_put_u32(&d.bytes[9], race);
    net_put_u32(&d.bytes[13], highest);
    return d;
}

// 21 is the 9-byte header plus three 4-byte numbers; the bike state follows.
net_datagram net_pack_state(int slot, uint32_t id, uint32_t race, uint32_t server_clock,
                            uint32_t step, std::span<const uint8_t, net_bike_state_size> state)
{
    net_datagram d = pack_header(net_msg_state, slot, id, 21 + net_bike_state_size);
    net_put_u32(&d.bytes[9], race);
    net_put_u32(&d.bytes[13], server_clock);
    net_put_u32(&d.bytes[17], step);
    std::memcpy(&d.bytes[21], state.data(), net_bike_state_size);
    return d;
}

int net_pack_reliable(net_datagram* out, int slot, uint32_t id, uint32_t seq, uint8_t subtype,
                      std::span<const uint8_t> payload)
{
    // Refused before out is touched, so a caller that gets 0 has nothing to send.
    if (payload.size() > size_t(net_reliable_max - net_reliable_header))
        return 0;
    *out = pack_header(net_msg_reliable, slot, id, net_reliable_header + int(payload.size()));
    net_put_u32(&out->bytes[9], seq);
    out->bytes[13] = subtype;
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!payload.empty())
        std::memcpy(&out->bytes[net_reliable_header], payload.data(), payload.size());
    return 1;
}

// Hashes the password without its ending zero, followed by the id as four little-endian bytes, and
// keeps the first four digest bytes in reverse order. The id makes the proof differ between
// connections that use the same password.
std::array<uint8_t, 4> net_password_proof(const char* password, uint32_t id)
{
    rmd160_state s;
    rmd160_init(&s);
    rmd160_update(&s, reinterpret_cast<const uint8_t*>(password), int(std::strlen(password)));
    uint8_t le[4];
    net_put_u32(le, id);
    rmd160_update(&s, le, 4);
    rmd160_final(&s);
    return {s.digest[3], s.digest[2], s.digest[1], s.digest[0]};
}

// The smallest valid length of each kind the server sends, kind byte included: a race is 1 + 4 x 4
// + 20 = 37. Text, records or payload may follow. Unknown kinds give -1, so callers must test for
// that.
int net_server_fixed_length(int kind)
{
    switch (static_cast<int8_t>(kind)) {
    case net_msg_server_full:
    case net_msg_leave:
    case net_msg_text: return 1;
    case net_msg_welcome: return 13;
    case net_msg_race: return 37;
    case net_msg_rider_info:
    case net_msg_your_bike: return 9;
    case net_msg_clock: return 13;
    case net_msg_state: return 17;
    case 13:
    case net_msg_restart:
    case net_msg_ack: return 5;
    case net_msg_reliable: return 6;
    default: return -1;
    }
}

// The empty test comes first because d[0] may not be read otherwise.
static int fits(std::span<const uint8_t> d, net_kind kind)
{
    return !d.empty() && d[0] == kind && int(d.size()) >= net_server_fixed_length(kind);
}

// The caller must have checked that d reaches `at`, or the subtraction would wrap. The text has no
// ending zero and may be empty.
static std::string_view text_from(std::span<const uint8_t> d, size_t at)
{
    return {reinterpret_cast<const char*>(d.data()) + at, d.size() - at};
}

int net_read_welcome(std::span<const uint8_t> d, net_welcome* out)
{
    if (!fits(d, net_msg_welcome))
        return 0;
    *out = {get_i32(&d[1]), net_get_u32(&d[5]), get_i32(&d[9])};
    // out is filled even when the slot is refused, so it may be used only after a 1.
    return out->slot >= 0 && out->slot < net_slots;
}

int net_read_race(std::span<const uint8_t> d, net_race_message* out)
{
    if (!fits(d, net_msg_race))
        return 0;
    out->race = net_get_u32(&d[1]);
    out->time_limit = get_i32(&d[5]);
    out->laps = get_i32(&d[9]);
    out->start_delay = get_i32(&d[13]);
    std::memcpy(out->digest.data(), &d[17], 20);
    out->track = text_from(d, 37);
    return 1;
}

int net_read_rider_info(std::span<const uint8_t> d, net_rider_message* out)
{
    if (!fits(d, net_msg_rider_info))
        return 0;
    *out = {net_get_u32(&d[1]), net_get_u32(&d[5]), text_from(d, 9)};
    // Compared unsigned, so a slot sent as -1 is a huge number and fails; after a 1 it converts to
    // int unchanged.
    return out->slot < uint32_t(net_slots);
}

// The grid position is passed on unchecked; handle_your_bike turns values out of range into
// watching.
int net_read_your_bike(std::span<const uint8_t> d, net_your_bike* out)
{
    if (!fits(d, net_msg_your_bike))
        return 0;
    *out = {net_get_u32(&d[1]), get_i32(&d[5]), text_from(d, 9)};
    return 1;
}

int net_read_clock(std::span<const uint8_t> d, net_clock_message* out)
{
    if (!fits(d, net_msg_clock))
        return 0;
    *out = {net_get_u32(&d[1]), net_get_u32(&d[5]), net_get_u32(&d[9])};
    return 1;
}

// The count is not compared with the datagram's length here; net_read_state_record checks each
// record instead.
int net_read_state_header(std::span<const uint8_t> d, net_state_header* out)
{
    if (!fits(d, net_msg_state))
        return 0;
    *out = {net_get_u32(&d[1]), net_get_u32(&d[5]), net_get_u32(&d[9]), net_get_u32(&d[13])};
    return 1;
}

int net_read_state_record(std::span<const uint8_t> d, uint32_t i, net_state_record* out)
{
    // Computed in 64 bits so that no record number, however large, can wrap round to an offset
    // inside the datagram.
    uint64_t at = 17 + uint64_t(i) * net_state_record_size;
    if (d.size() < 17 || at + net_state_record_size > d.size())
        return 0;
    // The low six bits are the slot, the rest the ping: 645 = 10 x 64 + 5 is slot 5 with ping 10.
    uint32_t head = net_get_u32(&d[at]);
    *out = {int(head & 63), head >> 6, net_get_u32(&d[at + 4]),
            std::span<const uint8_t, net_bike_state_size>(&d[at + 8], net_bike_state_size)};
    return 1;
}

int net_read_restart(std::span<const uint8_t> d, uint32_t* race)
{
    if (!fits(d, net_msg_restart))
        return 0;
    *race = net_get_u32(&d[1]);
    return 1;
}

// Byte 5 is the subtype and the payload runs from byte 6 to the end, possibly empty.
int net_read_reliable(std::span<const uint8_t> d, net_reliable_message* out)
{
    if (!fits(d, net_msg_reliable))
        return 0;
    *out = {net_get_u32(&d[1]), d[5], d.subspan(6)};
    return 1;
}

int net_read_ack(std::span<const uint8_t> d, uint32_t* seq)
{
    if (!fits(d, net_msg_ack))
        return 0;
    *seq = net_get_u32(&d[1]);
    return 1;
}

// Takes the payload of a reliable message, not a whole datagram, so there is no kind byte and fits
// does not apply.
int net_read_gate_table(std::span<const uint8_t> payload, uint32_t* race, int* count)
{
    if (payload.size() < 8)
        return 0;
    *race = net_get_u32(&payload[0]);
    *count = get_i32(&payload[4]);
    return 1;
}

int net_read_gate_record(std::span<const uint8_t> payload, int i, net_gate_record* out)
{
    // A record counts only when its last byte is inside the payload, so a cut-off one is refused
    // whole.
    if (i < 0 || 8 + uint64_t(i + 1) * net_gate_record_size > payload.size())
        return 0;
    const uint8_t* p = &payload[8 + size_t(i) * net_gate_record_size];
    *out = {get_i32(p), get_i32(p + 4), get_i32(p + 8)};
    return 1;
}

// Makes received text fit for the console: each byte outside 32 to 126, line breaks included,
// becomes a question mark. The length is kept, so a two-byte UTF-8 letter shows as two marks.
std::string net_printable(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return s;
}
