/*
 * Checks that the fixture files have the properties other tests rely on. The two sound tracks must
 * have matching sizes throughout, and each damaged file must fail in its own way. All paths are
 * built from RV_FIXTURE_DIR.
 */
#include "data_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string fixture(const std::string& name)
{
    return std::string(RV_FIXTURE_DIR) + "/" + name;
}

} // namespace

TEST(fixtures, flat_track_and_track_without_gates)
{
    for (const char* dir : {"flat", "nogates"}) {
        SCOPED_TRACE(dir);
        std::vector<uint8_t> hf = read_bytes(fixture(std::string(dir) + "/terrain.hf"));
        std::string head(hf.begin(), hf.begin() + 31);
        EXPECT_EQ(head, "6 4.000000 0.000000 10.000000\n:");
        // Level 6 gives 2 * 64 + 1 = 129 points a side at two bytes each, and 64 by 64 one-byte
        // tiles in the tilemap.
        EXPECT_EQ(hf.size(), head.size() + 129u * 129 * 2);
        picture shading;
        ASSERT_TRUE(pnm_decode(read_bytes(fixture(std::string(dir) + "/shading.ppm")), shading));
        EXPECT_EQ(shading.w, 129);
        EXPECT_EQ(read_bytes(fixture(std::string(dir) + "/tilemap")).size(), 64u * 64);
        EXPECT_TRUE(std::filesystem::exists(fixture(std::string(dir) + "/ground.png")));
    }
    EXPECT_TRUE(std::filesystem::exists(fixture("flat/timing_gates")));
    EXPECT_FALSE(std::filesystem::exists(fixture("nogates/timing_gates")));
    EXPECT_FALSE(std::filesystem::exists(fixture("nogates/desc")));
}

TEST(fixtures, damaged_archives_fail_the_directory_rules)
{
    for (const char* name : {"no-end.saf", "negative-size.saf", "past-end.saf", "no-newline.saf"}) {
        std::vector<saf_entry> dir;
        EXPECT_NE(saf_parse(read_bytes(fixture(std::string("damaged/") + name)), dir), "") << name;
    }
    picture p;
    EXPECT_FALSE(png_decode(read_bytes(fixture("damaged/truncated.png")), p));
    picture shading;
    // This picture must decode, because its damage is only a width that does not match the 129
    // points of the terrain.
    ASSERT_TRUE(pnm_decode(read_bytes(fixture("damaged/bad-shading/shading.ppm")), shading));
    EXPECT_NE(shading.w, 129);
}
