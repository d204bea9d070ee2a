/*
 * Plays the server side of the race protocol over UDP for the tests. A datagram comes in through
 * pump, passes the loss controls in take and is dispatched by its first byte in handle, which
 * updates the client's record and answers through send, where the loss controls act again. Relays
 * and resends are timed by `clock`, which pump only reads: the caller sets it, or advance derives
 * it from real time. The client list is kept sorted by slot, and send_grid relies on that order.
 */
#include "race_server.h"

#include "game/net/messages.h"
#include "game/net/rider_string.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// The zeroed address leaves port 0, which asks the system for a free one; getsockname then reads
// back the choice. The socket must be non-blocking, because pump reads until recvfrom has nothing
// left.
int bind_loopback(int* port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    if (port)
        *port = ntohs(a.sin_port);
    return fd;
}

void put(race_server_bytes& d, uint32_t v)
{
    uint8_t b[4];
    net_put_u32(b, v);
    d.insert(d.end(), b, b + 4);
}

constexpr int first_slot = 3;
constexpr uint32_t resend_steps = 64;  // half a second

}  // namespace

// The second socket has a port of its own, which is not kept: datagrams sent from it reach the
// client from an address other than the server's.
race_server::race_server()
{
    fd_ = bind_loopback(&port_);
    second_ = bind_loopback(nullptr);
}

race_server::~race_server()
{
    close(fd_);
    close(second_);
}

// The generator has a fixed seed, and a percentage of 0 returns before drawing, so a control that
// is off does not shift the random sequence. At 30, the remainders 0 to 29 out of 0 to 99 count as
// a hit.
int race_server::chance(int percent)
{
    return percent > 0 && int(random_() % 100) < percent;
}

// A client's host stays in network order, as recvfrom gave it, while its port is in host order;
// that is why only the port is converted here.
void race_server::send_raw(const race_server_client& c, const race_server_bytes& bytes, int second)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = c.host;
    a.sin_port = htons(c.port);
    sendto(second ? second_ : fd_, bytes.data(), bytes.size(), 0,
           reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// Behind the loss controls, so `sent` hears of a duplicated datagram twice and of a dropped one
// not at all.
void race_server::send_now(const race_server_client& c, const race_server_bytes& bytes)
{
    if (silent)
        return;
    send_raw(c, bytes);
    if (sent)
        sent(bytes);
}

// Through the loss controls: dropped, held back to follow the next one,
// or sent twice.
void race_server::send(const race_server_client& c, const race_server_bytes& bytes)
{
    if (silent || chance(drop))
        return;
    if (!out_held_ && chance(reorder)) {
        // One datagram at most is held, copied with its addressee because the client may have left
        // by the time it goes out. With A held and B next, B goes first and then A, even if they
        // are for different clients. If B is dropped, A goes on waiting.
        out_held_ = 1;
        out_held_to_ = c;
        out_held_bytes_ = bytes;
        return;
    }
    send_now(c, bytes);
    if (chance(duplicate))
        send_now(c, bytes);
    if (out_held_) {
        out_held_ = 0;
        send_now(out_held_to_, out_held_bytes_);
    }
}

// The pointer leads into `clients`, so it holds only until a client is added or erased.
race_server_client* race_server::find(uint32_t host, uint16_t port)
{
    for (race_server_client& c : clients)
        if (c.host == host && c.port == port)
            return &c;
    return nullptr;
}

race_server_client* race_server::client_in_slot(int slot)
{
    for (race_server_client& c : clients)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

// Counts the clients in lower slots, which leaves no gaps after someone has left: slots 3, 5 and 6
// get positions 0, 1 and 2.
int race_server::grid_of(const race_server_client& c) const
{
    int p = 0;
    for (const race_server_client& o : clients)
        p += o.slot < c.slot;
    return p;
}

void race_server::pump(int wait_ms)
{
    pollfd p{fd_, POLLIN, 0};
    // The result is not needed: after a timeout the first recvfrom fails at once and ends the
    // loop.
    poll(&p, 1, wait_ms);
    for (;;) {
        uint8_t d[1500];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t got = recvfrom(fd_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0)
            break;
        if (keep_received)
            received.emplace_back(d, d + got);
        take(d, int(got), from.sin_addr.s_addr, ntohs(from.sin_port));
    }
    // Compares groups of four steps instead of testing for a multiple, so a clock that jumps past
    // one still relays, and just once: 1003 to 1009 goes from group 250 to 252.
    if (clock / 4 != relayed_at_ / 4) {
        relayed_at_ = clock;
        relay_states();
    }
    for (race_server_client& c : clients)
        if (!c.outbox.empty() && (!c.head_sent || clock - c.sent_at >= resend_steps))
            send_reliable_head(c);
}

void race_server::advance()
{
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = 1;
        start_clock_ = clock;
        start_time_ = now;
    }
    // Taken from the whole time since the first call, so rounding does not add up: 2.5 s after a
    // start at 1000 the clock is 1320. A value set by hand after the first call is overwritten.
    double t = std::chrono::duration<double>(now - start_time_).count();
    clock = start_clock_ + uint32_t(t * 128);
}

void race_server::run(const std::atomic<int>& stop)
{
    while (!stop) {
        // The short wait keeps the clock moving and `stop` noticed when no datagrams arrive; one
        // step lasts about 8 ms.
        pump(2);
        advance();
    }
}

// Through the loss controls, as for sending.
void race_server::take(const uint8_t* d, int n, uint32_t host, uint16_t port)
{
    if (chance(drop))
        return;
    if (!in_held_ && chance(reorder)) {
        in_held_ = 1;
        // Copied, because `d` points into pump's buffer, which the next datagram overwrites.
        in_held_bytes_.assign(d, d + n);
        in_held_host_ = host;
        in_held_port_ = port;
        return;
    }
    handle(d, n, host, port);
    if (chance(duplicate))
        handle(d, n, host, port);
    if (in_held_) {
        in_held_ = 0;
        race_server_bytes held = std::move(in_held_bytes_);
        handle(held.data(), int(held.size()), in_held_host_, in_held_port_);
    }
}

// The track name has no length or terminator and runs to the end of the datagram, so it must stay
// last: four numbers from offset 1, the digest at 17, the name from 37.
void race_server::send_race(const race_server_client& c)
{
    race_server_bytes r{net_msg_race};
    put(r, race_id);
    put(r, uint32_t(time_limit));
    put(r, uint32_t(laps));
    put(r, uint32_t(start_delay));
    r.insert(r.end(), digest.begin(), digest.end());
    r.insert(r.end(), track.begin(), track.end());
    send(c, r);
}

// One rider at a time, so no loss or reordering skips one: the first
// other rider above the highest slot the client has confirmed (none yet:
// `after` is -1), or the client's own bike once none is left.
void race_server::send_grid(const race_server_client& c, int after)
{
    // Slot order makes the first match the lowest slot above `after`. With riders in slots 3, 4
    // and 5, the client in 4 gets 3 for -1, 5 for 3, and its own bike for 5.
    for (const race_server_client& o : clients) {
        if (&o == &c || o.rider.empty() || !o.track_acked || o.slot <= after)
            continue;
        race_server_bytes r{net_msg_rider_info};
        put(r, race_id);
        put(r, uint32_t(o.slot));
        r.insert(r.end(), o.rider.begin(), o.rider.end());
        send(c, r);
        return;
    }
    race_server_bytes y{net_msg_your_bike};
    put(y, race_id);
    put(y, uint32_t(grid == -1 ? grid_of(c) : grid));
    y.insert(y.end(), c.rider.begin(), c.rider.end());
    send(c, y);
}

// Sent at once only if it became the head; otherwise it waits until the acknowledgements have
// emptied the queue before it.
void race_server::queue_reliable(race_server_client& c, race_server_bytes payload)
{
    c.outbox.push_back(std::move(payload));
    if (c.outbox.size() == 1)
        send_reliable_head(c);
}

// Needs a non-empty outbox. A resend carries the same number, and `sent_at` is set even if the
// loss controls drop the datagram, so the timed resend in pump makes up for the loss.
void race_server::send_reliable_head(race_server_client& c)
{
    race_server_bytes d{net_msg_reliable};
    put(d, c.send_seq);
    d.insert(d.end(), c.outbox.front().begin(), c.outbox.front().end());
    c.sent_at = clock;
    c.head_sent = 1;
    send(c, d);
}

void race_server::send_text(const std::string& text)
{
    for (race_server_client& c : clients) {
        race_server_bytes p{net_reliable_text};
        p.insert(p.end(), text.begin(), text.end());
        queue_reliable(c, std::move(p));
    }
}

void race_server::restart()
{
    race_id++;
    for (race_server_client& c : clients) {
        // Nobody gets states again until ready for the new race, and acknowledgements with the old
        // id are ignored from here on. Reliable queues, their numbers and the `states` count carry
        // over, so the greeting is not repeated.
        c.track_acked = c.ready = c.has_state = 0;
        race_server_bytes r{net_msg_restart};
        put(r, race_id);
        send(c, r);
    }
}

void race_server::relay_states()
{
    for (race_server_client& c : clients) {
        if (!c.ready)
            continue;
        race_server_bytes s{net_msg_state};
        put(s, race_id);
        put(s, clock);
        put(s, c.has_state ? c.state_step : 0);
        // Holds the place of the record count at offset 13, filled in after the loop. Records
        // start at 17 and take 47 bytes each, so two other racers make 111 bytes.
        put(s, 0);
        uint32_t count = 0;
        for (const race_server_client& o : clients) {
            if (&o == &c || !o.has_state)
                continue;
            put(s, uint32_t(o.slot));
            put(s, o.state_step);
            s.insert(s.end(), o.state.begin(), o.state.end());
            count++;
        }
        net_put_u32(&s[13], count);
        send(c, s);
        // At most 20 for each client and relay, to spread the soak over the race. The note comes
        // once, as the loop ends when the count reaches 0.
        for (int k = 0; k < 20 && soak > 0; ++k) {
            send_soak(c);
            if (soak == 0 && note)
                note("soak done");
        }
    }
}

// A random datagram: any kind, often one the client reads, with a valid
// race id or random fields, and records cut anywhere.
void race_server::send_soak(const race_server_client& c)
{
    static constexpr uint8_t kinds[] = {1, 2, 4, 6, 8, 10, 11, 13, 14, 17, 18};
    soak--;
    soak_sent++;
    race_server_bytes d(random_() % 1401);
    for (uint8_t& b : d)
        b = uint8_t(random_());
    if (d.empty() || random_() % 8 == 0) {
        // Leaving, a text and a restart end the client's race by design.
        if (!d.empty() && d[0] >= net_msg_restart && d[0] <= net_msg_text)
            d[0] = 13;
        send_now(c, d);
        return;
    }
    d[0] = kinds[random_() % std::size(kinds)];
    if (d.size() >= 5 && random_() % 2)
        net_put_u32(&d[1], race_id);
    // A restart the client would follow ends its race; keep to older ids.
    if (d[0] == net_msg_restart && d.size() >= 5)
        net_put_u32(&d[1], random_() % (race_id + 1));
    // Puts a count of 0 to 39 where relay_states has its own, whether or not that many records
    // follow.
    if (d[0] == net_msg_state && d.size() >= 17)
        net_put_u32(&d[13], random_() % 40);
    // Offset 5 is the subtype, after the kind and the four bytes of the message number.
    if (d[0] == net_msg_reliable && d.size() >= 6)
        d[5] = random_() % 2 ? net_reliable_text : net_reliable_gate;
    send_now(c, d);
}

void race_server::handle(const uint8_t* d, int n, uint32_t host, uint16_t port)
{
    if (n < 1)
        return;
    race_server_client* c = find(host, port);
    // The one message taken from an unknown address. A repeated hello finds the existing record
    // and gets the same slot and id, so a lost welcome can be asked for again.
    if (d[0] == net_msg_hello && n == 13) {
        if (!c) {
            int slot = first_slot;
            while (client_in_slot(slot))
                slot++;
            if (slot >= net_slots) {
                send_now({host, port, 0, 0}, {net_msg_server_full});
                return;
            }
            race_server_client fresh{host, port, slot, next_id_++};
            // Inserting before the first higher slot keeps the list sorted: with 3 and 5 taken,
            // the new 4 goes between them. The insertion may move the whole vector, so `c` is
            // taken from its result.
            auto at = std::find_if(clients.begin(), clients.end(),
                                   [&](const race_server_client& o) { return o.slot > slot; });
            c = &*clients.insert(at, fresh);
            if (note)
                note("joined slot " + std::to_string(slot));
        }
        c->has_password = net_get_u32(d + 1) == 1;
        race_server_bytes w{net_msg_welcome};
        put(w, uint32_t(c->slot));
        put(w, c->id);
        put(w, uint32_t(version));
        send(*c, w);
        return;
    }
    if (!c || n < 9 || net_get_u32(d + 5) != c->id)
        return;
    // The 0 for a short datagram is never acted on, as the cases that use `value` check the length
    // themselves.
    uint32_t value = n >= 13 ? net_get_u32(d + 9) : 0;
    switch (d[0]) {
    case net_msg_client_info: {
        if (n < 41)
            return;
        std::array<uint8_t, 4> want{};
        if (!password.empty())
            want = net_password_proof(password.c_str(), c->id);
        if (!password.empty() && std::memcmp(want.data(), d + 9, 4) != 0) {
            // The first byte is the message kind. The literal is split because "Bad" starts with
            // hex digits, which would otherwise be read as part of the escape.
            std::string t = "\x10" "Bad password";
            send(*c, race_server_bytes(t.begin(), t.end()));
            return;
        }
        c->rider.assign(reinterpret_cast<const char*>(d) + 41, size_t(n - 41));
        send_race(*c);
        return;
    }
    case net_msg_track_ack:
    case net_msg_bike_ack: {
        if (n < 13 || value != race_id)
            return;
        c->track_acked = 1;
        int acked = 0;
        for (const race_server_client& o : clients)
            acked += o.track_acked;
        int confirmed = -1;
        // Compared unsigned before the cast, so an out-of-range slot leaves -1 and the sequence
        // starts over.
        if (d[0] == net_msg_bike_ack && n >= 17 && net_get_u32(d + 13) < uint32_t(net_slots))
            confirmed = int(net_get_u32(d + 13));
        // With too few riders there is no answer and nothing is remembered; the client gets its
        // grid by acknowledging again later.
        if (acked >= clients_wanted)
            send_grid(*c, confirmed);
        return;
    }
    case net_msg_ready: {
        if (n < 13 || value != race_id)
            return;
        c->ready = 1;
        race_server_bytes k{net_msg_clock};
        put(k, race_id);
        put(k, clock);
        put(k, 0);
        send(*c, k);
        return;
    }
    case net_msg_state: {
        if (n != 60 || value != race_id)
            return;
        // A state counts as ready too, so a lost ready message does not keep the client from
        // getting relays.
        c->ready = 1;
        if (soak_sent > 0 && soak == 0 && c->states % 256 == 0 && note)
            note("states slot " + std::to_string(c->slot) + " " + std::to_string(c->states));
        if (c->states++ == 0) {
            if (note)
                note("racing slot " + std::to_string(c->slot));
            if (!greeting.empty()) {
                race_server_bytes p{net_reliable_text};
                p.insert(p.end(), greeting.begin(), greeting.end());
                queue_reliable(*c, std::move(p));
            }
        }
        uint32_t step = net_get_u32(d + 17);
        // The signed difference orders steps across the wrap: 1 after 0xFFFFFFFE is 3 ahead. Late
        // or repeated states do not replace a newer one.
        if (!c->has_state || int32_t(step - c->state_step) > 0) {
            c->has_state = 1;
            c->state_step = step;
            std::memcpy(c->state.data(), d + 21, c->state.size());
        }
        return;
    }
    case net_msg_restart_request:
        restart();
        return;
    case net_msg_restart:
        if (n >= 13 && value == race_id)
            send_race(*c);
        return;
    case net_msg_reliable:
        if (n >= 14)
            handle_reliable(*c, d, n);
        return;
    case net_msg_ack:
        // Only the head's number counts. After 5 is acknowledged the head is 6, so a second
        // acknowledgement of 5 does not remove a payload the client has not confirmed.
        if (n >= 13 && !c->outbox.empty() && value == c->send_seq) {
            c->outbox.pop_front();
            c->send_seq++;
            c->head_sent = 0;
            if (!c->outbox.empty())
                send_reliable_head(*c);
        }
        return;
    case net_msg_leave: {
        leaves++;
        if (note)
            note("leave slot " + std::to_string(c->slot) + " length " + std::to_string(n));
        // Copied first, since erasing shifts later clients into the place `c` points to, and the
        // answer still needs the address.
        race_server_client gone = *c;
        clients.erase(clients.begin() + (c - clients.data()));
        send(gone, {net_msg_leave});
        return;
    }
    default: return;
    }
}

// Stop-and-wait from the client: the expected number is handled, it and
// every earlier one acknowledged, a later one dropped unacknowledged.
void race_server::handle_reliable(race_server_client& c, const uint8_t* d, int n)
{
    uint32_t seq = net_get_u32(d + 9);
    // With 4 expected, 6 is dropped, 4 is acknowledged and handled, and 2 is only acknowledged
    // again, as its first acknowledgement may have been lost.
    if (int32_t(seq - c.recv_seq) > 0)
        return;
    race_server_bytes a{net_msg_ack};
    put(a, seq);
    send(c, a);
    if (seq != c.recv_seq)
        return;
    c.recv_seq++;
    std::string payload(reinterpret_cast<const char*>(d) + 14, size_t(n - 14));
    switch (d[13]) {
    case net_reliable_text: {
        net_rider r;
        net_parse_rider_info(r, c.rider);
        std::string line = r.name + ": " + payload;
        send_text(line);
        return;
    }
    case net_reliable_gate: {
        if (payload.size() < 12 || net_get_u32(d + 14) != race_id)
            return;
        race_server_bytes t{net_reliable_gate};
        put(t, race_id);
        put(t, 1);
        put(t, uint32_t(c.slot));
        put(t, net_get_u32(d + 18));
        put(t, net_get_u32(d + 22));
        // The sender is left out, unlike with chat, which goes back to its author too.
        for (race_server_client& o : clients)
            if (&o != &c)
                queue_reliable(o, t);
        return;
    }
    case net_reliable_rider_update: c.rider = payload; return;
    default: return;
    }
}
