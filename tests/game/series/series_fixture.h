#pragma once
// For series tests: a user folder and an empty installation folder of the
// test's own, one installed track "pinegully", and series texts built from
// parts.
#include "foundation/core/console.h"
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "game/series/series.h"
#include "game/shell.h"
#include "support/scratch_folder.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Forty points: the given ones first, then zeros.
inline std::string series_points(std::vector<int> given)
{
    std::string s;
    for (int i = 0; i < series_slots; i++)
        s += std::to_string(i < int(given.size()) ? given[size_t(i)] : 0) + " ";
    return s + "\n";
}

// One event on pinegully; `round` empty means it closes no round.
inline std::string series_event_text(const std::string& name, std::vector<int> round = {50, 40, 30},
                                     std::vector<int> moto = {25, 22, 20, 18},
                                     const std::string& limits = "0 1",
                                     const std::string& track = "pinegully")
{
    return name + " " + track + " " + limits + "\n" + series_points(moto) + series_points(round);
}

// The head of a series file: title, count and skill, numbers, event count.
inline std::string series_head(const std::string& title, int n, const std::string& skill,
                               const std::string& numbers, int events)
{
    return title + "\n" + std::to_string(n) + " " + skill + "\n" + numbers + "\n" +
           std::to_string(events) + "\n";
}

struct SeriesTest : testing::Test {
    scratch_folder scratch{"rvseries"};
    std::string user = scratch.path + "/Rutvale";
    void SetUp() override
    {
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(scratch.path + "/install");
        setenv("XDG_DATA_HOME", scratch.path.c_str(), 1);
        setenv("RV_HOME", (scratch.path + "/install").c_str(), 1);
        reset_folders();
        program.tracks = {{"pinegully", "Pine Gully"}, {"flat", "Flat"}};
        series_list.clear();
        series_running_event = {};
        console_clear();
    }
    void TearDown() override
    {
        series_set_standings_write(nullptr);
        file_replace_set_fault(0);
        series_list.clear();
        series_running_event = {};
        program.tracks.clear();
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        reset_folders();
    }
    static void reset_folders()
    {
        data_folders_test_reset();
        file_index_test_reset();
    }
    void put(const std::string& name, const std::string& text) const
    {
        std::filesystem::path p = user + "/" + name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string standings(const std::string& file) const
    {
        return read_text(user + "/" + file + "_standings");
    }
    // Loads the series of the folders as they are now.
    void load()
    {
        reset_folders();
        console_clear();
        series_load_all();
    }
    std::vector<std::string> user_files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(user))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
