/*
 * Runs the best-lap demo copy three times, with a write fault set, without one and with no last
 * lap recorded, and reads the best file back after each, so a half-written or lost best shows up.
 */
#include "race_fixture.h"

#include "foundation/files/stream.h"
#include "game/race/race_best_lap.h"

#include <fstream>
#include <sstream>

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(RaceTest, BestLapCopySurvivesAFailedWrite)
{
    // 5000 bytes against the old file's 8, so a partial copy could not pass for either.
    std::string attempt(5000, 'a');
    user_file("flat/lastlap.rvdemo", attempt);
    user_file("flat/fastlap.rvdemo", "old best");
    std::string best = home.path + "/Rutvale/flat/fastlap.rvdemo";
    file_replace_set_fault(1);
    EXPECT_FALSE(race_keep_best_lap_demo("flat"));
    file_replace_set_fault(0);
    EXPECT_EQ(read_file(best), "old best");
    EXPECT_TRUE(race_keep_best_lap_demo("flat"));
    EXPECT_EQ(read_file(best), attempt);
    // Without a recording nothing changes.
    std::filesystem::remove(home.path + "/Rutvale/flat/lastlap.rvdemo");
    EXPECT_FALSE(race_keep_best_lap_demo("flat"));
    EXPECT_EQ(read_file(best), attempt);
}

}  // namespace
