// The "lighting" file: light triples, sky faces and their defaults, fog,
// flares, an unknown keyword, and a track without the file.
#include "track/objects/lighting.h"

#include "foundation/image/texture.h"
#include "track/terrain/terrain_fixture.h"
#include "support/scratch_folder.h"

#include <GL/gl.h>

namespace {

// Feeds short "lighting" texts to the loader and checks both the global lighting record and the
// fog state held by OpenGL. Each load writes the text to a scratch folder and reads it back
// through track_load_lighting, so a GL context must exist first. The record outlives a test, and
// its fog colour even survives a load, so SetUp saves the light and fog colour and TearDown puts
// them back before freeing the rest.
struct Lighting : testing::Test {
    sample_data_folders data;
    scratch_folder folder;
    track_lighting saved;

    void SetUp() override
    {
        REQUIRE_GL();
        console_clear();
        saved.light = lighting.light;
        saved.fog_color = lighting.fog_color;
    }
    void TearDown() override
    {
        lighting.light = saved.light;
        lighting.fog_color = saved.fog_color;
        track_free_lighting();
    }
    void load(const std::string& text) { track_load_lighting(folder.write("lighting", text).c_str()); }
};

// Asks OpenGL for the colour instead of reading the record, so a test sees what was really handed
// over. GL writes four floats here, which the array must have room for.
std::array<float, 4> fog_colour()
{
    std::array<float, 4> c{};
    glGetFloatv(GL_FOG_COLOR, c.data());
    return c;
}

TEST_F(Lighting, FogLineAloneSetsFogAndDefaultSky)
{
    load("fog [ 0.5 0.6 0.7 ] 0.002\n");
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    GLfloat density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_FLOAT_EQ(density, 0.002f);
    std::array<float, 4> c = fog_colour();
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    EXPECT_FLOAT_EQ(c[1], 0.6f);
    EXPECT_FLOAT_EQ(c[2], 0.7f);
    // The file gives three numbers; alpha is filled in as 1.
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    // The order must match the sky face indices, since k picks both the name and the face.
    const char* names[] = {"@sky-n.ppm", "@sky-e.ppm", "@sky-s.ppm", "@sky-w.ppm", "@sky-u.ppm"};
    for (int k = 0; k < sky_face_count; k++) {
        EXPECT_NE(lighting.sky[size_t(k)], 0u);
        EXPECT_EQ(lighting.sky[size_t(k)], tex_load(names[k]));
    }
    EXPECT_EQ(lighting.sky_env, tex_load("@sky-env.ppm"));
    EXPECT_NE(lighting.sky_env, 0u);
    // The default sun (1, 1, 1) is normalised after reading: 1 / sqrt(3) = 0.57735.
    for (float v : lighting.light.sun_vector)
        EXPECT_NEAR(v, 0.57735f, 1e-5);
    EXPECT_TRUE(lighting.flares.empty());
}

TEST_F(Lighting, TriplesSkyNamesAndCrlf)
{
    std::string sky = folder.write("north.ppm", ppm_bytes(4, 4, [](int, int) {
        return std::array<uint8_t, 3>{1, 2, 3};
    }));
    // Mixes the layouts a reader must accept: CRLF ends, a leading tab, a blank line and spaces
    // after a file name. Two triples are also incomplete, to show what the unread components keep.
    load("sun_vector [ 0 3 4 ]\r\n\tsun_color [ 0.9 0.8 ]\r\nambient [ 0.1 0.2 0.3 ]\r\n"
         "global_ambient [ 0.3 x 0.3 ]\r\n\r\nsky_n " + sky + "  \r\nsky_env " + sky + "\r\n");
    // (0, 3, 4) has length 5, giving 0.6 and 0.8.
    EXPECT_FLOAT_EQ(lighting.light.sun_vector[1], 0.6f);
    EXPECT_FLOAT_EQ(lighting.light.sun_vector[2], 0.8f);
    // Only two numbers were given, so blue keeps its default of 1.
    EXPECT_EQ(lighting.light.sun_color, (std::array<float, 3>{0.9f, 0.8f, 1.0f}));
    EXPECT_EQ(lighting.light.ambient, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    // Reading the triple stops at "x". The 0.3 after it is not used, and the last two components
    // keep their default of 0.2.
    EXPECT_EQ(lighting.light.global_ambient, (std::array<float, 3>{0.3f, 0.2f, 0.2f}));
    unsigned north = tex_load(sky.c_str());
    EXPECT_NE(north, 0u);
    EXPECT_EQ(lighting.sky[sky_north], north);
    EXPECT_EQ(lighting.sky_env, north);
    EXPECT_EQ(lighting.sky[sky_east], tex_load("@sky-e.ppm"));
    EXPECT_EQ(console_count_prefix("Error reading lighting"), 0);
}

TEST_F(Lighting, SunOfNoLengthOrNotFiniteBecomesTheDiagonal)
{
    // The first vector has no direction. The second has components whose squares, about 1e60, do
    // not fit in a float (about 3.4e38), so dividing by such a length would not give a unit
    // vector.
    for (const char* line : {"sun_vector [ 0 0 0 ]\n", "sun_vector [ 1e30 1e30 1e30 ]\n"}) {
        load(line);
        for (float v : lighting.light.sun_vector)
            EXPECT_NEAR(v, 0.57735f, 1e-5) << line;
    }
    load("sun_vector [ 0 nan 1 ]\n");  // stops at the number that does not convert
    // Only the 0 was taken, leaving (0, 1, 1) with the defaults, which normalises to 1 / sqrt(2)
    // in y and z.
    EXPECT_EQ(lighting.light.sun_vector, (std::array<float, 3>{0, 0.70710677f, 0.70710677f}));
}

TEST_F(Lighting, FlaresGatherTheirElements)
{
    std::string text;
    // One more than a flare holds: elements 0 to 7 are kept and number 8 is dropped.
    for (int k = 0; k < 9; k++)
        text += "flare_element [ " + std::to_string(k) + " 1 ] [ 1 0.5 0.25 ] 0.3 @sky-n.ppm\n";
    text += "flare_element [ 1 2 ] 3 @sky-n.ppm\n";  // malformed: ignored
    // A flare line closes the group: it takes the elements gathered since the previous flare line,
    // so elements must precede it.
    text += "flare_vector [ 0 1 0 ]\n";
    text += "flare_element [ 0 1 ] [ 1 1 1 ] 2 @sky-e.ppm\nflare_point [ 5 6 ]\n";
    text += "flare_element [ 0 1 ] [ 1 1 1 ] 2 @sky-e.ppm\n";  // belongs to no flare
    load(text);
    ASSERT_EQ(lighting.flares.size(), 2u);
    const flare& a = lighting.flares[0];
    EXPECT_EQ(a.element_count, 8);
    // 1 marks a flare given by flare_vector, 0 one given by flare_point.
    EXPECT_EQ(a.direction, 1);
    EXPECT_EQ(a.point, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(a.elements[7].place, (std::array<float, 2>{7, 1}));
    EXPECT_EQ(a.elements[7].color, (std::array<float, 3>{1, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(a.elements[7].size, 0.3f);
    EXPECT_EQ(a.elements[7].texture, tex_load("@sky-n.ppm"));
    const flare& b = lighting.flares[1];
    EXPECT_EQ(b.element_count, 1);
    EXPECT_EQ(b.direction, 0);
    // flare_point had two numbers, so z stays 0.
    EXPECT_EQ(b.point, (std::array<float, 3>{5, 6, 0}));
    EXPECT_EQ(b.visibility, 0.0f);
}

TEST_F(Lighting, UnknownKeywordEndsTheReading)
{
    // Keywords are case-sensitive, so "Fog" is unknown. The line before it counts, the ambient
    // line after it is not reached.
    load("sun_color [ 0.5 0.5 0.5 ]\nFog [ 1 1 1 ] 0.01\nambient [ 0 0 0 ]\n");
    std::vector<std::string> lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')), "Error reading lighting: Unknown identifier 'Fog'");
    EXPECT_EQ(lighting.light.sun_color, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    // Still the default, not the zeros of the unread line.
    EXPECT_EQ(lighting.light.ambient, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    // Starts at 1 so that the 0 expected below can only come from OpenGL.
    GLfloat density = 1;
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_EQ(density, 0.0f);  // the fog is still set after an error
}

TEST_F(Lighting, NoFileLeavesTheFogAloneAndTheSunUnnormalised)
{
    // Puts values other than the defaults in place, so the next load shows which ones it clears
    // and which it leaves.
    load("fog [ 0.25 0.5 0.75 ] 0.01\nsun_vector [ 0 1 0 ]\n");
    ASSERT_NE(lighting.sky[sky_up], 0u);
    track_load_lighting((folder.path + "/none").c_str());
    EXPECT_EQ(lighting.fog_density, 0.0f);
    for (unsigned s : lighting.sky)
        EXPECT_EQ(s, 0u);
    EXPECT_EQ(lighting.sky_env, 0u);
    // The plain default: normalising belongs to reading a file, and there was none.
    EXPECT_EQ(lighting.light.sun_vector, (std::array<float, 3>{1, 1, 1}));
    GLfloat density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    // The record's density is already 0, but OpenGL still holds that of the previous track.
    EXPECT_FLOAT_EQ(density, 0.01f);
    EXPECT_FLOAT_EQ(fog_colour()[2], 0.75f);
    EXPECT_FLOAT_EQ(lighting.fog_color[2], 0.75f);  // kept across tracks
}

TEST_F(Lighting, Pinegully)
{
    track_load_lighting("@pinegully/lighting");
    EXPECT_EQ(console_count_prefix("Error reading lighting"), 0);
    ASSERT_EQ(lighting.flares.size(), 1u);
    EXPECT_EQ(lighting.flares[0].direction, 1);
    EXPECT_EQ(lighting.flares[0].element_count, 5);
    for (int k = 0; k < 5; k++)
        EXPECT_NE(lighting.flares[0].elements[size_t(k)].texture, 0u) << k;
    EXPECT_GT(lighting.fog_density, 0.0f);
}

} // namespace
