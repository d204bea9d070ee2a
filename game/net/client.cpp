// The race client. Each step: open the socket when a server is named,
// drain at most net_receive_per_step datagrams, resend the head of the
// reliable queue every half second, and send the periodic message of the
// state (once a second, or the bike state every 4th step while racing).
// A silent server ends the connection: 30 s of silence leaves, 5 s of
// leaving without an answer ends it.
#include "game/net/client.h"

#include "foundation/core/console.h"
#include "foundation/core/utilities.h"
#include "game/demo/state_history.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Runs one UDP connection to a race server as a state machine around net_client.state. Datagrams
// go from net_receive to net_handle_datagram and on to a handler; the joining handlers take a
// message only in the state that expects it, move the state on and set send_now, so send_periodic
// answers later in the same step. Lost answers are covered by repetition: send_periodic repeats
// the current state's message, while gate and rider updates wait in net_client.reliable until
// acknowledged. The race is reached only through net_hooks. Handlers can reset the connection, so
// callers test net_socket again after them.
net_connection net_client;
std::string net_server_name;
std::string net_password;
int net_socket = -1;
int net_server_tick;
int net_grid_position = net_no_slot;
int net_ping_steps;
int net_rider_info_changed;
net_rider net_local_rider;
// Static storage starts zeroed, so each hook is null until the game installs it; that is why calls
// test the pointer first.
net_race_hooks net_hooks;

// Drops the datagram silently when offline. A failed send is only printed and never ends the
// connection: resending covers a loss, and check_silence notices a server that is gone.
static void net_send_datagram(const net_datagram& d)
{
    if (net_socket == -1)
        return;
    if (net_send(net_socket, reinterpret_cast<const char*>(d.bytes.data()), d.length,
                 &net_client.server) < 0 &&
        net_error_text)
        console_printf("sendto error (%.100s)\n", net_error_text);
}

// Clearing the name is what keeps net_client_step from reconnecting on the next step. The
// password, the local rider and the hooks are kept for the next connection.
void net_reset_client()
{
    if (net_socket != -1)
        net_close(net_socket);
    net_socket = -1;
    // Back to the defaults of net_connection: contacting, no slot, send_now set, both queues empty
    // and both sequence numbers 0.
    net_client = {};
    net_server_name.clear();
    net_server_tick = 0;
    net_grid_position = net_no_slot;
    net_ping_steps = 0;
    net_rider_info_changed = 0;
}

// Only asks for the end: send_periodic sends the leave message and check_silence times the wait.
// The socket stays open so the server's answer can still arrive.
void net_leave()
{
    // -1 tells check_silence to start the timer at its next call, as no clock is at hand here. A
    // second call while already leaving must not restart the five seconds, hence the test.
    if (net_client.state != net_leaving)
        net_client.leaving_since = -1;
    net_client.state = net_leaving;
    net_client.send_now = 1;
}

// The immediate way out, without waiting for an answer. net_server_name and net_client keep their
// values, so a later net_client_step with the name still set opens a new connection;
// net_reset_client clears both.
void net_disconnect()
{
    if (net_socket == -1)
        return;
    console_print("Disconnecting\n");
    net_send_datagram(net_pack_leave(net_client.slot, net_client.id));
    net_close(net_socket);
    net_socket = -1;
}

// Appends a message that net_client_step resends until handle_ack removes it. A payload too long
// for net_pack_reliable is dropped without notice, and a negative length counts as empty.
void net_queue_reliable(uint8_t subtype, const uint8_t* bytes, int length)
{
    // A next_send of 0 makes the message due as soon as it reaches the head of the queue.
    net_reliable_node node{0, net_client.send_seq, {}};
    if (!net_pack_reliable(&node.bytes, net_client.slot, net_client.id, net_client.send_seq,
                           subtype, {bytes, size_t(std::max(length, 0))}))
        return;
    // The number is used up only after packing succeeded, so a refused message leaves no gap in
    // the sequence.
    net_client.send_seq++;
    net_client.reliable.push_back(node);
}

// Without the hook the race stands at step 0.
static int race_step()
{
    return net_hooks.race_step ? net_hooks.race_step() : 0;
}

static void print_race_length()
{
    const net_connection& c = net_client;
    if (c.time_limit <= 0) {
        console_printf("%d laps\n", c.laps);
        return;
    }
    // The limit counts 1/128 seconds: 76800 / 128 = 600 s, printed as 10 minutes. Rounding is to
    // the nearest minute.
    int minutes = int(std::lround(c.time_limit * (1.0 / 128) / 60));
    if (c.laps <= 0)
        console_printf("%d minutes\n", minutes);
    else
        console_printf("%d minutes + %d laps\n", minutes, c.laps);
}

// The echo is compared with our race step: at step 1000 an echo of 984 gives a ping of 16 steps.
// An echo of 0 carries no measurement and keeps the old ping. The clamp turns an echo ahead of our
// step into 0 rather than a negative ping.
static void own_ping_from_echo(uint32_t echo)
{
    if (echo == 0)
        return;
    int64_t ping = int64_t(race_step()) - int64_t(echo);
    net_ping_steps = int(std::clamp<int64_t>(ping, 0, 1 << 26));
    if (net_client.slot < net_slots)
        net_client.ping[size_t(net_client.slot)] = net_ping_steps;
}

// Takes the server's clock from clock and state messages. Callers measure the ping first, because
// this may rewrite the race step the ping is measured against.
static void follow_clock(uint32_t server_clock)
{
    net_connection& c = net_client;
    // server_clock is 0 until the first clock of a race, since handle_race clears it, so our race
    // step is normally set once per race. The mask drops the top bit to keep the int from going
    // negative.
    if (c.server_clock == 0 && net_hooks.set_race_step)
        net_hooks.set_race_step(int(server_clock & 0x7fffffff));
    // Datagrams can arrive out of order; an older clock must not pull the tick back.
    if (server_clock > c.server_clock) {
        c.server_clock = server_clock;
        net_server_tick = int(server_clock & 0x7fffffff);
    }
    // The first clock or state message after the set-up is the start signal: it ends the repeated
    // ready message and begins the sending of bike states.
    if (c.state == net_race_set_up) {
        print_race_length();
        c.state = net_racing;
    }
}

// The slot test also protects the handlers that index the per-slot arrays with c.slot.
static int racing_states(const net_connection& c)
{
    return c.slot < net_slots && (c.state == net_race_set_up || c.state == net_racing);
}

// A received rider string into the slot's table, its graphics checked.
static void store_rider(int slot, std::string_view text)
{
    net_rider& r = net_client.riders[size_t(slot)];
    net_parse_rider_info(r, text);
    if (net_hooks.check_rider)
        net_hooks.check_rider(r);
}

// A repeated welcome is ignored, as the first one has already left the contacting state.
static void handle_welcome(std::span<const uint8_t> d)
{
    net_welcome w;
    if (net_client.state != net_contacting || !net_read_welcome(d, &w))
        return;
    // Stored before the version check, because the leave message sent after a mismatch carries
    // this slot and id.
    net_client.slot = w.slot;
    net_client.id = w.id;
    if (w.version != net_protocol_version) {
        console_print("Server version does not match client version\n");
        net_leave();
        return;
    }
    net_client.state = net_welcomed;
    net_client.send_now = 1;
}

// Accepts the first race after the welcome, or the race that handle_restart announced: its number
// is then already in c.race and must match. Everything kept per race is cleared, while the
// reliable sequence numbers and queue run on across races.
static void handle_race(std::span<const uint8_t> d)
{
    net_connection& c = net_client;
    net_race_message m;
    if (c.slot >= net_slots || (c.state != net_welcomed && c.state != net_restart_pending) ||
        !net_read_race(d, &m) || (c.race != 0 && c.race != m.race))
        return;
    c.race = m.race;
    c.time_limit = m.time_limit;
    c.laps = m.laps;
    c.start_delay = m.start_delay;
    c.server_digest = m.digest;
    // A null hook counts as an unknown track, so the client leaves.
    if (!net_hooks.track_known || !net_hooks.track_known(m.track)) {
        console_printf("Can't find track '%.150s'\n", net_printable(m.track).c_str());
        net_leave();
        return;
    }
    // m.track is a view into the receive buffer, so the name is copied to outlive it.
    c.track = std::string(m.track);
    c.state = net_race_known;
    c.send_now = 1;
    c.riders = {};
    c.lineup = {};
    c.last_state_tick = {};
    c.ping = {};
    // Zero makes follow_clock set the race step anew from this race's first clock.
    c.server_clock = 0;
    c.highest_rider = net_no_slot;
    c.gates_reported = 0;
    net_grid_position = net_no_slot;
    net_server_tick = 0;
    bike_state_history_reset();
}

// Riders are taken in rising slot order, and highest_rider doubles as the progress reported in the
// bike acknowledgment.
static void handle_rider_info(std::span<const uint8_t> d)
{
    net_connection& c = net_client;
    net_rider_message m;
    if (c.slot >= net_slots || (c.state != net_race_known && c.state != net_riders_arriving) ||
        !net_read_rider_info(d, &m) || m.race != c.race)
        return;
    int slot = int(m.slot);
    // With slot 4 stored, a repeated 4 or a late 3 is dropped. The acknowledgment still goes out
    // once a second, so a lost one is repeated.
    if (c.highest_rider != net_no_slot && slot <= c.highest_rider)
        return;
    store_rider(slot, m.rider);
    c.highest_rider = slot;
    c.lineup[size_t(slot)] = net_lineup_network;
    c.state = net_riders_arriving;
    c.send_now = 1;
}

// Ends the rider list: marks our own slot as local, hands the finished lineup to the race and
// starts sending ready.
static void handle_your_bike(std::span<const uint8_t> d)
{
    net_connection& c = net_client;
    net_your_bike m;
    if (c.slot >= net_slots || (c.state != net_race_known && c.state != net_riders_arriving) ||
        !net_read_your_bike(d, &m) || m.race != c.race)
        return;
    c.lineup[size_t(c.slot)] = net_lineup_local;
    store_rider(c.slot, m.rider);
    // A grid position out of range means watching: no bike state or gate report is sent then.
    net_grid_position = m.grid >= 0 && m.grid < net_slots ? m.grid : net_no_slot;
    if (net_hooks.set_up)
        net_hooks.set_up(c.lineup.data(), c.time_limit, c.laps);
    c.state = net_race_set_up;
    c.send_now = 1;
    // Checked after set_up, since the digest is compared with the loaded track. On a mismatch
    // net_leave replaces the state set just above, so ready is never sent.
    if (!net_hooks.track_matches || !net_hooks.track_matches(c.server_digest)) {
        console_printf("Client track modified - does not match server's track (%.100s)\n",
                       net_printable(c.track).c_str());
        net_leave();
    }
}

static void handle_clock(std::span<const uint8_t> d)
{
    net_clock_message m;
    if (!racing_states(net_client) || !net_read_clock(d, &m) || m.race != net_client.race)
        return;
    own_ping_from_echo(m.echo);
    follow_clock(m.server_clock);
}

static void handle_state(std::span<const uint8_t> d)
{
    net_connection& c = net_client;
    net_state_header h;
    if (!racing_states(c) || !net_read_state_header(d, &h) || h.race != c.race)
        return;
    for (uint32_t i = 0; i < h.count; ++i) {
        // A span of fixed size has no default value, so r starts with a placeholder that
        // net_read_state_record replaces before r.state is used.
        net_state_record r{0, 0, 0, std::span<const uint8_t, net_bike_state_size>(d.data(), net_bike_state_size)};
        if (!net_read_state_record(d, i, &r)) {
            console_print("State packet too small\n");
            break;
        }
        // The slot comes from six bits and can be as high as 63, so s may index the arrays only
        // after the range test below.
        size_t s = size_t(r.slot);
        if (r.slot < net_slots && r.slot != c.slot && net_hooks.remote_bike &&
            net_hooks.remote_bike(r.slot) && r.step > c.last_state_tick[s]) {
            // Steps since this rider's previous state: last 400, now 404 gives 4. The first state
            // gives 0, as there is nothing to measure from. Computed before last_state_tick is
            // overwritten.
            uint32_t steps = c.last_state_tick[s] ? r.step - c.last_state_tick[s] : 0;
            // A watcher does not apply the state to the bike, but it still goes into the history
            // below.
            if (net_grid_position < net_slots && net_hooks.apply_state)
                net_hooks.apply_state(r.slot, r.state, int(std::min<uint32_t>(steps, 1 << 20)));
            c.ping[s] = int(r.ping);
            c.last_state_tick[s] = r.step;
            bike_state_history_append(r.slot, int(r.step & 0x7fffffff), r.state);
        }
        own_ping_from_echo(h.echo);
    }
    follow_clock(h.server_clock);
}

// Race numbers only grow here: in race 7 a restart for 8 is taken, while a repeat of 7 or anything
// older is ignored. Storing the new number now lets handle_race accept that race and no other.
static void handle_restart(std::span<const uint8_t> d)
{
    uint32_t race;
    if (!racing_states(net_client) || !net_read_restart(d, &race) || race <= net_client.race)
        return;
    net_client.race = race;
    net_client.state = net_restart_pending;
    net_client.send_now = 1;
}

static void apply_gate_table(std::span<const uint8_t> payload)
{
    const net_connection& c = net_client;
    uint32_t race;
    int count;
    if (!net_read_gate_table(payload, &race, &count) || race != c.race)
        return;
    // The count is the sender's claim; the loop ends at the first record that does not lie inside
    // the payload, and a negative count runs no round.
    for (int i = 0; i < count; ++i) {
        net_gate_record g;
        if (!net_read_gate_record(payload, i, &g))
            break;
        // Our own gates are counted locally, so a record for our slot is skipped, as is one for a
        // slot without a remote bike.
        if (g.slot < 0 || g.slot >= net_slots || g.slot == c.slot || g.gate < 0 ||
            g.gate > 65535 || !net_hooks.remote_bike || !net_hooks.remote_bike(g.slot))
            continue;
        if (net_hooks.apply_gate)
            net_hooks.apply_gate(g.slot, g.gate, g.step);
    }
    // After the whole table, so the finish is judged with all of its gates applied.
    if (net_hooks.check_finish)
        net_hooks.check_finish();
}

static void handle_reliable(std::span<const uint8_t> d)
{
    net_connection& c = net_client;
    net_reliable_message m;
    if (!net_read_reliable(d, &m))
        return;
    // Acknowledge what was handled already or is handled now; a message
    // from further ahead is dropped unacknowledged so the server resends it.
    int32_t ahead = int32_t(m.seq - c.recv_seq);
    // The signed difference survives wrap-around: with recv_seq 0, number 0xffffffff gives -1, an
    // old message, rather than one far ahead.
    if (ahead > 0)
        return;
    net_send_datagram(net_pack_short(net_msg_ack, c.slot, c.id, m.seq));
    // Already handled: our earlier acknowledgment may have been lost, so it is sent again, but the
    // message must not take effect twice.
    if (ahead < 0)
        return;
    c.recv_seq++;
    if (m.subtype == net_reliable_text) {
        std::string text = net_printable(
            {reinterpret_cast<const char*>(m.payload.data()), m.payload.size()});
        console_printf("%s\n", text.c_str());
    } else if (m.subtype == net_reliable_gate) {
        apply_gate_table(m.payload);
    }
}

// Only the head is ever in flight, so only its number counts; a repeated acknowledgment matches
// nothing. The next message, with next_send 0, goes out later in the same step.
static void handle_ack(std::span<const uint8_t> d)
{
    uint32_t seq;
    if (net_read_ack(d, &seq) && !net_client.reliable.empty() &&
        net_client.reliable.front().seq == seq)
        net_client.reliable.pop_front();
}

void net_handle_datagram(std::span<const uint8_t> d, double game_now, double wall_now)
{
    (void)game_now;
    // The handlers rely on this length check. An unknown kind has length -1, which no size is
    // below, so it needs the second test.
    if (d.empty() || int(d.size()) < net_server_fixed_length(d[0]) ||
        net_server_fixed_length(d[0]) < 0)
        return;
    // Any message of a known kind counts as a sign of life, even when its handler then ignores it.
    net_client.last_heard = wall_now;
    switch (d[0]) {
    case net_msg_server_full: console_print("Server is full\n"); break;
    case net_msg_welcome: handle_welcome(d); break;
    case net_msg_race: handle_race(d); break;
    case net_msg_rider_info: handle_rider_info(d); break;
    case net_msg_your_bike: handle_your_bike(d); break;
    case net_msg_clock: handle_clock(d); break;
    case net_msg_state: handle_state(d); break;
    case net_msg_restart: handle_restart(d); break;
    case net_msg_leave:
        console_print("Disconnected\n");
        // Closes the socket and empties net_client.held, which is why net_receive tests net_socket
        // before each round.
        net_reset_client();
        break;
    case net_msg_text:
        console_printf("%s\n", net_printable(
            {reinterpret_cast<const char*>(d.data()) + 1, d.size() - 1}).c_str());
        net_leave();
        break;
    case net_msg_reliable: handle_reliable(d); break;
    case net_msg_ack: handle_ack(d); break;
    default: break;
    }
}

// One datagram from the socket, through the fake lag and loss when set.
// Its length, 0 when nothing is to be handled now.
static int receive_one(uint8_t* buffer, net_address* from, double now, float fake_lag,
                       int fake_loss)
{
    if (fake_lag <= 0 && fake_loss <= 0) {
        int n = net_recv(net_socket, reinterpret_cast<char*>(buffer), net_max_receive, from);
        if (n < 0 && net_error_text)
            console_printf("%s\n", net_error_text);
        return n < 0 ? 0 : n;
    }
    double lag = std::clamp(double(fake_lag), 0.0, 1.0);
    int loss = std::clamp(fake_loss, 0, 100);
    auto& held = net_client.held;
    // Empties the socket into the held queue and stamps each datagram with its arrival. At 1024
    // held the rest stay in the socket.
    while (held.size() < 1024) {
        net_held_datagram h{now, {}, {}, 0};
        int n = net_recv(net_socket, reinterpret_cast<char*>(h.bytes.data()), net_max_receive, &h.from);
        if (n < 0)
            break;
        h.length = n;
        // With loss 25 the right side is 819200, so random values below 8192 are dropped, a
        // quarter of 32768.
        if (int64_t(util_rand15()) * 100 < int64_t(loss) * 32768)
            continue;
        held.push_back(h);
    }
    // The oldest is at the front, so only it needs testing. The comparison is strict: even with no
    // lag a datagram waits for a later clock.
    if (held.empty() || !(now > held.front().stamp + lag))
        return 0;
    const net_held_datagram& h = held.front();
    std::memcpy(buffer, h.bytes.data(), size_t(h.length));
    *from = h.from;
    // Read before pop_front, which destroys the element h refers to.
    int n = h.length;
    held.pop_front();
    return n;
}

static void net_receive(double game_now, double wall_now, float fake_lag, int fake_loss)
{
    std::array<uint8_t, net_max_receive> buffer;
    for (int i = 0; i < net_receive_per_step && net_socket != -1; ++i) {
        net_address from{};
        int n = receive_one(buffer.data(), &from, game_now, fake_lag, fake_loss);
        if (n <= 0)
            return;
        // The socket receives from anyone; datagrams from other addresses are skipped but still
        // use up a round.
        if (!net_address_equal(from, net_client.server))
            continue;
        net_handle_datagram({buffer.data(), size_t(n)}, game_now, wall_now);
    }
}

// Queues a report only when the gate count has changed, naming the last gate by index: a count of
// 3 reports gate 2. Several gates passed since the last report give one message.
static void send_gate_report()
{
    net_connection& c = net_client;
    int count = 0, step = 0;
    if (c.slot >= net_slots || net_grid_position >= net_slots || !net_hooks.gate_count ||
        !net_hooks.gate_count(c.slot, &count, &step) || count == c.gates_reported)
        return;
    c.gates_reported = count;
    std::array<uint8_t, 12> payload;
    net_put_u32(&payload[0], c.race);
    net_put_u32(&payload[4], uint32_t(count - 1));
    net_put_u32(&payload[8], uint32_t(step));
    net_queue_reliable(net_reliable_gate, payload.data(), int(payload.size()));
}

// Sent outside the reliable queue: a lost state is not resent, as a newer one follows four steps
// later.
static void send_state()
{
    const net_connection& c = net_client;
    std::array<uint8_t, net_bike_state_size> state;
    int step = race_step();
    if (net_grid_position == net_no_slot || c.slot >= net_slots || step % 4 != 0 ||
        !net_hooks.pack_bike || !net_hooks.pack_bike(c.slot, state))
        return;
    net_send_datagram(net_pack_state(c.slot, c.id, c.race, c.server_clock, uint32_t(step), state));
}

static void send_periodic(double now)
{
    net_connection& c = net_client;
    // Racing passes on every step because its parts set their own pace; the other states wait a
    // second unless send_now asks for an answer at once.
    if (c.state != net_racing && !c.send_now && now < c.last_send + 1.0)
        return;
    if (c.state != net_racing) {
        c.last_send = now;
        c.send_now = 0;
    }
    switch (c.state) {
    case net_contacting:
        console_print("Contacting server\n");
        net_send_datagram(net_pack_hello(!net_password.empty()));
        break;
    case net_welcomed: {
        console_print("Sending client info\n");
        std::array<uint8_t, 4> proof{};
        // The proof mixes the password with the id from the welcome, so the password itself is not
        // sent. Without a password the four bytes stay zero.
        if (!net_password.empty())
            proof = net_password_proof(net_password.c_str(), c.id);
        net_send_datagram(net_pack_client_info(
            c.slot, c.id, proof, net_format_rider_info(net_local_rider, net_client_info_room)));
        // The message just sent carries the current rider, so no separate update is due.
        net_rider_info_changed = 0;
        break;
    }
    case net_race_known:
        console_print("Sending track acknowledgment\n");
        net_send_datagram(net_pack_short(net_msg_track_ack, c.slot, c.id, c.race));
        break;
    case net_riders_arriving:
        console_printf("Sending bike acknowledgment %d\n", c.highest_rider);
        net_send_datagram(net_pack_bike_ack(c.slot, c.id, c.race, uint32_t(c.highest_rider)));
        break;
    case net_race_set_up:
        net_send_datagram(net_pack_short(net_msg_ready, c.slot, c.id, c.race));
        break;
    case net_racing:
        send_gate_report();
        send_state();
        if (net_rider_info_changed) {
            std::string text = net_format_rider_info(net_local_rider, net_rider_update_room);
            net_queue_reliable(net_reliable_rider_update,
                               reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
            net_rider_info_changed = 0;
        }
        break;
    case net_restart_pending:
        console_print("Sending restart\n");
        net_send_datagram(net_pack_short(net_msg_restart, c.slot, c.id, c.race));
        break;
    case net_leaving:
        console_print("Disconnecting\n");
        net_send_datagram(net_pack_leave(c.slot, c.id));
        break;
    default: break;
    }
}

// The local racer's state at this step, for the history.
static void store_own_state()
{
    std::array<uint8_t, net_bike_state_size> state;
    int slot = net_client.slot;
    if (net_grid_position < net_slots && slot < net_slots && net_hooks.pack_bike &&
        net_hooks.pack_bike(slot, state))
        bike_state_history_append(slot, race_step(), state);
}

// Opens the socket for the named server; 0 when it cannot.
static int net_open(double game_now, double wall_now)
{
    // On failure the name is cleared, so the error is printed once and not at every step.
    net_address server;
    if (!net_resolve(&server, net_server_name.c_str(), net_default_port)) {
        console_print("Can't resolve address\n");
        net_server_name.clear();
        return 0;
    }
    int s = net_udp_open();
    if (s == -1) {
        console_print("Can't create socket\n");
        net_server_name.clear();
        return 0;
    }
    // net_reset_client clears the name, so it is saved and put back. The new socket is stored only
    // after the reset, which would otherwise close it.
    std::string name = net_server_name;
    net_reset_client();
    net_server_name = name;
    net_socket = s;
    net_client.server = server;
    net_client.last_heard = wall_now;
    net_client.send_now = 1;
    send_periodic(game_now);
    return 1;
}

// Ends a connection whose server has gone: 30 s of silence leaves, 5 s of
// leaving without the server's answer ends it.
static void check_silence(double game_now, double wall_now)
{
    net_connection& c = net_client;
    // Contacting has no timeout: the hello is repeated until a server answers or the connection is
    // ended elsewhere. Silence is measured on the wall clock, leaving on the game clock.
    if (c.state != net_contacting && c.state != net_leaving &&
        wall_now - c.last_heard >= net_silence_timeout) {
        console_print("Server not responding\n");
        net_leave();
    }
    if (c.state == net_leaving) {
        if (c.leaving_since < 0)
            c.leaving_since = game_now;
        else if (game_now - c.leaving_since >= net_leave_timeout) {
            console_print("Disconnected\n");
            net_reset_client();
            if (net_hooks.open_multiplayer_page)
                net_hooks.open_multiplayer_page();
        }
    }
}

// The order matters: our own state is stored before anything received can change the race step,
// and sending comes last so it answers what just arrived.
void net_client_step(double game_now, double wall_now, float fake_lag, int fake_loss)
{
    if (net_server_name.empty())
        return;
    if (net_socket == -1 && !net_open(game_now, wall_now))
        return;
    // Between clock messages the tick runs on by itself, one per step; it stays at 0 until the
    // first clock has come.
    if (net_server_tick > 0)
        net_server_tick++;
    store_own_state();
    net_receive(game_now, wall_now, fake_lag, fake_loss);
    if (net_socket == -1)
        return;
    check_silence(game_now, wall_now);
    if (net_socket == -1)
        return;
    // Only the head is sent, so messages reach the server in order, each waiting for the one
    // before it to be acknowledged.
    if (!net_client.reliable.empty() && game_now > net_client.reliable.front().next_send) {
        net_client.reliable.front().next_send = game_now + 0.5;
        net_send_datagram(net_client.reliable.front().bytes);
    }
    send_periodic(game_now);
}
