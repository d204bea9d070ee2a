// Tangents, skinning, environment coordinates, the level-of-detail rules
// and the POV-Ray export: the model work that needs no GL.
#include "foundation/model/model_internal.h"

#include "foundation/files/stream.h"
#include "model_fixture.h"

#include <cmath>

namespace {

std::unique_ptr<model> triangle(std::vector<float> uvs_as_stored)
{
    auto m = std::make_unique<model>();
    m->vertex_count = 3;
    m->face_count = 1;
    m->positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    m->uvs = std::move(uvs_as_stored);
    m->faces = {0, 1, 2};
    return m;
}

void expect_vec(const float* v, float x, float y, float z)
{
    EXPECT_NEAR(v[0], x, 1e-5);
    EXPECT_NEAR(v[1], y, 1e-5);
    EXPECT_NEAR(v[2], z, 1e-5);
}

TEST(ModelTangents, FollowTheTextureLayout)
{
    struct tangent_case {
        const char* label;
        std::vector<float> uvs;
        float x, y, z;
    };
    const tangent_case cases[] = {
        {"u along x", {0, 0, 1, 0, 0, 1}, 1, 0, 0},
        // Mirrored layout: the winding rule turns the tangent round.
        {"u along y, mirrored", {0, 0, 0, 1, 1, 0}, 0, -1, 0},
        // Degenerate layout: the longer edge (E1 = x, E2 = y equal: E2).
        {"degenerate, equal edges", {0, 0, 0, 0, 0, 0}, 0, 1, 0},
    };
    for (const tangent_case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<model> m = triangle(c.uvs);
        model_compute_tangents(*m);
        ASSERT_EQ(m->tangents.size(), 9u);
        for (int v = 0; v < 3; ++v)
            expect_vec(&m->tangents[size_t(v) * 3], c.x, c.y, c.z);
    }
}

TEST(ModelTangents, DegenerateFacesBarelyCount)
{
    // Vertex 0 is shared by a well laid out face and a degenerate one.
    auto m = std::make_unique<model>();
    m->vertex_count = 5;
    m->face_count = 2;
    m->positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0};
    m->normals.assign(15, 0);
    m->uvs = {0, 0, 1, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f};
    m->faces = {0, 1, 2, 0, 3, 4};
    model_compute_tangents(*m);
    expect_vec(&m->tangents[0], 1, 0, 0);
    expect_vec(&m->tangents[9], 0, 0, 1);   // only the degenerate face: its long edge
    expect_vec(&m->tangents[12], 0, 0, 1);
}

TEST(ModelSkin, FollowsBoneRotationAndMove)
{
    auto m = triangle({0, 0, 1, 0, 0, 1});
    m->bone_count = 2;
    model_compute_tangents(*m);  // rigid: then double by hand as the reader does
    m->positions.insert(m->positions.end(), m->positions.begin(), m->positions.end());
    m->normals.insert(m->normals.end(), m->normals.begin(), m->normals.end());
    m->tangents.insert(m->tangents.end(), m->tangents.begin(), m->tangents.end());
    m->weights = {1, 0, 0, 1, 0.5f, 0.5f};
    const float pivots[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const float moves[2][3] = {{0, 0, 0}, {1, 0, 0}};
    // Bone 1: a quarter turn about z (x -> y), column-major.
    const float rotations[2][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, -1, 0, 0, 0, 0, 1}};
    model_skin(*m, pivots, moves, rotations, 2);
    expect_vec(&m->positions[0], 0, 0, 0);
    expect_vec(&m->positions[3], 1, 0, 0);  // at the pivot, moved to the pivot
    // (0,1,0): half of itself, half of (-1,-1,0) + (1,0,0) from bone 1.
    expect_vec(&m->positions[6], 0, 0, 0);
    expect_vec(&m->normals[3], 0, 0, 1);
    expect_vec(&m->tangents[3], 0, 1, 0);  // +x turned a quarter
    // The rest half is untouched.
    expect_vec(&m->positions[15], 0, 1, 0);

    // A different bone count leaves the pose as it stands.
    std::vector<float> before = m->positions;
    model_skin(*m, pivots, moves, rotations, 1);
    EXPECT_EQ(m->positions, before);
}

TEST(ModelEnvMap, AngularMapCoordinates)
{
    struct direction_case {
        const char* label;
        float d[3];
        float u, v;
    };
    const float r = 1 / std::sqrt(2.0f);
    const direction_case cases[] = {
        {"straight up", {0, 1, 0}, 0.5f, 0.5f},
        {"straight down", {0, -1, 0}, 0.5f, 0.5f},
        {"horizontal +x", {1, 0, 0}, 0.75f, 0.5f},
        {"horizontal -z", {0, 0, -1}, 0.5f, 0.25f},
        {"45 degrees up towards +z", {0, r, r}, 0.5f, 0.625f},
        {"nearly down", {1e-4f, -1, 0}, 1.0f, 0.5f},
    };
    for (const direction_case& c : cases) {
        SCOPED_TRACE(c.label);
        float uv[2];
        model_env_direction_uv(c.d, uv);
        EXPECT_NEAR(uv[0], c.u, 1e-4);
        EXPECT_NEAR(uv[1], c.v, 1e-4);
        EXPECT_FALSE(std::isnan(uv[0]) || std::isnan(uv[1]));
    }
}

TEST(ModelEnvMap, ReflectsTheViewRayInWorldSpace)
{
    // A floor facing up seen from straight above reflects straight up; seen
    // at 45 degrees along +x it reflects up and along +x.
    auto m = triangle({0, 0, 0, 0, 0, 0});
    m->normals = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    m->positions = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const float pos[3] = {0, 0, 0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float above[3] = {0, 10, 0};
    model_env_uvs(*m, above, pos, identity);
    EXPECT_NEAR(m->uvs[0], 0.5f, 1e-5);
    EXPECT_NEAR(m->uvs[1], 0.5f, 1e-5);
    const float slant[3] = {-10, 10, 0};
    model_env_uvs(*m, slant, pos, identity);
    EXPECT_NEAR(m->uvs[0], 0.625f, 1e-5);
    EXPECT_NEAR(m->uvs[1], 0.5f, 1e-5);
    // The same floor on a model turned a quarter about y (model x = world -z):
    // the model-space normal is unchanged, the world reflection too.
    const float turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    model_env_uvs(*m, slant, pos, turned);
    EXPECT_NEAR(m->uvs[0], 0.625f, 1e-5);
    EXPECT_NEAR(m->uvs[1], 0.5f, 1e-5);
}

TEST(ModelLod, FileNames)
{
    EXPECT_EQ(model_lod_path("bike.qb", 0), "bike_lod0.qb");
    EXPECT_EQ(model_lod_path("@bikes/a.b/bike.qb", 9), "@bikes/a.b/bike_lod9.qb");
    EXPECT_EQ(model_lod_path("@models/rider", 3), "");
}

TEST(ModelLod, PickByDistanceScaleAndBias)
{
    model head;
    head.next_lod = std::make_unique<model>();
    head.next_lod->lod_index = 1;
    head.next_lod->next_lod = std::make_unique<model>();
    head.next_lod->next_lod->lod_index = 3;
    model* lod1 = head.next_lod.get();
    model* lod3 = lod1->next_lod.get();
    struct pick_case {
        float distance, scale, bias;
        model* expected;
    };
    const pick_case cases[] = {
        {0, 1, 0, &head},   {1.99f, 1, 0, &head}, {2, 1, 0, lod1},   {7.99f, 1, 0, lod1},
        {8, 1, 0, lod3},    {100, 1, 0, lod3},    {3.9f, 0.5f, 0, &head}, {4, 0.5f, 0, lod1},
        {16, 0.5f, 0, lod3},
        {1.5f, 1, 1, lod1}, {0.99f, 1, 1, &head},  {6.9f, 1, 1, lod1}, {7, 1, 1, lod3},
        // A bias of 50 passes every level up to 2^5 at any distance.
        {0, 1, 50, lod3},   {0, 2, 50, lod3},
    };
    for (const pick_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.scale << " " << c.bias);
        const float pos[3] = {0, 0, c.distance};
        const float camera[3] = {0, 0, 0};
        EXPECT_EQ(model_pick_lod(&head, pos, camera, c.scale, c.bias), c.expected);
    }
}

TEST(ModelPov, OneTriangleExport)
{
    auto m = triangle({0, 1, 1, 1, 0, 0});
    scratch_folder dir;
    std::string path = dir.path + "/m.pov";
    data_file* f = file_open(path.c_str(), "wb");
    ASSERT_TRUE(f);
    model_export_pov(m.get(), f);
    file_close(f);
    EXPECT_EQ(read_text(path),
              "mesh2 {\n"
              "\tvertex_vectors {\n"
              "\t\t3\n"
              "\t\t<0.000000,0.000000,0.000000>,\n"
              "\t\t<1.000000,0.000000,0.000000>,\n"
              "\t\t<0.000000,1.000000,0.000000>\n"
              "\t}\n"
              "\tnormal_vectors {\n"
              "\t\t3\n"
              "\t\t<0.000000,0.000000,1.000000>,\n"
              "\t\t<0.000000,0.000000,1.000000>,\n"
              "\t\t<0.000000,0.000000,1.000000>\n"
              "\t}\n"
              "\tuv_vectors {\n"
              "\t\t3\n"
              "\t\t<0.000000,1.000000>,\n"
              "\t\t<1.000000,1.000000>,\n"
              "\t\t<0.000000,0.000000>\n"
              "\t}\n"
              "\tface_indices {\n"
              "\t\t1\n"
              "\t\t<0,1,2>\n"
              "\t}\n"
              "}\n");
}

}  // namespace
