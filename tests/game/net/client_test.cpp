// The race client against the loopback test server, on a fake clock of
// one race step per call: handshake, password, and what each kind of
// server datagram leads to.
#include "game/net/client.h"
#include "race_server.h"

#include "foundation/core/console.h"
#include "game/demo/state_history.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct fake_race {
    int step = 0;
    int set_ups = 0;
    std::array<uint8_t, 20> digest{};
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
    h.track_known = [](std::string_view n) { return int(n == "pinegully"); };
    h.set_up = [](const int*, std::string_view, int, int) { race.set_ups++; };
    h.track_matches = [](std::span<const uint8_t, 20> d) {
        return int(race.has_track && std::equal(d.begin(), d.end(), race.digest.begin()));
    };
    h.race_step = [] { return race.step; };
    h.set_race_step = [](int s) { race.step = s; };
    h.pack_bike = [](int, std::span<uint8_t, net_bike_state_size> out) {
        std::fill(out.begin(), out.end(), uint8_t(0));
        return 1;
    };
    h.remote_bike = [](int slot) { return int(slot == 9); };
    h.apply_state = [](int, std::span<const uint8_t, net_bike_state_size>, int) {
        race.states_applied++;
    };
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

struct client_rig : ::testing::Test {
    race_server server;
    double now = 1;  // game and platform clock, seconds

    void SetUp() override
    {
        net_reset_client();
        net_password.clear();
        race = {};
        race.step = 1;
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
        now += 1.0 / 128;
        race.step++;
        net_client_step(now, now, 0, 0);
        server.pump(0);
    }
    // Steps at least once, until done() or a (generous) step count; 1 when done.
    int run_until(const std::function<bool()>& done, int steps = 20000)
    {
        for (int i = 0; i < steps; ++i) {
            step();
            if (done())
                return 1;
        }
        return 0;
    }
    const race_server_client& me() { return server.clients.at(0); }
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
    EXPECT_EQ(me().rider, "crf250(2009)||||\n999\nJoe Motocross");
    // The first clock sets the race step; states of 60 bytes follow.
    EXPECT_GE(race.step, 1000);
    ASSERT_TRUE(run_until([&] {
        for (const auto& d : server.received)
            if (d.size() == 60 && d[0] == net_msg_state)
                return true;
        return false;
    }));
    EXPECT_GT(net_server_tick, 0);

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
    for (int k = 0; k < 1000; ++k)
        EXPECT_EQ(std::strstr(console_line_back(k), "hunter2"), nullptr);
    net_reset_client();

    net_server_name = "127.0.0.1:" + std::to_string(server.port());
    net_password = "wrong";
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
    auto raw = [&](std::vector<uint8_t> d, int second = 0) {
        server.send_raw(me(), d, second);
        server.received.clear();
        step();
    };
    auto u32 = [](std::vector<uint8_t>& d, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.push_back(uint8_t(v >> (8 * i)));
    };
    auto reliable = [&](uint32_t seq, uint8_t sub, const std::string& text) {
        std::vector<uint8_t> d{net_msg_reliable};
        u32(d, seq);
        d.push_back(sub);
        d.insert(d.end(), text.begin(), text.end());
        return d;
    };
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
    EXPECT_EQ(net_client.recv_seq, 1u);

    // A gate table: only slot 9 (remote, with a bike), gate in range,
    // records inside the datagram; the finish check follows.
    std::vector<uint8_t> gate{net_msg_reliable};
    u32(gate, 1);
    gate.push_back(net_reliable_gate);
    u32(gate, 7);
    u32(gate, 6);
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
    raw(states({{9 | 5 << 6, 50}, {9, 50}, {3, 60}, {45, 60}}, 4, 0));
    EXPECT_EQ(race.states_applied, 1);
    EXPECT_EQ(net_client.ping[9], 5);
    EXPECT_EQ(net_client.last_state_tick[9], 50u);
    raw(states({{9, 70}, {9, 80}}, 1000, 1));
    EXPECT_EQ(race.states_applied, 2);
    EXPECT_EQ(net_client.last_state_tick[9], 70u);
    EXPECT_TRUE(console_has("State packet too small"));

    // From another port: ignored.
    raw(reliable(2, net_reliable_text, "from elsewhere"), 1);
    EXPECT_FALSE(console_has("from elsewhere"));

    // Restart: not greater ignored, greater taken.
    std::vector<uint8_t> restart{net_msg_restart};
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
    server.silent = 1;
    double silent_from = now;
    ASSERT_TRUE(run_until([] { return net_client.state == net_leaving; }, 128 * 40));
    EXPECT_TRUE(console_has("Server not responding"));
    EXPECT_LE(now - silent_from, 31);
    double leaving_from = now;
    ASSERT_TRUE(run_until([] { return net_socket == -1; }, 128 * 10));
    EXPECT_LE(now - leaving_from, 5.1);
    EXPECT_EQ(race.multiplayer_page, 1);
}

TEST_F(client_rig, FakeLossDropsEverything)
{
    for (int i = 0; i < 128 * 3; ++i) {
        now += 1.0 / 128;
        net_client_step(now, now, 0, 100);
        server.pump(0);
    }
    EXPECT_EQ(net_client.state, net_contacting);
    EXPECT_GE(server.received.size(), 3u);
}

TEST_F(client_rig, FakeLagHoldsEachDatagram)
{
    net_client_step(now, now, 0.25f, 0);
    server.pump(60000);  // the hello; the welcome is on its way back
    double first = now;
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
    while (now < from + 1.2)
        step();
    std::vector<uint8_t> want = {0x11, 3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0x13};
    want.insert(want.end(), text.begin(), text.end());
    int sent = 0;
    for (const auto& d : server.received)
        sent += d == want;
    EXPECT_EQ(sent, 3);  // at once, after 0.5 s and after 1 s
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
    o.track_acked = o.ready = o.has_state = 1;
    o.state_step = step;
    o.state.fill(0x5a);
    return o;
}

TEST_F(client_rig, RelayedRiderAndStatesReachTheTablesAndHistory)
{
    server.clients_wanted = 2;
    server.clients.push_back(other_rider(9, 50));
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
    ASSERT_TRUE(run_until([] { return net_client.last_state_tick[9] == 50; }, 128 * 2));
    EXPECT_EQ(race.states_applied, 1);
    std::array<uint8_t, net_bike_state_size> seen;
    bike_state_history_sample(9, seen, 50);
    EXPECT_EQ(seen[0], 0x5a);
    EXPECT_EQ(seen[38], 0x5a);
    // The own state of every step is in the history too.
    bike_state_history_sample(3, seen, race.step);
    EXPECT_EQ(seen[0], 0x11);
}

TEST_F(client_rig, ChatAndGateReportsAreRelayed)
{
    server.clients.push_back(other_rider(9, 50));
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }));
    std::string text = "hello";
    net_queue_reliable(net_reliable_text, reinterpret_cast<const uint8_t*>(text.data()), 5);
    ASSERT_TRUE(run_until([] { return console_has("Joe Motocross: hello"); }, 128 * 4));
    EXPECT_EQ(console_count("Joe Motocross: hello"), 1);

    // The local rider passes a gate: the other rider is sent a gate table.
    net_hooks.gate_count = [](int, int* count, int* step) {
        *count = 2;
        *step = 777;
        return 1;
    };
    ASSERT_TRUE(run_until([&] {
        race_server_client* o = server.client_in_slot(9);
        return o && !o->outbox.empty() && o->outbox.back()[0] == net_reliable_gate;
    }, 128 * 4));
    const race_server_bytes& table = server.client_in_slot(9)->outbox.back();
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(net_get_u32(&table[1]), 7u);    // race
    EXPECT_EQ(net_get_u32(&table[5]), 1u);    // one record
    EXPECT_EQ(net_get_u32(&table[9]), 3u);    // our slot
    EXPECT_EQ(net_get_u32(&table[13]), 1u);   // gate index = count - 1
    EXPECT_EQ(net_get_u32(&table[17]), 777u); // its step
}

TEST_F(client_rig, GridPositionOutsideTheGridWatches)
{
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
    ASSERT_TRUE(run_until([] { return net_client.state == net_restart_pending; }, 128 * 2));
    ASSERT_TRUE(run_until([] { return net_client.state == net_racing; }, 128 * 10));
    EXPECT_EQ(net_client.race, 8u);
    EXPECT_EQ(race.set_ups, 2);
    EXPECT_TRUE(console_has("Sending restart"));
}

}  // namespace
