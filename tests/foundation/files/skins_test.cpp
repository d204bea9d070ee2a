/*
 * Checks skin_list_variants, which fills two parallel lists from the indexed pictures whose file
 * name starts with a prefix. Entry 0 is the default, with a null path; each later entry pairs an
 * "@" path with the text between the prefix and ".png".
 */
#include "foundation/files/skins.h"
#include "file_fixture.h"

namespace {

class Skins : public file_world {};

std::vector<std::string> texts(const growable_array<const char*>& a)
{
    std::vector<std::string> out;
    for (const char* s : a)
        out.push_back(s ? s : "<null>");
    return out;
}

TEST_F(Skins, ListsMatchingPicturesInIndexOrder)
{
    // Left out are the _norm and _spec pictures, the .ppm, the other prefix, and other.png, where
    // only the folder matches. An empty variant name is kept.
    for (const char* name : {"sub/rider_body-red.png", "rider_body-blue.png", "rider_body-blue_norm.png",
                             "rider_body-blue_spec.png", "rider_body-x.ppm", "rider_head-a.png",
                             "z/rider_body-.png", "rider_body-dir/other.png"})
        write_whole(install / name, "");
    write_whole(install / "s.saf", saf_bytes({{"packs/rider_body-green.png", ""}}));

    growable_array<const char*> paths, names;
    skin_list_variants(paths, names, "rider_body-");
    EXPECT_EQ(texts(paths), (std::vector<std::string>{"<null>", "@packs/rider_body-green.png",
                                                      "@rider_body-blue.png", "@sub/rider_body-red.png",
                                                      "@z/rider_body-.png"}));
    EXPECT_EQ(texts(names), (std::vector<std::string>{"default", "green", "blue", "red", ""}));

    // Rebuilding for another prefix replaces the lists; texts are pooled.
    const char* blue = paths[2];
    skin_list_variants(paths, names, "rider_head-");
    EXPECT_EQ(texts(names), (std::vector<std::string>{"default", "a"}));
    skin_list_variants(paths, names, "rider_body-");
    // Compares addresses, not texts: a path taken earlier stays usable after the lists are
    // refilled.
    EXPECT_EQ(paths[2], blue);
}

TEST_F(Skins, NoMatchesLeavesTheDefaultAlone)
{
    growable_array<const char*> paths, names;
    skin_list_variants(paths, names, "wheels-");
    EXPECT_EQ(texts(paths), std::vector<std::string>{"<null>"});
    EXPECT_EQ(texts(names), std::vector<std::string>{"default"});
}

}  // namespace
