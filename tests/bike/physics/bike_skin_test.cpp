// Skins: the variant models a skin names, the fallbacks to the defaults,
// the warnings, and skin paths from outside that must stay in the data
// folders.
#include "bike/physics/bike_skin.h"
#include "bike/physics/bike_setup.h"

#include "bike/bike_fixture.h"
#include "foundation/image/image.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"

#include <cstring>

namespace {

// Makes bikes with skins from small generated files and checks which textures and models they end
// up with. The model text is a single triangle, enough for a load to succeed. The fixture first
// writes the default body files; each test then adds the skin files it needs before making a bike,
// since loading happens during creation. Results are judged by comparing the bike's handles with a
// load of the expected path, and by counting console lines since the last clear. Two rule tests
// check path handling on strings alone.
const char* const tiny_model = "  3 1\n0 0 0  0 0 1  0 0\n1 0 0  0 0 1  1 0\n0 1 0  0 0 1  0 1\n0 1 2\n";

// Supplies the default body texture and model, so that a failed skin has something to fall back
// to.
struct BikeSkin : BikeTest {
    // Writes a 4 by 4 image with all pixels zero and returns the name that user_file gives for it.
    std::string png(const std::string& name)
    {
        std::string at = user_file(name, "");
        uint8_t rgb[4 * 4 * 3] = {};
        std::string path = home.path + "/Rutvale/" + name;
        EXPECT_EQ(image_png_write_rgb(path.c_str(), rgb, 4, 4), 1) << name;
        return at;
    }
    void SetUp() override
    {
        BikeTest::SetUp();
        png("rider_body.png");
        user_file("rider_body.qb", tiny_model);
        // Drops whatever the set-up printed, so the line counts cover only the test's own bikes.
        console_clear();
    }
    bike_ptr make(const char* body_skin)
    {
        return bike_ptr(bike_create("crf250(2009)", 0, "1", body_skin, nullptr, nullptr, nullptr));
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int lines_containing(const char* text)
    {
        int n = 0;
        for (const std::string& l : console_lines_since_clear())
            n += l.find(text) != std::string::npos;
        return n;
    }
};

// The variant is the part of the skin's file name between its first and second hyphen, put after
// the base name. "@skins/a-b-c-d.png" gives "-b", and hyphens in a folder name do not count. With
// fewer than two hyphens there is no variant, and a base whose only dot is in its folder gives
// null too.
TEST(SkinRules, VariantPath)
{
    struct variant_case {
        const char *base, *skin, *extension, *want;
    };
    const variant_case cases[] = {
        {"@rider_body.qb", "@rider_body-red-2010.png", ".qb", "@rider_body-red.qb"},
        {"@rider_body.qb", "@skins/x-y/rider_body-red-2010.png", ".qb", "@rider_body-red.qb"},
        {"@rider_body.png", "@skins/a-b-c-d.png", ".foo", "@rider_body-b.foo"},
        {"@rider_body.qb", "@rider_body-red.png", ".qb", nullptr},
        {"@rider_body.qb", "@plain.png", ".qb", nullptr},
        {"@folder.x/rider_body", "@a-b-c.png", ".qb", nullptr},
    };
    for (const variant_case& c : cases) {
        mem_string got = skin_model_variant_path(c.base, c.skin, c.extension);
        if (c.want)
            EXPECT_STREQ(got.get(), c.want) << c.skin;
        else
            EXPECT_EQ(got, nullptr) << c.skin;
    }
}

// A name must start with @ and have something after it. Parent steps, backslashes, colons and a
// slash right after the @ are refused with null, as is a null name.
TEST(SkinRules, OnlySafeDataNamesAreSkins)
{
    EXPECT_STREQ(skin_path_checked("@skins/rider_body-a-b.png"), "@skins/rider_body-a-b.png");
    for (const char* bad : {"../x/rider_body-a-b.png", "/x/rider_body-a.png", "@../a.png",
                            "@a\\b.png", "@/etc/passwd", "@", "rider_body-a-b.png", "@c:x.png"})
        EXPECT_EQ(skin_path_checked(bad), nullptr) << bad;
    EXPECT_EQ(skin_path_checked(nullptr), nullptr);
}

// The skin's texture exists here, but without its variant model the texture is not used either:
// texture, model and reported skin name all go back to the defaults together.
TEST_F(BikeSkin, MissingVariantInTheSkinFolderFallsBackToTheDefaults)
{
    png("skins/rider_body-red-2010.png");
    bike_ptr b = make("@skins/rider_body-red-2010.png");
    // One line names both places searched, the data folder and the skin's own folder.
    EXPECT_EQ(lines_containing("Warning: Can't load @rider_body-red.qb or @skins/rider_body-red.qb"),
              1);
    EXPECT_EQ(b->body_texture, tex_load("@rider_body.png"));
    EXPECT_EQ(b->body_model, model_load("@rider_body.qb"));
    EXPECT_STREQ(bike_get_body_skin_name(b.get()), "@rider_body.png");
    // The plate and first-person models are optional.
    EXPECT_EQ(lines_containing("rider_body_fp.qb"), 0);
    EXPECT_EQ(lines_containing("rider_plate.qb"), 0);
}

TEST_F(BikeSkin, MissingVariantOfASkinWithoutFolder)
{
    png("rider_body-red-2010.png");
    bike_ptr b = make("@rider_body-red-2010.png");
    EXPECT_EQ(lines_containing("Warning: Can't load @rider_body-red.qb"), 1);
    // With no folder in the skin name both places would be the same path, so the warning gives
    // just one.
    EXPECT_EQ(lines_containing(" or "), 0);
    EXPECT_EQ(b->body_texture, tex_load("@rider_body.png"));
}

TEST_F(BikeSkin, VariantModelsFromTheDataFoldersOrTheSkinFolder)
{
    png("skins/rider_body-blue-1.png");
    user_file("rider_body-blue.qb", tiny_model);
    // The normal map is named after the variant (rider_body-blue), not after the full skin name.
    png("rider_body-blue_norm.png");
    bike_ptr blue = make("@skins/rider_body-blue-1.png");
    EXPECT_EQ(blue->body_model, model_load("@rider_body-blue.qb"));
    EXPECT_EQ(blue->body_texture, tex_load("@skins/rider_body-blue-1.png"));
    EXPECT_EQ(blue->body_normal_map, tex_load("@rider_body-blue_norm.png"));
    EXPECT_STREQ(bike_get_body_skin_name(blue.get()), "@skins/rider_body-blue-1.png");

    // No green model exists in the data folder, so the one beside the skin must be found.
    png("skins/rider_body-green-1.png");
    user_file("skins/rider_body-green.qb", tiny_model);
    // The specular map here follows the full skin name, including the -1.
    png("skins/rider_body-green-1_spec.png");
    bike_ptr green = make("@skins/rider_body-green-1.png");
    EXPECT_EQ(green->body_model, model_load("@skins/rider_body-green.qb"));
    EXPECT_EQ(green->body_specular_map, tex_load("@skins/rider_body-green-1_spec.png"));
    EXPECT_EQ(lines_containing("Warning: Can't load @rider_body"), 0);
}

TEST_F(BikeSkin, PathsFromOutsideOpenNothingOutsideTheDataFolders)
{
    for (const char* bad :
         {"../x/rider_body-a-b.png", "/x/rider_body-a.png", "@../a.png", "@a\\b.png"}) {
        // Cleared per name, so that a message from one cannot count against the next.
        console_clear();
        bike_ptr b = make(bad);
        EXPECT_EQ(b->body_texture, tex_load("@rider_body.png")) << bad;
        EXPECT_EQ(b->body_model, model_load("@rider_body.qb")) << bad;
        // Fragments of the refused names. A warning containing one would show that the path had
        // reached a loader.
        for (const char* part : {"../", "/x/", "a\\b", "rider_body-a"})
            EXPECT_EQ(lines_containing(part), 0) << bad << " " << part;
    }
}

}  // namespace
