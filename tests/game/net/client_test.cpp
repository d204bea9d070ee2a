// The race client against the loopback test server, on a fake clock of
// one race step per call: handshake, password, and what each kind of
// server datagram leads to.
#include "game/net/client.h"
#include "race_server.h"

#include "foundation/core/console.h"
#include "game/demo/state_history.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the hooks below record or hand out in place of the game. Their lambdas capture nothing, so
// they reach it through the one global object, which SetUp clears before each test.
struct fake_race {
    int step = 0;
    int set_ups = 0;
    std::array<uint8_t, 20> digest{};
    // With 0 the digest comparison fails even for equal bytes, as after a track that could not be
    // loaded.
    int has_track = 1;
    std::vector<std::array<int, 3>> gates;
    int finish_checks = 0;
    int states_applied = 0;
    int multiplayer_page = 0;
};
fake_race race;

net_race_hooks fake_hooks()
{
    net_race_hooks h{};
    // One name alone is known, so any other track name from the server leads to the "Can't find
    // track" path.
    h.track_known = [](std::string_view n) { return int(n == "pinegully"); };
    h.set_up = [](const int*, int, int) { race.set_ups++; };
    h.track_matches = [](std::span<const uint8_t, 20> d) {
        return int(race.has_track && std::equal(d.begin(), d.end(), race.digest.begin()));
    };
    h.race_step = [] { return race.step; };
    h.set_race_step = [](int s) { race.step = s; };
    h.pack_bike = [](int, std::span<uint8_t, net_bike_state_size> out) {
        std::fill(out.begin(), out.end(), uint8_t(0));
        return 1;
    };
    // Slot 9 alone counts as a remote rider with a bike. Gates and states for the own slot 3, or
    // for a slot outside the grid, must therefore leave no trace in the counters.
    h.remote_bike = [](int slot) { return int(slot == 9); };
    h.apply_state = [](int, std::span<const uint8_t, net_bike_state_size>, int) {
        race.states_applied++;
    };
    // A count of 0 means no gate has been passed yet. A test that wants a gate report replaces
    // this hook once the race runs.
    h.gate_count = [](int, int* count, int* step) {
        *count = 0;
        *step = 0;
        return 1;
    };
    h.apply_gate = [](int slot, int gate, int step) { race.gates.push_back({slot, gate, step}); };
    h.check_finish = [] { race.finish_checks++; };
    h.open_multiplayer_page = [] { race.multiplayer_page++; };
    return h;
}

// Console lines keep their newline.
int console_has(const std::string& text)
{
    // Walks back from the newest line, which is number 0. The whole line has to match, so a text
    // that is merely part of a longer line does not count.
    for (int k = 0; k < 200; ++k)
        if (text + "\n" == console_line_back(k))
            return 1;
    return 0;
}

int console_count(const std::string& text)
{
    int n = 0;
    for (int k = 0; k < 1000; ++k)
        n += text + "\n" == console_line_back(k);
    return n;
}

// Client and server run in one thread and take turns in step(), over real loopback sockets but on
// a clock the tests move. Fake time can outrun the sockets, which is why several tests wait for
// arrival in real time.
struct client_rig : ::testing::Test {
    race_server server;
    double now = 1;  // game and platform clock, seconds

    void SetUp() override
    {
        // The client's state is global, so a former connection is dropped before anything is set
        // up. Some tests call SetUp again for each table row; the server object lives on across
        // those calls, so they clear its clients and reset its fields themselves.
        net_reset_client();
        net_password.clear();
        race = {};
        race.step = 1;
        // The digest is 1..20, so it can't equal an array left at zero. Server and client get the
        // same bytes, and a mismatch has to be made on purpose.
        for (int i = 0; i < 20; ++i)
            race.digest[size_t(i)] = uint8_t(i + 1);
        server.digest = race.digest;
        net_hooks = fake_hooks();
        net_local_rider = {"crf250(2009)", "", "", "", "", "999", "Joe Motocross"};
        console_clear();
        net_server_name = "127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override
    {
        net_reset_client();
        net_hooks = {};
    }
    // One step of the client, then the server handles what it got.
    void step()
    {
        // 1/128 is exact in binary, so the clock gathers no rounding error over thousands of
        // steps. The race step moves along with it, one per call.
        now += 1.0 / 128;
        race.step++;
        net_client_step(now, now, 0, 0);
        server.pump(0);
    }
    // Steps at least once, until done() or a (generous) step count; 1 when done.
    int run_until(const std::function<bool()>& done, int steps = 20000)
    {
        // The step comes before the test of done(), so a condition that already holds still costs
        // one step. The default of 20000 steps is about 156 s of fake time.
        for (int i = 0; i < steps; ++i) {
            step();
            if (done())
                return 1;
        }
        return 0;
    }
    // The client under test is the first the server knows. at() throws when the server has none,
    // for instance right after its list was cleared.
    const race_server_client& me() { return server.clients.at(0); }
    // Waits (generously) until a datagram waits at the client's socket.
    static void wait_for_datagram()
    {
        // Waits up to 10 s of real time, but returns as soon as something can be read. The result
        // isn't looked at: if nothing came, the checks that follow fail.
        pollfd p{net_socket, POLLIN, 0};
        poll(&p, 1, 10000);
    }
};

TEST_F(client_rig, JoinsAndRaces)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    EXPECT_TRUE(console_has("Contacting server"));
    EXPECT_TRUE(console_has("Sending client info"));
    EXPECT_TRUE(console_has("Sending track acknowledgment"));
    EXPECT_TRUE(console_has("1 minutes + 3 laps"));
    EXPECT_EQ(net_client.slot, 3);
    EXPECT_EQ(net_client.id, 0x12345678u);
    EXPECT_EQ(net_grid_position, 0);
    EXPECT_EQ(race.set_ups, 1);
    // The model and four empty gear parts are joined by '|', then number and name follow on lines
    // of their own.
    EXPECT_EQ(me().rider, "crf250(2009)||||\n999\nJoe Motocross");
    // The first clock sets the race step; states of 60 bytes follow.
    EXPECT_GE(race.step, 1000);
    // The server has kept what it received, so a state that was sent before this loop began counts
    // too.
    ASSERT_TRUE(run_until([&] {
        for (const auto& d : server.received)
            if (d.size() == 60 && d[0] == net_msg_state)
                return true;
        return false;
    }));
    EXPECT_GT(net_server_tick, 0);

    // Leaving is asked for by setting the state by hand; send_now lets the next step send at once.
    // The closed socket (-1) marks the end, and the server must have seen exactly one leave.
    net_client.state = net_leaving;
    net_client.send_now = 1;
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_EQ(server.leaves, 1);
    EXPECT_TRUE(console_has("Disconnected"));
}

TEST_F(client_rig, PasswordProofAndBadPassword)
{
    server.password = "hunter2";
    net_password = "hunter2";
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    EXPECT_EQ(server.received.front()[1], 1);  // hello says a password follows
    // The password must not turn up even inside a longer line, hence strstr over the last 1000
    // lines and not console_has.
    for (int k = 0; k < 1000; ++k)
        EXPECT_EQ(std::strstr(console_line_back(k), "hunter2"), nullptr);
    net_reset_client();

    net_server_name = "127.0.0.1:" + std::to_string(server.port());
    net_password = "wrong";
    // The server still expects "hunter2". Its list is emptied so that the second attempt is met as
    // a new client and has to prove its password again.
    server.clients.clear();
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_TRUE(console_has("Bad password"));
    EXPECT_TRUE(console_has("Disconnected"));
}

TEST_F(client_rig, VersionTrackAndDigestMismatchesLeave)
{
    struct row {
        std::function<void(race_server&)> change;
        const char* message;
    } rows[] = {
        {[](race_server& s) { s.version = 3; }, "Server version does not match client version"},
        {[](race_server& s) { s.track = "nosuch"; }, "Can't find track 'nosuch'"},
        {[](race_server& s) { s.digest[0] ^= 1; },
         "Client track modified - does not match server's track (pinegully)"},
        {[](race_server& s) { s.track = "pine\ngully"; }, "Can't find track 'pine?gully'"},
    };
    for (const row& r : rows) {
        SetUp();
        // A row's change to version or track outlasts SetUp, which restores the digest alone, so
        // both are put back before the next change.
        server.version = 4;
        server.track = "pinegully";
        server.clients.clear();
        r.change(server);
        ASSERT_TRUE(run_until([] { return net_socket == -1; })) << r.message;
        EXPECT_TRUE(console_has(r.message)) << r.message;
        EXPECT_GE(server.leaves, 1) << r.message;
    }
    // A failed track load (no track) is no pass either.
    SetUp();
    server.clients.clear();
    server.track = "pinegully";
    // The digests are equal here; the missing track alone makes the check fail, with the same
    // message as a real mismatch.
    race.has_track = 0;
    ASSERT_TRUE(run_until([] { return net_socket == -1; }));
    EXPECT_TRUE(console_has("Client track modified - does not match server's track (pinegully)"));
}

TEST_F(client_rig, RaceLengthMessages)
{
    struct row {
        int time_limit, laps;
        const char* text;
    } rows[] = {{7680, 0, "1 minutes"}, {7680, 3, "1 minutes + 3 laps"}, {0, 5, "5 laps"}};
    for (const row& r : rows) {
        SetUp();
        server.clients.clear();
        server.time_limit = r.time_limit;
        server.laps = r.laps;
        ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
        EXPECT_TRUE(console_has(r.text)) << r.text;
    }
}

TEST_F(client_rig, ServerDatagramsOnceRacing)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    // What the server received is cleared between the send and the step, so a later look for an
    // acknowledgment finds answers to this datagram only. A second of 1 sends it from the server's
    // other port.
    auto raw = [&](std::vector<uint8_t> d, int second = 0) {
        server.send_raw(me(), d, second);
        server.received.clear();
        step();
    };
    auto u32 = [](std::vector<uint8_t>& d, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.push_back(uint8_t(v >> (8 * i)));
    };
    // Numbers travel with the low byte first. On the way to the client a reliable message is its
    // kind, a 4-byte sequence number, a sub-kind and the payload.
    auto reliable = [&](uint32_t seq, uint8_t sub, const std::string& text) {
        std::vector<uint8_t> d{net_msg_reliable};
        u32(d, seq);
        d.push_back(sub);
        d.insert(d.end(), text.begin(), text.end());
        return d;
    };
    // An acknowledgment from the client is 13 bytes: the kind, two 4-byte fields for slot and id,
    // and the sequence number from byte 9 on.
    auto acked = [&](uint32_t seq) {
        for (const auto& d : server.received)
            if (d.size() == 13 && d[0] == net_msg_ack && net_get_u32(&d[9]) == seq)
                return 1;
        return 0;
    };

    // A text; the same again is acknowledged again but shown once; one from
    // further ahead is neither acknowledged nor shown.
    raw(reliable(0, net_reliable_text, "hi there"));
    EXPECT_TRUE(acked(0));
    raw(reliable(0, net_reliable_text, "hi there"));
    EXPECT_TRUE(acked(0));
    EXPECT_EQ(console_count("hi there"), 1);
    raw(reliable(5, net_reliable_text, "ahead"));
    EXPECT_FALSE(acked(5));
    EXPECT_FALSE(console_has("ahead"));
    // One message was taken, so number 1 is still the next expected; the message with number 5 did
    // not move it.
    EXPECT_EQ(net_client.recv_seq, 1u);

    // A gate table: only slot 9 (remote, with a bike), gate in range,
    // records inside the datagram; the finish check follows.
    std::vector<uint8_t> gate{net_msg_reliable};
    u32(gate, 1);
    gate.push_back(net_reliable_gate);
    u32(gate, 7);
    u32(gate, 6);
    // Just the first record passes. The others fail in turn on a negative slot, the own slot, a
    // gate far too high, a negative gate and a slot past the grid. Every one is complete, so none
    // is refused for its length.
    for (auto rec : {std::array<int, 3>{9, 2, 500}, {-5, 1, 1}, {3, 1, 1}, {9, 70000, 1},
                     {9, -1, 1}, {40, 1, 1}})
        for (int v : rec)
            u32(gate, uint32_t(v));
    raw(gate);
    ASSERT_EQ(race.gates.size(), 1u);
    EXPECT_EQ(race.gates[0], (std::array<int, 3>{9, 2, 500}));
    EXPECT_EQ(race.finish_checks, 1);

    // States: only for a remote slot with a bike and a later step; a cut
    // record ends the datagram with a message.
    auto states = [&](std::vector<std::array<uint32_t, 2>> records, uint32_t count, size_t cut,
                      uint32_t race_id = 7) {
        // Four fixed fields come first: race, server clock, a step echoed back and the record
        // count. A record is a word with the slot in its low 6 bits and the ping above them, then
        // the step, then the packed bike: 9 | 5 << 6 is slot 9 with ping 5.
        std::vector<uint8_t> d{net_msg_state};
        u32(d, race_id);
        u32(d, 5000);
        u32(d, 0);
        u32(d, count);
        for (auto [head, at] : records) {
            u32(d, head);
            u32(d, at);
            d.resize(d.size() + net_bike_state_size, 0);
        }
        d.resize(d.size() - cut);
        return d;
    };
    raw(states({{9 | 5 << 6, 50}}, 1, 0, 8));
    EXPECT_EQ(race.states_applied, 0);  // another race: ignored whole
    // The second record repeats step 50, which is not later than the first; slot 3 is the own one
    // and slot 45 is outside the grid. The ping stays 5, so the stale record with ping 0 changed
    // nothing at all.
    raw(states({{9 | 5 << 6, 50}, {9, 50}, {3, 60}, {45, 60}}, 4, 0));
    EXPECT_EQ(race.states_applied, 1);
    EXPECT_EQ(net_client.ping[9], 5);
    EXPECT_EQ(net_client.last_state_tick[9], 50u);
    // 1000 records are claimed, but one whole record and one a byte short are there. Step 70 is
    // applied, the cut one at step 80 is not, and the claimed count never leads past the data.
    raw(states({{9, 70}, {9, 80}}, 1000, 1));
    EXPECT_EQ(race.states_applied, 2);
    EXPECT_EQ(net_client.last_state_tick[9], 70u);
    EXPECT_TRUE(console_has("State packet too small"));

    // From another port: ignored.
    raw(reliable(2, net_reliable_text, "from elsewhere"), 1);
    EXPECT_FALSE(console_has("from elsewhere"));

    // Restart: not greater ignored, greater taken.
    std::vector<uint8_t> restart{net_msg_restart};
    // 7 is the race being run, so this restart is one the client has already followed. Number 8
    // below is greater and starts the change.
    u32(restart, 7);
    raw(restart);
    EXPECT_EQ(net_client.state, net_racing);
    restart = {net_msg_restart};
    u32(restart, 8);
    raw(restart);
    EXPECT_EQ(net_client.state, net_restart_pending);
    EXPECT_EQ(net_client.race, 8u);
}

TEST_F(client_rig, SilentServerEndsTheConnection)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    // A silent server still records what it gets but answers nothing, so the client has only its
    // own clock to tell that the connection is dead.
    server.silent = 1;
    double silent_from = now;
    // The limit is 40 s of fake time; giving up has to happen within 31 s of the last possible
    // answer.
    ASSERT_TRUE(run_until([] { return net_client.state == net_leaving; }, 128 * 40));
    EXPECT_TRUE(console_has("Server not responding"));
    EXPECT_LE(now - silent_from, 31);
    double leaving_from = now;
    // The leave isn't answered either, so the client must close its socket by itself within about
    // 5 s. The multiplayer page opens once, not again when the socket closes.
    ASSERT_TRUE(run_until([] { return net_socket == -1; }, 128 * 10));
    EXPECT_LE(now - leaving_from, 5.1);
    EXPECT_EQ(race.multiplayer_page, 1);
}

TEST_F(client_rig, FakeLossDropsEverything)
{
    for (int i = 0; i < 128 * 3; ++i) {
        now += 1.0 / 128;
        // A loss of 100 percent hits what the client receives, not what it sends: the hello still
        // reaches the server at least three times in three seconds, while the client never gets
        // past contacting.
        net_client_step(now, now, 0, 100);
        server.pump(0);
    }
    EXPECT_EQ(net_client.state, net_contacting);
    EXPECT_GE(server.received.size(), 3u);
}

TEST_F(client_rig, FakeLagHoldsEachDatagram)
{
    net_client_step(now, now, 0.25f, 0);
    // Waits in real time for the hello, so the welcome has been sent before the fake clock moves
    // on. The time measured below then starts no later than its arrival at the client.
    server.pump(60000);  // the hello; the welcome is on its way back
    double first = now;
    // The server isn't pumped here; the one welcome is enough. The limit of 2 s ends the loop if
    // it never comes out of the hold.
    while (net_client.state == net_contacting && now < first + 2) {
        now += 1.0 / 128;
        net_client_step(now, now, 0.25f, 0);
    }
    EXPECT_EQ(net_client.state, net_welcomed);
    EXPECT_GE(now - first, 0.25);
}

}  // namespace

namespace {

TEST_F(client_rig, ChatResentEveryHalfSecondUntilAcknowledged)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    server.silent = 1;
    server.received.clear();
    std::string text = "hello";
    net_queue_reliable(net_reliable_text, reinterpret_cast<const uint8_t*>(text.data()), 5);
    double from = now;
    // 1.2 s takes in the sends at 0, 0.5 and 1 s and stops before the one due at 1.5 s.
    while (now < from + 1.2)
        step();
    // The datagram is spelled out byte by byte to pin the format: kind 0x11, slot 3, id
    // 0x12345678, sequence number 0, sub-kind 0x13, then the text. Comparing it whole also shows
    // that a resend keeps its number.
    std::vector<uint8_t> want = {0x11, 3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0x13};
    want.insert(want.end(), text.begin(), text.end());
    int sent = 0;
    for (const auto& d : server.received)
        sent += d == want;
    EXPECT_EQ(sent, 3);  // at once, after 0.5 s and after 1 s
    // The server answers again, so the next resend is acknowledged and leaves the queue. Until
    // then the message stays in it.
    server.silent = 0;
    ASSERT_TRUE(run_until([] { return net_client.reliable.empty(); }, 128 * 2));
    EXPECT_EQ(net_client.send_seq, 1u);
}

}  // namespace

namespace {

// A second rider the server knows, as though it had joined and raced.
race_server_client other_rider(int slot, uint32_t step)
{
    race_server_client o{htonl(INADDR_LOOPBACK), 9, slot, 0x1000};
    o.rider = "yz250f(2009)|@nosuch.png|||\n22\nOther Rider";
    // The flags put this rider past the handshake, so the server counts him as racing and has a
    // state of his to pass on. No socket or client stands behind him.
    o.track_acked = o.ready = o.has_state = 1;
    o.state_step = step;
    // A fill of 0x5a is easy to tell from the zeros and the 0x11 that the local bike is packed
    // with.
    o.state.fill(0x5a);
    return o;
}

TEST_F(client_rig, RelayedRiderAndStatesReachTheTablesAndHistory)
{
    // The race needs two riders; the second is put into the server's list before the client joins,
    // so the join completes the field.
    server.clients_wanted = 2;
    server.clients.push_back(other_rider(9, 50));
    // The rider string carries a gear name, and this hook empties it. Empty gear in the table
    // further down thus shows that the check ran on the arriving rider.
    net_hooks.check_rider = [](net_rider& r) { r.gear.clear(); };
    net_hooks.pack_bike = [](int, std::span<uint8_t, net_bike_state_size> out) {
        std::fill(out.begin(), out.end(), uint8_t(0x11));
        return 1;
    };
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    EXPECT_EQ(net_client.slot, 3);
    EXPECT_EQ(net_client.lineup[9], net_lineup_network);
    EXPECT_EQ(net_client.lineup[3], net_lineup_local);
    EXPECT_EQ(net_client.riders[9].number, "22");
    EXPECT_EQ(net_client.riders[9].name, "Other Rider");
    EXPECT_EQ(net_client.riders[9].model, "yz250f(2009)");
    EXPECT_EQ(net_client.riders[9].gear, "");  // checked on arrival
    EXPECT_EQ(net_grid_position, 0);  // slot 3 ahead of slot 9
    // Every 4 server steps the other rider's state comes.
    server.clock += 4;
    // Step 50 is the one the other rider's state was stored with. It is applied once, though the
    // server may send it again, since a repeat is not later.
    ASSERT_TRUE(run_until([] { return net_client.last_state_tick[9] == 50; }, 128 * 2));
    EXPECT_EQ(race.states_applied, 1);
    std::array<uint8_t, net_bike_state_size> seen;
    // The history hands back the relayed bytes for slot 9 at that step; bytes 0 and 38 are taken
    // as samples of the fill.
    bike_state_history_sample(9, seen, 50);
    EXPECT_EQ(seen[0], 0x5a);
    EXPECT_EQ(seen[38], 0x5a);
    // The own state of every step is in the history too.
    bike_state_history_sample(3, seen, race.step);
    // The buffer still held 0x5a from slot 9, so 0x11 can only come from this second sample.
    EXPECT_EQ(seen[0], 0x11);
}

TEST_F(client_rig, ChatAndGateReportsAreRelayed)
{
    server.clients.push_back(other_rider(9, 50));
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    std::string text = "hello";
    net_queue_reliable(net_reliable_text, reinterpret_cast<const uint8_t*>(text.data()), 5);
    // The text comes back through the server with the rider's name in front, to the sender as
    // well. It is shown once, even if it had to be resent on the way.
    ASSERT_TRUE(run_until([] { return console_has("Joe Motocross: hello"); }, 128 * 4));
    EXPECT_EQ(console_count("Joe Motocross: hello"), 1);

    // The local rider passes a gate: the other rider is sent a gate table.
    net_hooks.gate_count = [](int, int* count, int* step) {
        *count = 2;
        *step = 777;
        return 1;
    };
    // The rider is looked up anew on every pass, and the emptiness check has to come before
    // back(), which needs an element.
    ASSERT_TRUE(run_until([&] {
        race_server_client* o = server.client_in_slot(9);
        return o && !o->outbox.empty() && o->outbox.back()[0] == net_reliable_gate;
    }, 128 * 4));
    const race_server_bytes& table = server.client_in_slot(9)->outbox.back();
    // The outbox holds a message from its sub-kind on: 1 byte, race and count with 4 each, and one
    // record of three 4-byte numbers, 21 in all.
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(net_get_u32(&table[1]), 7u);    // race
    EXPECT_EQ(net_get_u32(&table[5]), 1u);    // one record
    EXPECT_EQ(net_get_u32(&table[9]), 3u);    // our slot
    EXPECT_EQ(net_get_u32(&table[13]), 1u);   // gate index = count - 1
    EXPECT_EQ(net_get_u32(&table[17]), 777u); // its step
}

TEST_F(client_rig, GridPositionOutsideTheGridWatches)
{
    // Positions 0..39 are places on the grid. Anything else, negative or huge, becomes 40, which
    // means watching, and the client still goes on to race.
    for (int grid : {2, 39, 40, 41, -5, 1 << 30}) {
        SetUp();
        server.clients.clear();
        server.grid = grid;
        ASSERT_TRUE(run_until([] { return net_client.state == net_racing; })) << grid;
        EXPECT_EQ(net_grid_position, grid >= 0 && grid < 40 ? grid : 40) << grid;
    }
}

TEST_F(client_rig, WelcomeWithASlotOutsideTheGridIsIgnored)
{
    net_client_step(now, now, 0, 0);
    server.pump(60000);
    for (int slot : {40, -1}) {
        std::vector<uint8_t> w{net_msg_welcome};
        // The id and the version 4 are fine, so the slot is the one thing wrong. The client must
        // neither store it nor change state, as the slot is used to index tables of 40 riders.
        for (uint32_t v : {uint32_t(slot), 0x1234u, 4u})
            for (int i = 0; i < 4; ++i)
                w.push_back(uint8_t(v >> (8 * i)));
        // Straight into the handler: the server's own welcome is on its way too.
        net_handle_datagram(w, now, now);
        EXPECT_EQ(net_client.state, net_contacting) << slot;
        EXPECT_EQ(net_client.slot, net_no_slot) << slot;
    }
}

}  // namespace

namespace {

TEST_F(client_rig, ARestartSetsTheNewRaceUp)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    server.restart();
    // The restart passes through a pending state in which the client answers the server. The race
    // number goes from 7 to 8, and the track is set up a second time.
    ASSERT_TRUE(run_until([] { return net_client.state == net_restart_pending; }, 128 * 2));
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }, 128 * 10));
    EXPECT_EQ(net_client.race, 8u);
    EXPECT_EQ(race.set_ups, 2);
    EXPECT_TRUE(console_has("Sending restart"));
}

}  // namespace

namespace {

using bytes = std::vector<uint8_t>;

void put32(bytes& d, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d.push_back(uint8_t(v >> (8 * i)));
}

bytes datagram(uint8_t kind, std::initializer_list<uint32_t> fields, const std::string& tail = "")
{
    bytes d{kind};
    for (uint32_t v : fields)
        put32(d, v);
    d.insert(d.end(), tail.begin(), tail.end());
    return d;
}

// The connection in a state as the handshake leaves it: slot 3, race 7.
void in_state(int state)
{
    net_client.state = state;
    // A client still contacting has no slot, and a welcomed one has no race yet, hence the 0.
    // Queues and counters are left alone, so a test that needs them empty resets the client first.
    net_client.slot = state == net_contacting ? net_no_slot : 3;
    net_client.id = 0x12345678;
    net_client.race = state == net_welcomed ? 0 : 7;
    net_client.track = "pinegully";
    net_client.time_limit = 7680;
    net_client.laps = 3;
    net_grid_position = 0;
}

// What a datagram may change.
struct client_view {
    // Compared before and after a datagram, these tell whether it did anything. Kinds that merely
    // print show up in the last console line.
    int state, socket_open, set_ups;
    uint32_t recv_seq;
    size_t reliable;
    std::string last_line;
    bool operator==(const client_view&) const = default;
};

client_view view_now()
{
    return {net_client.state, net_socket != -1, race.set_ups, net_client.recv_seq,
            net_client.reliable.size(), console_line_back(0)};
}

// Each kind, from a state where it acts, changes the client; one byte
// short of its fixed fields it changes nothing.
TEST_F(client_rig, EachKindOneByteShortIsIgnored)
{
    std::string digest(race.digest.begin(), race.digest.end());
    // The fixed size counts the kind byte: a race is 1 + 4 * 4 + 20 digest bytes = 37, and the
    // track name after it may be of any length. A reliable message is 1 + 4 + 1 = 6.
    struct row {
        int state;
        bytes full;
        int fixed;  // bytes of the kind's fixed fields
    } rows[] = {
        {net_contacting, datagram(net_msg_server_full, {}), 1},
        {net_contacting, datagram(net_msg_welcome, {3, 0x12345678, 4}), 13},
        {net_welcomed, datagram(net_msg_race, {7, 7680, 3, 640}, digest + "pinegully"), 37},
        {net_race_known, datagram(net_msg_rider_info, {7, 9}, "cr125\n22\nOther"), 9},
        {net_race_known, datagram(net_msg_your_bike, {7, 0}, "cr125\n11\nMe"), 9},
        {net_race_set_up, datagram(net_msg_clock, {7, 5000, 0}), 13},
        {net_race_set_up, datagram(net_msg_state, {7, 5000, 0, 0}), 17},
        {net_racing, datagram(net_msg_restart, {8}), 5},
        {net_racing, datagram(net_msg_leave, {}), 1},
        {net_racing, datagram(net_msg_text, {}, "bye"), 1},
        {net_racing, datagram(net_msg_reliable, {0}, "\x13hi"), 6},
        {net_racing, datagram(net_msg_ack, {0}), 5},
    };
    for (const row& r : rows) {
        int kind = r.full[0];
        for (int whole : {0, 1}) {
            net_reset_client();
            // The reset comes first, since it would wipe the state set here. One chat message is
            // queued so that the acknowledgment of number 0 has something to remove, and a known
            // line is printed so that any new one stands out.
            in_state(r.state);
            uint8_t chat = 'x';
            net_queue_reliable(net_reliable_text, &chat, 1);
            console_print("before\n");
            client_view before = view_now();
            // For the kinds with one fixed byte the short form is an empty datagram, so the
            // handler must look at the length before it reads the kind.
            bytes d = whole ? r.full : bytes(r.full.begin(), r.full.begin() + (r.fixed - 1));
            net_handle_datagram(d, now, now);
            if (whole)
                EXPECT_FALSE(view_now() == before) << "kind " << kind;
            else
                EXPECT_TRUE(view_now() == before) << "kind " << kind << " length " << d.size();
        }
    }
}

TEST_F(client_rig, TheFirstClockSetsTheRaceClockLaterOnesTheServerTick)
{
    in_state(net_race_set_up);
    race.step = 5;
    // The rows build on each other, since the client is not reset between them. The ping is the
    // own race step less the echoed one: 5000 - 4990 = 10. An echo of 6000 would give -1000 and is
    // held at 0.
    struct row {
        bytes d;
        int step, tick, ping, state;
    } rows[] = {
        {datagram(net_msg_clock, {8, 5000, 0}), 5, 0, 0, net_race_set_up},  // another race
        {datagram(net_msg_clock, {7, 5000, 0}), 5000, 5000, 0, net_racing},
        {datagram(net_msg_clock, {7, 6000, 4990}), 5000, 6000, 10, net_racing},
        {datagram(net_msg_clock, {7, 5500, 6000}), 5000, 6000, 0, net_racing},  // older; ping below 0
        {datagram(net_msg_state, {7, 7000, 0, 0}), 5000, 7000, 0, net_racing},
    };
    for (const row& r : rows) {
        // The clock field starts at byte 5 in both kinds, after the kind and the race, so it can
        // name the failing row.
        net_handle_datagram(r.d, now, now);
        EXPECT_EQ(race.step, r.step) << net_get_u32(&r.d[5]);
        EXPECT_EQ(net_server_tick, r.tick) << net_get_u32(&r.d[5]);
        EXPECT_EQ(net_ping_steps, r.ping) << net_get_u32(&r.d[5]);
        EXPECT_EQ(net_client.state, r.state) << net_get_u32(&r.d[5]);
    }
    EXPECT_EQ(console_count("1 minutes + 3 laps"), 1);  // the race length once
}

TEST_F(client_rig, ReliableNumbersWrapAround)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    // Set by hand to the last number before the wrap, so the next one expected after it is 0.
    net_client.recv_seq = 0xffffffffu;
    auto acked = [&](uint32_t seq) {
        int n = 0;
        for (const auto& d : server.received)
            n += d.size() == 13 && d[0] == net_msg_ack && net_get_u32(&d[9]) == seq;
        return n;
    };
    // Old and new are told apart by distance, not by size: with 0 expected, 0xfffffffe is two
    // behind and gets acknowledged again, while 1 is one ahead and is dropped. The acknowledgments
    // add up over the rows, hence 2 at the repeat.
    struct row {
        uint32_t seq;
        const char* text;
        int acks, shown;
        uint32_t next;
    } rows[] = {
        {0xffffffffu, "last", 1, 1, 0},
        {0xfffffffeu, "older", 1, 0, 0},   // handled long ago: acknowledged again
        {0xffffffffu, "last", 2, 1, 0},
        {1, "ahead", 0, 0, 0},             // from further ahead: dropped
        {0, "first", 1, 1, 1},
    };
    for (const row& r : rows) {
        server.send_raw(me(), datagram(net_msg_reliable, {r.seq}, std::string("\x13") + r.text));
        wait_for_datagram();
        step();
        // The acknowledgment also needs real time to arrive, so the server is pumped until the
        // expected number is there. For a row that expects none the loop does not run, and the
        // check looks at what has come so far.
        for (int k = 0; k < 200 && acked(r.seq) < r.acks; ++k)
            server.pump(50);
        EXPECT_EQ(acked(r.seq), r.acks) << r.text;
        EXPECT_EQ(console_count(r.text), r.shown) << r.text;
        EXPECT_EQ(net_client.recv_seq, r.next) << r.text;
    }
}

TEST_F(client_rig, AGateTableOfSeveralRecords)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    // Slots 9 to 11 now have bikes, so several records of one table can be applied. The own slot 3
    // is still left out.
    net_hooks.remote_bike = [](int slot) { return int(slot >= 9 && slot <= 11); };
    auto table = [](uint32_t seq, uint32_t race_id, int count, std::vector<std::array<int, 3>> records,
                    size_t cut) {
        bytes d = datagram(net_msg_reliable, {seq});
        d.push_back(net_reliable_gate);
        put32(d, race_id);
        put32(d, uint32_t(count));
        for (const auto& rec : records)
            for (int v : rec)
                put32(d, uint32_t(v));
        d.resize(d.size() - cut);
        return d;
    };
    // Five claimed, four whole and one cut; the own slot's is not applied.
    server.send_raw(me(), table(0, 7, 5, {{9, 0, 100}, {10, 1, 200}, {3, 4, 1}, {11, 2, 300}, {9, 1, 400}}, 1));
    wait_for_datagram();
    step();
    EXPECT_EQ(race.gates, (std::vector<std::array<int, 3>>{{9, 0, 100}, {10, 1, 200}, {11, 2, 300}}));
    // The finish is checked once after the table, not after each record.
    EXPECT_EQ(race.finish_checks, 1);
    // Another race's table: acknowledged, nothing applied.
    race.gates.clear();
    server.send_raw(me(), table(1, 8, 1, {{9, 3, 500}}, 0));
    wait_for_datagram();
    step();
    // The message itself was in order, so its number is used up although its content is for
    // another race. Without that the server would resend it and later messages would wait behind
    // it.
    EXPECT_TRUE(race.gates.empty());
    EXPECT_EQ(net_client.recv_seq, 2u);
    // A count past what any datagram holds.
    server.send_raw(me(), table(2, 7, 0x7fffffff, {{10, 5, 600}, {11, 6, 700}}, 0));
    wait_for_datagram();
    step();
    EXPECT_EQ(race.gates, (std::vector<std::array<int, 3>>{{10, 5, 600}, {11, 6, 700}}));
}

// The rider string goes whole only when it is shorter than its room: 982
// bytes in the client info, 465 in a rider update.
TEST_F(client_rig, TheRiderStringsShortFormWhenTheLongOneFillsItsRoom)
{
    auto rider_of_length = [](size_t length) {
        net_rider r{"crf250(2009)", "@a.png", "", "", "", "999", ""};
        // The fixed parts are the model with 12 characters, the gear name with 6, the number with
        // 3, and four '|' and two newlines. The name fills the rest, so 981 takes 981 - 27 = 954
        // letters.
        r.name = std::string(length - (12 + 6 + 3 + 6), 'n');
        return r;
    };
    // Returns the rider part of the last matching datagram, from byte `at` on, or an empty string
    // if none came. For reliable messages the sub-kind in byte 13 is checked too, as chat and gate
    // reports share the kind.
    auto sent_rider = [&](uint8_t kind, size_t at) {
        std::string text;
        for (const auto& d : server.received)
            if (d[0] == kind && d.size() > at && (kind != net_msg_reliable || d[13] == net_reliable_rider_update))
                text.assign(d.begin() + long(at), d.end());
        return text;
    };
    for (size_t length : {size_t(981), size_t(982)}) {
        SetUp();
        server.clients.clear();
        server.received.clear();
        net_local_rider = rider_of_length(length);
        // Formatting with plenty of room checks the arithmetic of the helper before anything rests
        // on it.
        ASSERT_EQ(net_format_rider_info(net_local_rider, 10000).size(), length);
        ASSERT_TRUE(run_until([] { return net_client.state == net_welcomed; }));
        step();
        std::string got = sent_rider(net_msg_client_info, 41);
        // The short form leaves out the gear: the 6 characters of "@a.png" and the four bars, 10
        // in all. A length of 981 is sent whole, while 982 shrinks to 972 and has no '|' left.
        EXPECT_EQ(got.size(), length < 982 ? length : length - 10) << length;
        EXPECT_EQ(got.find('|') != std::string::npos, length < 982) << length;
    }
    for (size_t length : {size_t(464), size_t(465)}) {
        SetUp();
        server.clients.clear();
        server.received.clear();
        ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
        // The rider changes only after the join, so the long string goes out as an update and not
        // in the client info. The flag asks for that update, and the client clears it once it has
        // taken up the change.
        net_local_rider = rider_of_length(length);
        net_rider_info_changed = 1;
        ASSERT_TRUE(run_until([&] { return !sent_rider(net_msg_reliable, 14).empty(); }, 128 * 2));
        std::string got = sent_rider(net_msg_reliable, 14);
        EXPECT_EQ(got.size(), length < 465 ? length : length - 10) << length;
        EXPECT_EQ(got.find('|') != std::string::npos, length < 465) << length;
        EXPECT_EQ(net_rider_info_changed, 0);
    }
}

// With fake lag (and loss) the client holds what it receives: with loss 0
// every datagram is handled, none before the lag has passed since its
// arrival; with loss 100 none is.
TEST_F(client_rig, FakeLagAndLossAgainstTheServer)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    server.silent = 1;  // only the raw datagrams below reach the client
    struct row {
        int loss;
        int shown;
    } rows[] = {{0, 20}, {100, 0}};
    // The numbers run on from row to row, as the connection stays the same and a number out of
    // turn would be dropped for that reason alone.
    uint32_t seq = 0;
    for (const row& r : rows) {
        console_clear();
        double sent = now;
        std::string text = "text " + std::to_string(r.loss);
        for (int i = 0; i < 20; ++i, ++seq)
            server.send_raw(me(), datagram(net_msg_reliable, {seq}, "\x13" + text));
        wait_for_datagram();
        // Two seconds, or as long as it takes for them all to arrive.
        for (int i = 0; i < 128 * 2 || (console_count(text) < r.shown && i < 128 * 60); ++i) {
            now += 1.0 / 128;
            race.step++;
            net_client_step(now, now, 0.25f, r.loss);
            server.pump(0);
            // Taken from before the sends, so the limit is on the strict side: a text shown by
            // then was held for less than the lag.
            if (now <= sent + 0.25) {
                EXPECT_EQ(console_count(text), 0) << now - sent;
            }
        }
        EXPECT_EQ(console_count(text), r.shown) << r.loss;
        // Leftovers are dropped so they can't show up in the next row, and the counter is set to
        // the number the client now waits for.
        net_client.held.clear();
        seq = net_client.recv_seq;
    }
}

// A flood of datagrams is handled 256 a step, so the step goes on.
TEST_F(client_rig, AtMost256DatagramsAStep)
{
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    server.silent = 1;
    // Held back a second on a clock that stands still, 300 texts gather.
    uint32_t seq = 0;
    for (int batch = 0; batch < 3; ++batch) {
        // "\x13" stands apart from "flood" because 'f' is a hex digit, and joined they would be
        // read as one longer escape. Sending 100 at a time keeps the socket's buffer from filling
        // before the client reads it.
        for (int i = 0; i < 100; ++i, ++seq)
            server.send_raw(me(), datagram(net_msg_reliable, {seq}, "\x13" "flood"));
        // The client reads the socket on each call, but with the clock standing still and a lag of
        // 1 s nothing held falls due, so the messages just gather.
        for (int k = 0; k < 50 && net_client.held.size() < seq; ++k) {
            wait_for_datagram();
            net_client_step(now, now, 1.0f, 0);
        }
    }
    ASSERT_EQ(net_client.held.size(), 300u);
    EXPECT_EQ(net_client.recv_seq, 0u);
    // A little over the lag, so all 300 fall due together. The first step handles 256 and the next
    // the remaining 44, though the clock has not moved between them: nothing is lost, only put
    // off.
    now += 1.01;
    net_client_step(now, now, 1.0f, 0);
    EXPECT_EQ(net_client.recv_seq, 256u);
    net_client_step(now, now, 1.0f, 0);
    EXPECT_EQ(net_client.recv_seq, 300u);
    EXPECT_EQ(console_count("flood"), 300);
}

}  // namespace

