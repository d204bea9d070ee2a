// Shapes read from ".shp" text: spheres, bounding radius, the cache and its
// copies, and files that are no shape.
#include "track/objects/shape.h"

#include "support/scratch_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Reads sphere lists from text files and checks the values, the bounding radius, the sharing
// between copies and the refusal of bad files. shape_file_load hands out one cached master for
// each path, while shape_copy makes a separate shape that points to that master and is given back
// with shape_free. A file that cannot be read as a shape yields null from both. The descriptor
// count taken here, before and after the bad files, shows that no failure leaves a file open.
int open_descriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        // Also counts "." and ".." and the descriptor of this listing itself. They are the same on
        // each call, so only the difference between two counts means anything.
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

TEST(ShapeFile, SpheresAndBoundingRadius)
{
    scratch_folder dir;
    std::string empty = dir.write("empty.shp", "0\n");
    // The second sphere is spread over several lines with a blank one between: line breaks are
    // plain white space to the reader.
    std::string two = dir.write("two.shp", "2\n3 4 0 1 0.6 20000 2000\n"
                                           "-1\n2\n\n2   0.5 1 25000 2500\n");
    const shape* e = shape_file_load(empty.c_str());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sphere_count, 0);
    EXPECT_EQ(shape_bound_radius(e), 0.0f);
    EXPECT_STREQ(shape_name(e), empty.c_str());

    const shape* s = shape_file_load(two.c_str());
    ASSERT_TRUE(s);
    ASSERT_EQ(s->sphere_count, 2);
    EXPECT_EQ(s->master, nullptr);
    // The largest centre distance plus radius: |(3, 4, 0)| + 1 = 6 beats |(-1, 2, 2)| + 0.5 = 3.5.
    EXPECT_FLOAT_EQ(shape_bound_radius(s), 6.0f);
    const shape_sphere& b = s->spheres[1];
    EXPECT_FLOAT_EQ(b.x, -1);
    EXPECT_FLOAT_EQ(b.y, 2);
    EXPECT_FLOAT_EQ(b.z, 2);
    EXPECT_FLOAT_EQ(b.radius, 0.5f);
    EXPECT_FLOAT_EQ(b.friction, 1);
    EXPECT_FLOAT_EQ(b.spring, 25000);
    EXPECT_FLOAT_EQ(b.damper, 2500);
}

TEST(ShapeFile, CopiesShareOneMasterReadOnce)
{
    scratch_folder dir;
    std::string p = dir.write("shared.shp", "1 0 1 0 0.5 0.6 20000 2000");
    shape* a = shape_copy(p.c_str());
    ASSERT_TRUE(a);
    std::remove(p.c_str());  // the second copy must come from the cache
    shape* b = shape_copy(p.c_str());
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->master, b->master);
    EXPECT_EQ(a->master, shape_file_load(p.c_str()));
    EXPECT_STREQ(shape_name(b), p.c_str());
    // Compares addresses, not text: the copy keeps its own storage for the name.
    EXPECT_NE(shape_name(b), shape_name(a->master));

    // Each copy owns its spheres: writing world centres leaves the master.
    a->spheres[0].y = 100;
    EXPECT_FLOAT_EQ(b->spheres[0].y, 1);
    EXPECT_FLOAT_EQ(a->master->spheres[0].y, 1);
    // |(0, 1, 0)| + 0.5, unaffected by the centre moved in the other copy.
    EXPECT_FLOAT_EQ(shape_bound_radius(b), 1.5f);
    // Only the copies are freed; the master stays with the cache.
    shape_free(a);
    shape_free(b);
}

TEST(ShapeFile, FilesThatAreNoShape)
{
    scratch_folder dir;
    struct bad_case {
        const char* what;
        const char* text;
    };
    // Each label also becomes the file name, so it must not contain a slash. 1e999 is too large
    // for a double and reads as infinity, which is refused even in the last field.
    const bad_case cases[] = {
        {"truncated", "2\n0 0 0 1 1 1 1\n0 0 0 1 1\n"},
        {"count -1", "-1\n"},
        {"count 10^9", "1000000000\n0 0 0 1 1 1 1\n"},
        {"count above the limit", "10001\n"},
        {"no count", "spheres\n"},
        {"empty", ""},
        {"infinite centre", "1\n1e999 0 0 1 1 1 1\n"},
        {"infinite damper", "1\n0 0 0 1 1 1 -1e999\n"},
        {"a word for a number", "1\n0 0 zero 1 1 1 1\n"},
    };
    int before = open_descriptors();
    for (const bad_case& c : cases) {
        std::string p = dir.write(std::string(c.what) + ".shp", c.text);
        EXPECT_EQ(shape_file_load(p.c_str()), nullptr) << c.what;
        EXPECT_EQ(shape_copy(p.c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(shape_file_load((dir.path + "/missing.shp").c_str()), nullptr);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ShapeFile, FailureIsNotCached)
{
    scratch_folder dir;
    // Only the name is formed here; the file does not exist until after the first load.
    std::string p = dir.path + "/later.shp";
    EXPECT_EQ(shape_file_load(p.c_str()), nullptr);
    dir.write("later.shp", "1 0 0 0 2 1 1 1");
    // The same path now succeeds. A remembered failure would still give null.
    const shape* s = shape_file_load(p.c_str());
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(shape_bound_radius(s), 2.0f);
}

TEST(ShapeFile, LargestCountIsRead)
{
    scratch_folder dir;
    std::string text = std::to_string(shape_max_spheres) + "\n";
    // Centres run along the z axis with radius 1, so the last sphere, at shape_max_spheres - 1,
    // sets a bounding radius of exactly shape_max_spheres.
    for (int i = 0; i < shape_max_spheres; i++)
        text += "0 0 " + std::to_string(i) + " 1 0.6 20000 2000\n";
    std::string p = dir.write("many.shp", text);
    const shape* s = shape_file_load(p.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sphere_count, shape_max_spheres);
    EXPECT_FLOAT_EQ(shape_bound_radius(s), float(shape_max_spheres));
    EXPECT_FLOAT_EQ(s->spheres[shape_max_spheres - 1].z, float(shape_max_spheres - 1));
}

}  // namespace
