// The network race's part of the race step, in-process on the bike
// fixture's flat ground with a socket standing for the connection: remote
// riders posed from the history when watching and carried ahead of their
// last state when racing, the local rider meeting only riders heard from
// within the last second, and silent riders letting the race end.
#include "race_fixture.h"

#include "bike/physics/bike_state.h"
#include "bike/physics/bike_timing.h"
#include "game/demo/state_history.h"
#include "game/net/client.h"
#include "game/race/race_online.h"
#include "game/race/race_setup.h"
#include "game/race/race_step.h"
#include "game/race/race_step_calls.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

void note(const char* what, const bike* b)
{
    calls.push_back(std::string(what) + " " + std::to_string(b->slot));
}

void note_pair(const char* what, const bike* a, const bike* b)
{
    calls.push_back(std::string(what) + " " + std::to_string(a->slot) + " " + std::to_string(b->slot));
}

// The real modules but for the contacts and the rider updates, which are
// only noted.
race_step_calls recording()
{
    race_step_calls c = race_real_calls;
    c.collide_track = [](bike* b, int) { note("track", b); };
    c.collide_skip = [](bike* b) { note("skip", b); return 1; };
    c.collide_bike = [](bike* a, bike* b, int) { note_pair("pair", a, b); return 0; };
    c.collide_bike_damped = [](bike* a, bike* b, int) { note_pair("damped", a, b); return 0; };
    c.autopilot = [](bike* b, const race_clock_view&) { note("autopilot", b); };
    c.bike_step = [](bike* b, const race_clock_view&) { note("bike step", b); };
    c.gate_step = [](bike* b, const race_clock_view&) { note("gate", b); };
    c.emit_dirt = [](bike*, int, int) {};
    c.record_frame = [] {};
    return c;
}

struct RaceOnlineTest : RaceTest {
    void SetUp() override
    {
        RaceTest::SetUp();
        net_reset_client();
        net_socket = net_udp_open();
        net_client.slot = 3;
        net_grid_position = 0;
        bike_state_history_reset();
        calls.clear();
    }
    void TearDown() override
    {
        race_calls = race_real_calls;
        net_reset_client();
        bike_state_history_reset();
        RaceTest::TearDown();
    }
    static bike* add(int slot, slot_kind_code kind, float x)
    {
        bike* b = bike_create("cr125", slot, "7", nullptr, nullptr, nullptr, nullptr);
        bikes[slot] = b;
        race.slot_kind[slot] = kind;
        race_place_bike(b, x, 300, 0);
        if (kind == slot_from_outside)
            bike_disable_bodies(b);
        else
            bike_enable_bodies(b);
        return b;
    }
    static double frame_x(const bike* b) { return dBodyGetPosition(b->bodies[bike_body_frame])[0]; }
};

TEST_F(RaceOnlineTest, AWatchingClientShowsRemoteRidersAsTheyWere127StepsBack)
{
    net_grid_position = net_no_slot;
    add(3, slot_local_player, 200);
    bike* remote = add(9, slot_from_outside, 300);
    packed_bike_state at100, at110;
    bike_pack_state(remote, at100);
    double x100 = frame_x(remote);
    race_place_bike(remote, 310, 300, 0);
    bike_pack_state(remote, at110);
    bike_state_history_append(9, 100, at100);
    bike_state_history_append(9, 110, at110);

    struct row {
        int clock;
        double x;  // the frame's x after placing
    } rows[] = {{105 + 127, x100 + 5}, {100 + 127, x100}, {110 + 127, x100 + 10}, {400, x100 + 10}, {150, x100}};
    for (const row& r : rows) {
        race_place_bike(remote, 500, 300, 0);  // anywhere else
        race.race_clock = r.clock;
        race_place_remote_riders();
        EXPECT_NEAR(frame_x(remote), r.x, 0.01) << r.clock;
    }
    // The local rider stays where it is.
    EXPECT_NEAR(frame_x(bikes[3]), 200, 2);
}

TEST_F(RaceOnlineTest, ARacingClientCarriesRemoteRidersAheadAtMost64Steps)
{
    add(3, slot_local_player, 200);
    bike* remote = add(9, slot_from_outside, 300);
    struct row {
        uint32_t last;
        int clock;
        int steps;  // the steps carried ahead
    } rows[] = {{100, 110, 10}, {100, 164, 64}, {100, 1000, 64}, {100, 100, 0}, {100, 90, 0}, {0, 50, 0}};
    race_place_bike(remote, 300, 300, 0);
    packed_bike_state last;
    bike_pack_state(remote, last);
    for (const row& r : rows) {
        bike_unpack_state(remote, last, 5, 0, 0);  // the state it is carried from
        double x0 = frame_x(remote);
        dBodySetLinearVel(remote->bodies[bike_body_frame], 12.8, 0, 0);  // 0.1 ft a step
        net_client.last_state_tick[9] = r.last;
        race.race_clock = r.clock;
        race_place_remote_riders();
        EXPECT_NEAR(frame_x(remote) - x0, 0.1 * r.steps, 1e-4) << r.last << " " << r.clock;
    }
}

TEST_F(RaceOnlineTest, TheLocalRiderMeetsOnlyRidersHeardFromWithinASecond)
{
    race_calls = recording();
    add(3, slot_local_player, 200);
    add(9, slot_from_outside, 300);
    add(12, slot_from_outside, 400);
    add(20, slot_from_outside, 500);
    race.race_clock = 1000;
    net_client.last_state_tick[9] = 990;          // heard lately
    net_client.last_state_tick[12] = 1000 - 128;  // a second ago: silent
    net_client.last_state_tick[20] = 1000 - 127;
    dBodySetLinearVel(bikes[20]->bodies[bike_body_frame], 0, 0, 5);  // the faster: met first

    race_contacts_online();
    EXPECT_EQ(calls, (std::vector<std::string>{"skip 9", "skip 20", "track 3", "damped 3 20", "damped 3 9"}));
    EXPECT_EQ(race_heard_lately(3), 1);
    EXPECT_EQ(race_heard_lately(12), 0);

    // Watching: the local rider meets the ground only.
    calls.clear();
    net_grid_position = net_no_slot;
    race_contacts_online();
    EXPECT_EQ(calls, (std::vector<std::string>{"skip 9", "skip 20", "track 3"}));

    // No local bike: nobody meets anything.
    calls.clear();
    net_grid_position = 0;
    net_client.slot = 5;
    race_contacts_online();
    EXPECT_EQ(calls, (std::vector<std::string>{"skip 9", "skip 20"}));
}

TEST_F(RaceOnlineTest, RemoteRidersArePosedNotSimulatedAndTheServerGivesTheirGates)
{
    race_calls = recording();
    add(3, slot_local_player, 200);
    bike* remote = add(9, slot_from_outside, 300);
    race.race_clock = 1000;
    net_client.last_state_tick[9] = 1000;
    bike_enable_bodies(remote);  // whatever enabled it, the step disables it again
    race_tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"skip 9", "track 3", "damped 3 9", "bike step 3", "gate 3",
                                               "bike step 9"}));
    EXPECT_FALSE(dBodyIsEnabled(remote->bodies[bike_body_frame]));
    EXPECT_EQ(race.race_clock, 1001);
}

TEST_F(RaceOnlineTest, RidersSilentForASecondNoLongerHoldTheRaceOpen)
{
    set_laps(5, 5);
    track_folder = "flat";
    race.race_clock = 20000;
    rider(3, "cr125", "11", {640, 1920, 3200, 4480, 8352});
    rider(9, "cr125", "22", {640, 1920});
    race.slot_kind[3] = slot_local_player;
    race.slot_kind[9] = slot_from_outside;
    struct row {
        uint32_t last;
        int online;
        int over;
    } rows[] = {{20000 - 10, 1, 0}, {20000 - 128, 1, 1}, {20000 - 128, 0, 0}};
    for (const row& r : rows) {
        race.race_over = 0;
        net_client.last_state_tick[9] = r.last;
        int socket = net_socket;
        if (!r.online)
            net_socket = -1;
        race_check_finish();
        net_socket = socket;
        EXPECT_EQ(race.race_over, r.over) << r.last << " " << r.online;
    }
    // The own rider holds it open however long since its last state.
    race.race_over = 0;
    bike_set_gate_count(bikes[3], 2);
    bike_set_gate_count(bikes[9], 5);
    for (int g = 2; g < 5; g++)
        bike_set_gate_time(bikes[9], g, 9000 + g);
    net_client.last_state_tick[3] = 1;
    net_client.last_state_tick[9] = 20000 - 1;
    race_check_finish();
    EXPECT_EQ(race.race_over, 0);
}

}  // namespace
