#include "bike/collision/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

void expect_vec(geom_vec got, geom_vec want, float tol, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

struct sphere_case {
    const char* name;
    geom_vec centre;
    std::optional<geom_contact> want;
};

TEST(GeomSphereTriangle, Table)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}};
    const float h = 0.70710678f;
    const sphere_case cases[] = {
        {"over the face", {2, 0.5f, 2}, geom_contact{0.5f, {2, -0.5f, 2}, {0, 1, 0}}},
        {"deep under the face", {2, -3, 2}, geom_contact{4, {2, -4, 2}, {0, 1, 0}}},
        {"deep and beside", {12, -3, 12}, std::nullopt},
        {"beside edge 0", {-0.5f, 0, 5}, geom_contact{0.5f, {0.5f, 0, 5}, {-1, 0, 0}}},
        {"beside the corner",
         {-0.5f, 0, -0.5f},
         geom_contact{0.292893f, {0.207107f, 0, 0.207107f}, {-h, 0, -h}}},
        {"beside the far corner",
         {10.5f, 0, -0.5f},
         geom_contact{0.292893f, {9.792893f, 0, 0.207107f}, {h, 0, -h}}},
        {"on edge 0", {0, 0.5f, 5}, geom_contact{0.5f, {0, -0.5f, 5}, {0, 1, 0}}},
        {"clear above", {2, 1.5f, 2}, std::nullopt},
    };
    for (const sphere_case& c : cases) {
        geom_contact got = geom_sphere_triangle_depth(c.centre, 1, tri);
        if (!c.want) {
            EXPECT_LE(got.depth, 0) << c.name;
            continue;
        }
        EXPECT_NEAR(got.depth, c.want->depth, 1e-5) << c.name;
        expect_vec(got.normal, c.want->normal, 1e-5f, c.name);
        expect_vec(got.point, c.want->point, 1e-5f, c.name);
    }
}

// A centre on an edge line, or on a corner, just outside the triangle has
// no direction of its own: the face normal stands in, never a NaN.
TEST(GeomSphereTriangle, CentreOnTheBoundaryTakesTheFaceNormal)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}};
    for (geom_vec c : {geom_vec{-1e-8f, 0, 5}, geom_vec{-1e-8f, 0, -1e-8f}}) {
        geom_contact got = geom_sphere_triangle_depth(c, 1, tri);
        EXPECT_NEAR(got.depth, 1, 1e-5);
        expect_vec(got.normal, {0, 1, 0}, 1e-6f, "normal");
        expect_vec(got.point, c - geom_vec{0, 1, 0}, 1e-5f, "point");
    }
}

// A triangle on a slope: the depth is measured along its own normal.
TEST(GeomSphereTriangle, SlopedFace)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 10, 10}, {10, 0, 0}}};
    const float k = 0.70710678f;
    geom_vec n{0, k, -k};
    geom_vec c = geom_vec{3, 4, 4} + n * 0.25f;
    geom_contact got = geom_sphere_triangle_depth(c, 1, tri);
    EXPECT_NEAR(got.depth, 0.75f, 1e-5);
    expect_vec(got.normal, n, 1e-5f, "normal");
    expect_vec(got.point, c - n, 1e-5f, "point");
}

struct torus_case {
    const char* name;
    geom_vec centre, axle;
    std::optional<geom_contact> want;
};

TEST(GeomTorusTriangle, Table)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 20}, {20, 0, 0}}};
    const torus_case cases[] = {
        {"rim above", {5, 0.85f, 5}, {1, 0, 0}, geom_contact{0.1f, {5, -0.1f, 5}, {0, 1, 0}}},
        {"rim crossing", {5, 0.5f, 5}, {1, 0, 0}, geom_contact{0.45f, {5, -0.45f, 5}, {0, 1, 0}}},
        {"rim behind", {5, -1, 5}, {1, 0, 0}, geom_contact{1.5f, {5, -1.75f, 5}, {0, 1, 0}}},
        {"axle of any length",
         {5, 0.85f, 5},
         {-3, 0, 0},
         geom_contact{0.1f, {5, -0.1f, 5}, {0, 1, 0}}},
        {"axle along the normal", {5, 0.5f, 5}, {0, 1, 0}, std::nullopt},
        {"clear above", {5, 1.0f, 5}, {1, 0, 0}, std::nullopt},
    };
    for (const torus_case& c : cases) {
        geom_contact got = geom_torus_triangle_depth(c.centre, c.axle, 0.75f, 0.2f, tri);
        if (!c.want) {
            EXPECT_LE(got.depth, 0) << c.name;
            continue;
        }
        EXPECT_NEAR(got.depth, c.want->depth, 1e-5) << c.name;
        expect_vec(got.normal, c.want->normal, 1e-5f, c.name);
        expect_vec(got.point, c.want->point, 1e-5f, c.name);
    }
}

// Beside edge 0 with the rim dipping below the plane outside the triangle:
// the closest approach of the rim to the edge line decides.
TEST(GeomTorusTriangle, BesideAnEdgeSolvesForTheClosestApproach)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 20}, {20, 0, 0}}};
    geom_contact got = geom_torus_triangle_depth({-0.1f, 0.7f, 5}, {1, 0, 0}, 0.75f, 0.2f, tri);
    EXPECT_NEAR(got.depth, 0.0990f, 5e-4);
    geom_vec n = got.normal * (1.0f / geom_length(got.normal));
    EXPECT_NEAR(n.x, -0.990f, 2e-3);
    EXPECT_NEAR(n.y, 0.126f, 5e-3);
    EXPECT_NEAR(std::fabs(n.z), 0.055f, 5e-3);
    // The point lies on the edge line.
    EXPECT_NEAR(got.point.x, 0, 1e-6);
    EXPECT_NEAR(got.point.y, 0, 1e-6);
}

// A rim crossing the plane outside the triangle, with an edge through its
// disc: the tyre rests on that edge at (almost) its full tube radius.
TEST(GeomTorusTriangle, EdgeThroughTheRimDisc)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 20}, {20, 0, 0}}};
    // Axle along z: the rim lies in the plane z = 5 and dips below the
    // ground beside edge 0 (x = 0), which passes through its disc.
    geom_contact got = geom_torus_triangle_depth({-0.1f, 0.5f, 5}, {0, 0, 1}, 0.75f, 0.2f, tri);
    EXPECT_NEAR(got.depth, 0.2f - 1.0f / 1048576.0f, 1e-7);
    // Across the edge and the rim's tangent where the edge meets the disc.
    const float k = 1 / std::sqrt(104.0f);
    expect_vec(got.normal, {-2 * k, 10 * k, 0}, 1e-5f, "normal");
}

// The rim wholly under the plane but the centre beside the triangle in plan
// view: no face push, the closest approach decides.
TEST(GeomTorusTriangle, RimBehindButBesideFallsBackToTheSolve)
{
    const geom_triangle tri{{{0, 0, 0}, {0, 0, 20}, {20, 0, 0}}};
    geom_contact got = geom_torus_triangle_depth({-3, -1, 5}, {1, 0, 0}, 0.75f, 0.2f, tri);
    EXPECT_LE(got.depth, 0);
    EXPECT_TRUE(std::isfinite(got.depth));
}

TEST(GeomTorusSolve, CornerWinsWithTheAxleDirection)
{
    // The rim stands beside vertex 0, which lies on the +x side of the rim
    // plane, and both its edges lean away from that plane: the direction is
    // -axle.
    const geom_triangle tri{{{0, 0, 0}, {5, -5, 20}, {20, -5, 5}}};
    geom_contact out{};
    float d =
        geom_torus_triangle_solve({-0.3f, 0, -0.3f}, {1, 0, 0}, 0.75f, 0.2f, tri, {0, 1, 0}, &out);
    EXPECT_NEAR(d, 0.3f, 1e-5);
    expect_vec(out.point, {0, 0, 0}, 0, "point");
    expect_vec(out.normal, {-1, 0, 0}, 0, "direction");
}

TEST(GeomClosestOnCircle, OffAndOnTheAxis)
{
    geom_vec c{1, 2, 3}, axis{0, 0, 2};
    expect_vec(geom_closest_on_circle(c, axis, 0.5f, {4, 2, 7}), {1.5f, 2, 3}, 1e-6f, "off axis");
    for (geom_vec p : {geom_vec{1, 2, 3}, geom_vec{1, 2, -9}}) {
        geom_vec q = geom_closest_on_circle(c, axis, 0.5f, p);
        EXPECT_NEAR(geom_length(q - c), 0.5f, 1e-6);
        EXPECT_NEAR(geom_dot(q - c, axis), 0, 1e-6);
    }
    // The first corner candidate (R, 0, 0) lies along this axis: the next
    // one is taken.
    geom_vec q = geom_closest_on_circle({0, 0, 0}, {1, 0, 0}, 2, {5, 0, 0});
    expect_vec(q, {0, 2, 0}, 1e-6f, "axis along x");
}

TEST(GeomRayPlane, MeetsOrRunsParallel)
{
    geom_vec out;
    EXPECT_EQ(geom_ray_plane({1, 5, 1}, {0, -2, 0}, {0, 1, 0}, {0, 3, 0}, &out), 1);
    expect_vec(out, {1, 1, 1}, 1e-6f, "meets");
    EXPECT_EQ(geom_ray_plane({1, 5, 1}, {1, 0, 0}, {0, 1, 0}, {0, 3, 0}, &out), 0);
    expect_vec(out, {1, 5, 1}, 0, "parallel");
}

}  // namespace
