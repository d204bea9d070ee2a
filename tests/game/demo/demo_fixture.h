#pragma once
// For demo tests: the race fixture with the tracks "flat" and "pinegully"
// known, no command-line demo and nothing played or recorded.
#include "../race/race_fixture.h"

#include "bike/sound/engine_sound.h"
#include "foundation/core/console.h"
#include "game/demo/demo_play.h"
#include "game/demo/demo_record.h"
#include "game/options.h"
#include "game/shell.h"

#include <fstream>
#include <sstream>
#include <string>

struct DemoTest : RaceTest {
    std::string demo_path;
    void SetUp() override
    {
        RaceTest::SetUp();
        program.tracks = {{"flat", "Flat"}, {"pinegully", "Pine Gully"}};
        options.demo_argument = nullptr;
    }
    void TearDown() override
    {
        demo_play_close();
        demo_record_close();
        for (engine_sound& e : engine_sounds)
            e.level = 1;
        options = {};
        program.tracks.clear();
        RaceTest::TearDown();
    }
    // Writes the demo as the user file and makes it the one to play.
    void given_demo(const std::string& bytes)
    {
        demo_path = user_file("demos/given.rvdemo", bytes);
        options.demo_argument = demo_path.c_str();
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string user_path(const std::string& name) const { return home.path + "/Rutvale/" + name; }
};
