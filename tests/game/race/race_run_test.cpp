// A whole race on the sample track: the program starts as a player starts
// it, six robots race one lap, and the race log lists them all. Each run is
// a child process of its own with a private user folder.
#include "program_child.h"

#include "bike/pending/bike.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int robots = 6;
constexpr int step_limit = 10 * 60 * 128;  // ten simulated minutes

// In the child: the race from start-up to shut-down.
int race_child(const std::string& home)
{
    if (!program_child_startup(home, {"--track", "pinegully"}))
        return 10;
    int codes[max_riders] = {};
    for (int i = 0; i < robots; i++)
        codes[i] = lineup_robot;
    race_reset(codes, 0, 0, 0, 1, 0);
    while (!race.race_over && race.race_clock < step_limit)
        race_tick();
    int over = race.race_over;
    if (!over)
        for (int i = 0; i < robots; i++)
            if (bikes[i])
                std::fprintf(stderr, "slot %d: %d gates at step %d\n", i, bikes[i]->gates_passed, race.race_clock);
    shell_shutdown();
    return over ? 0 : 11;
}

// Runs one race in a child; the race log's text.
std::string run_race(int run, const scratch_folder& made)
{
    std::string home = program_child_home(run, made);
    program_child_run(run, [&] { return race_child(home); });
    std::ifstream in(home + "/Rutvale/results.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

// Seconds of a "m:ss.mmm" time.
double seconds_of(const std::string& t)
{
    int m = 0;
    double s = 0;
    return std::sscanf(t.c_str(), "%d:%lf", &m, &s) == 2 ? m * 60 + s : -1;
}

TEST(RaceRun, SixRobotsFinishALapOfPinegullyTheSameEveryRun)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    scratch_folder first_home("rv_race_run");
    std::string first = run_race(1, first_home);
    std::vector<std::string> rows = lines_of(first);
    ASSERT_GE(rows.size(), size_t(2 + robots + 3 * robots)) << first;
    EXPECT_EQ(rows[0].find("Time=0.00|Laps=1|Track=pinegully|Date="), 0u) << rows[0];
    double previous = 0;
    for (int r = 0; r < robots; r++) {
        const std::string& row = rows[size_t(2 + r)];
        std::vector<std::string> cells;
        std::stringstream cut(row);
        for (std::string c; std::getline(cut, c, '|');)
            cells.push_back(c);
        ASSERT_EQ(cells.size(), 6u) << row;
        EXPECT_EQ(std::stoi(cells[2]), 1) << row;
        double total = seconds_of(cells[3].substr(cells[3].find_first_not_of(' ')));
        EXPECT_GE(total, previous) << row;
        previous = total;
    }
    // Six gate logs, each its count and then that many times.
    int logs = 0;
    for (size_t i = 2 + robots; i < rows.size(); i++)
        if (!rows[i].empty() && rows[i][0] != ' ')
            logs++;
    EXPECT_EQ(logs, robots);

    scratch_folder second_home("rv_race_run");
    std::string second = run_race(2, second_home);
    auto dateless = [](const std::string& text) { return text.substr(text.find("\r\n")); };
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(dateless(first), dateless(second));
}

}  // namespace
