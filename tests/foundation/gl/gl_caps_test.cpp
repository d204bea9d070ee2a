// The capabilities record, for real on the test's GL context.
#include "foundation/gl/gl_caps.h"

#include "support/gl_test_context.h"

#include <cstring>

namespace {

TEST(GlCaps, ExtensionsCountOnlyAsWholeWords)
{
    struct listed_case {
        const char* list;
        int expected;
    };
    // A plain substring search would accept the "_extra" and "X" rows. The row with both the
    // longer name and the real one shows that the search must go on after a hit that is not a
    // whole word.
    const listed_case cases[] = {
        {"GL_ARB_multitexture", 1},
        {"GL_A GL_ARB_multitexture GL_B", 1},
        {"GL_A GL_ARB_multitexture", 1},
        {"GL_ARB_multitexture_extra GL_B", 0},
        {"XGL_ARB_multitexture", 0},
        {"GL_ARB_multitexture_extra GL_ARB_multitexture", 1},
        {"", 0},
        {"NULL", 0},
    };
    for (const listed_case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(gl_extension_listed(c.list, "GL_ARB_multitexture"), c.expected);
    }
}

TEST(GlCaps, RecordsTheDriver)
{
    REQUIRE_GL();
    // The log has to exist before gl_init_extensions runs, because the line about texture units is
    // written during that call.
    gl_test_log log;
    gl_init_extensions();
    EXPECT_STRNE(gl_caps.vendor, "NULL");
    EXPECT_STRNE(gl_caps.version, "NULL");
    const char* ext = gl_caps.extensions;
    // Each flag is compared with the recorded list and not with a fixed value, so the test holds
    // on a driver with or without the extension.
    EXPECT_EQ(gl_caps.has_multitexture, gl_extension_listed(ext, "GL_ARB_multitexture"));
    EXPECT_EQ(gl_caps.has_vertex_shader, gl_extension_listed(ext, "GL_ARB_vertex_shader"));
    EXPECT_EQ(gl_caps.has_fragment_shader, gl_extension_listed(ext, "GL_ARB_fragment_shader"));
    EXPECT_EQ(gl_caps.has_generate_mipmap, gl_extension_listed(ext, "GL_SGIS_generate_mipmap"));
    EXPECT_EQ(gl_caps.has_framebuffer_object, gl_extension_listed(ext, "GL_EXT_framebuffer_object"));
    bool units_logged = log.text().find(" texture units\n") != std::string::npos;
    // Without the extension the count is still 1, not 0, and nothing is logged.
    if (gl_caps.has_multitexture) {
        EXPECT_GE(gl_caps.texture_units, 2);
        EXPECT_TRUE(units_logged);
        EXPECT_NE(gl_caps.glActiveTextureARB, nullptr);
        EXPECT_NE(gl_caps.glMultiTexCoord4svARB, nullptr);
    } else {
        EXPECT_EQ(gl_caps.texture_units, 1);
        EXPECT_FALSE(units_logged);
    }
    // Entry points are checked only where the extension is listed.
    if (gl_caps.has_framebuffer_object) {
        EXPECT_NE(gl_caps.glGenFramebuffersEXT, nullptr);
    }
    if (gl_caps.has_vertex_shader) {
        EXPECT_NE(gl_caps.glGetVertexAttribPointervARB, nullptr);
    }
}

}  // namespace
