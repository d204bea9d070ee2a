// The order of one race step's calls into the other modules, watched
// through the step's call table.
#include "race_fixture.h"

#include "game/race/race_setup.h"
#include "game/race/race_step.h"
#include "game/race/race_step_calls.h"

#include <string>
#include <vector>

namespace {

// Outlives a single test and grows with each step, so it is cleared before a step whose calls are
// to be compared.
std::vector<std::string> calls;
std::vector<int> ahead_slots;  // the field whose terrain tests ran ahead, last step

void note(const char* what, const bike* b = nullptr)
{
    calls.push_back(b ? std::string(what) + " " + std::to_string(b->slot) : std::string(what));
}

// The entries fill the table by position, so their order must match the fields of race_step_calls.
// They only record and return fixed results: with the world step replaced, the solver moves no
// body between ticks.
const race_step_calls recording = {
    [](bike* b, int) { note("track", b); },
    [](bike* b) { note("skip", b); return 1; },
    [](bike* a, bike* b, int) { calls.push_back("pair " + std::to_string(a->slot) + " " + std::to_string(b->slot)); return 0; },
    [](bike* b, int, int) { note("dirt", b); },
    [](dWorldID, dReal) { note("world step"); return 1; },
    [](dJointGroupID) { note("group emptied"); },
    [](bike* b, const race_clock_view&) { note("autopilot", b); },
    [](bike* b, const race_clock_view&) { note("bike step", b); },
    [](bike* b, const race_clock_view&) { note("gate", b); },
    [](int) { note("roost"); },
    [] { note("frame"); },
    [](bike* a, bike* b, int) { calls.push_back("damped " + std::to_string(a->slot) + " " + std::to_string(b->slot)); return 0; },
    [](std::span<bike* const> field, int) {
        // Kept apart from the call log, so the expected sequence has no entry for this call.
        ahead_slots.clear();
        for (const bike* b : field)
            ahead_slots.push_back(b->slot);
    },
};

struct RaceStepOrderTest : RaceTest {
    void SetUp() override
    {
        RaceTest::SetUp();
        race_calls = recording;
        calls.clear();
    }
    void TearDown() override
    {
        // The table is global, so the real calls go back in before the base fixture cleans up and
        // other tests tick the race.
        race_calls = race_real_calls;
        RaceTest::TearDown();
    }
};

TEST_F(RaceStepOrderTest, OneStepCallsEachModuleInTurn)
{
    const slot_kind_code kinds[] = {slot_local_player, slot_robot, slot_from_outside};
    for (int i = 0; i < 3; i++) {
        bikes[i] = bike_create("cr125", i, "7", nullptr, nullptr, nullptr, nullptr);
        race.slot_kind[i] = kinds[i];
        race_place_bike(bikes[i], 300 + 10 * float(i), 300, 0);
        bike_enable_bodies(bikes[i]);
    }
    // The robot is the faster: it meets the others first.
    dBodySetLinearVel(bikes[1]->bodies[bike_body_frame], 0, 0, -20);
    race.race_clock = 0;
    race_tick();
    // The world step comes before the contact group is emptied, since the solver needs those
    // joints. Riders then go in slot order, each with its bike step before its gate check; only
    // the robot in slot 1 gets an autopilot call first.
    const std::vector<std::string> first = {
        "track 0",   "track 1",     "skip 2", "pair 1 0",      "dirt 0",      "dirt 1", "dirt 2",
        "world step", "group emptied", "bike step 0", "gate 0", "autopilot 1", "bike step 1",
        "gate 1",    "bike step 2", "gate 2", "roost",         "frame",
    };
    EXPECT_EQ(calls, first);
    EXPECT_EQ(ahead_slots, (std::vector<int>{0, 1}));  // not the rider driven from outside
    EXPECT_EQ(race.race_clock, 1);

    // The first rider to throw dirt turns with the clock.
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"dirt 1", "dirt 2", "dirt 0"}, std::vector<std::string>{"dirt 2", "dirt 0", "dirt 1"}}) {
        // The starting slot matches the clock modulo the three riders: clock 1 gives 1, 2, 0 and
        // clock 2 gives 2, 0, 1.
        calls.clear();
        race_tick();
        std::vector<std::string> dirt;
        for (const std::string& c : calls)
            if (c.rfind("dirt", 0) == 0)
                dirt.push_back(c);
        EXPECT_EQ(dirt, order);
    }
}

}  // namespace
