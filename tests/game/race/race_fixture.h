#pragma once
// For race tests: the bike fixture's world, data folders and flat ground,
// with every slot empty and the race state of a race by laps on a track
// whose timing the test sets.
#include "bike/bike_fixture.h"
#include "game/race/race_order.h"
#include "game/race/race_state.h"
#include "track/load/track_choice.h"
#include "track/objects/statue.h"
#include "track/objects/timing.h"

#include <initializer_list>

struct RaceTest : BikeTest {
    void SetUp() override
    {
        BikeTest::SetUp();
        timing = {};
        statues.count = 0;
        clear_race();
    }
    void TearDown() override
    {
        clear_race();
        timing = {};
        track_folder = nullptr;
        BikeTest::TearDown();
    }
    static void clear_race()
    {
        race = {};
        for (int i = 0; i < max_riders; i++) {
            bike_destroy(bikes[i]);
            bikes[i] = nullptr;
            race.slot_kind[i] = slot_from_outside;
        }
        race.race_laps = race.final_lap = race.half_way_lap = 1;
    }
    static void set_laps(int first, int normal)
    {
        timing.gate_count = std::max(first, normal);
        timing.first_lap_length = first;
        timing.normal_lap_length = normal;
    }
    // A bike in `slot` that passed gates at start + each offset (-1: missed).
    static bike* rider(int slot, const char* model, const char* number, std::initializer_list<int> offsets,
                       int start = 0)
    {
        bike* b = bike_create(model, slot, number, nullptr, nullptr, nullptr, nullptr);
        bikes[slot] = b;
        race.slot_kind[slot] = slot_robot;
        int i = 0;
        for (int o : offsets)
            bike_set_gate_time(b, i++, o < 0 ? -1 : start + o);
        b->gates_passed = i;
        return b;
    }
};
