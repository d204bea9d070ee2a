// Shader programs. A table of six slots holds a program object with its
// two shaders; slot 0 stays empty and stands for the fixed-function
// pipeline, and so does every slot while nothing is built, so drawers may
// ask for any program without checking what the driver offers. The current
// index is remembered so that repeated requests cost no GL call; each real
// switch counts once in shader_changes. All GL calls go through the entry
// points in gl_caps.
#include "foundation/gl/shaders.h"

#include "foundation/gl/gl_caps.h"
#include "foundation/gl/shader_sources.h"
#include "platform/log/log.h"

#include <array>
#include <cstddef>
#include <vector>

// Owns three GL objects, where 0 means none. A slot may be partly filled after a failed build, so
// delete_all tests each handle by itself.
struct shader_program {
    GLhandleARB program = 0;
    GLhandleARB vertex = 0;
    GLhandleARB fragment = 0;
};

int shader_changes;

static std::array<shader_program, shader_count> programs;
// Starts at 0, which matches a new GL context with no program in use.
static int current;
// "envmat" of programs 2 and 4, looked up on first use.
static GLint envmat_location[2] = {-1, -1};

// Shaders are detached before deletion because GL keeps an attached shader alive. Callers must
// make sure that no program is in use, as this does not unbind one.
static void delete_all()
{
    for (shader_program& p : programs) {
        if (p.program) {
            if (p.vertex)
                gl_caps.glDetachObjectARB(p.program, p.vertex);
            if (p.fragment)
                gl_caps.glDetachObjectARB(p.program, p.fragment);
            gl_caps.glDeleteObjectARB(p.program);
        }
        if (p.vertex)
            gl_caps.glDeleteObjectARB(p.vertex);
        if (p.fragment)
            gl_caps.glDeleteObjectARB(p.fragment);
        // Zeroed handles make a second call harmless and let shader_use on this slot select the
        // fixed-function pipeline.
        p = {};
    }
    // Uniform locations belong to one linked program, so the cached ones end with it.
    envmat_location[0] = envmat_location[1] = -1;
}

// Writes the object's information log when it has one.
static void log_info(GLhandleARB object, const char* what, const char* name)
{
    GLint length = 0;
    gl_caps.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length includes the terminating zero, so 1 means an empty log.
    if (length <= 1)
        return;
    std::vector<GLcharARB> text(size_t(length) + 1, 0);
    gl_caps.glGetInfoLogARB(object, length, nullptr, text.data());
    if (text[0])
        log_printf("%s for %s:\n%s\n", what, name, text.data());
}

// Logs before checking the status, so warnings of a successful compile show up too. A failed
// shader is deleted here, and the 0 leaves its slot without a handle.
static GLhandleARB compile(GLenum kind, const char* source, const char* what, const char* name)
{
    GLhandleARB s = gl_caps.glCreateShaderObjectARB(kind);
    if (!s)
        return 0;
    gl_caps.glShaderSourceARB(s, 1, &source, nullptr);
    gl_caps.glCompileShaderARB(s);
    log_info(s, what, name);
    GLint ok = 0;
    gl_caps.glGetObjectParameterivARB(s, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (!ok) {
        gl_caps.glDeleteObjectARB(s);
        return 0;
    }
    return s;
}

// Each handle goes into the slot as soon as it exists, so a failure at any step can simply return
// 0: shader_init then calls delete_all, which frees what was made.
static int build(int index, const char* name, const char* vertex_source,
                 const char* fragment_source)
{
    shader_program& p = programs[index];
    p.vertex = compile(GL_VERTEX_SHADER_ARB, vertex_source, "vertex shader status", name);
    if (!p.vertex)
        return 0;
    p.fragment =
        compile(GL_FRAGMENT_SHADER_ARB, fragment_source, "fragment shader status", name);
    if (!p.fragment)
        return 0;
    p.program = gl_caps.glCreateProgramObjectARB();
    if (!p.program)
        return 0;
    gl_caps.glAttachObjectARB(p.program, p.vertex);
    gl_caps.glAttachObjectARB(p.program, p.fragment);
    gl_caps.glLinkProgramARB(p.program);
    log_info(p.program, "link status", name);
    GLint ok = 0;
    gl_caps.glGetObjectParameterivARB(p.program, GL_OBJECT_LINK_STATUS_ARB, &ok);
    return ok ? 1 : 0;
}

// Points a sampler at a texture unit; names a program lacks are skipped.
static void bind_sampler(int index, const char* name, int unit)
{
    GLint at = gl_caps.glGetUniformLocationARB(programs[index].program, name);
    if (at < 0)
        return;
    // glUniform1iARB acts on the program in use, so the program is selected for the call and the
    // fixed pipeline put back. Both switches count in shader_changes.
    shader_use(index);
    gl_caps.glUniform1iARB(at, unit);
    shader_use(shader_fixed);
}

// The extension flags do not prove that each pointer was found. shader_init checks them all before
// building, so the build code calls them without tests.
static int entry_points_present()
{
    return gl_caps.glCreateShaderObjectARB && gl_caps.glShaderSourceARB &&
           gl_caps.glCompileShaderARB && gl_caps.glCreateProgramObjectARB &&
           gl_caps.glAttachObjectARB && gl_caps.glLinkProgramARB &&
           gl_caps.glUseProgramObjectARB && gl_caps.glGetObjectParameterivARB &&
           gl_caps.glGetInfoLogARB && gl_caps.glDetachObjectARB && gl_caps.glDeleteObjectARB &&
           gl_caps.glGetUniformLocationARB && gl_caps.glUniform1iARB &&
           gl_caps.glUniformMatrix3fvARB;
}

int shader_init()
{
    if (!gl_caps.has_fragment_shader || !gl_caps.has_vertex_shader || !entry_points_present())
        return 0;
    // A repeated init must first leave the program in use, since delete_all is about to free the
    // old ones.
    shader_use(shader_fixed);
    delete_all();
    // All or nothing: the chain stops at the first failure and the programs already built are
    // deleted, so drawers never meet a partial set. The last program reuses the norm_lit vertex
    // text, as it differs only in its fragment shader.
    int ok = build(shader_lit, "lit", shader_lit_vertex, shader_lit_fragment) &&
             build(shader_env, "env", shader_env_vertex, shader_env_fragment) &&
             build(shader_norm_lit, "norm_lit", shader_norm_lit_vertex, shader_norm_lit_fragment) &&
             build(shader_norm_env, "norm_env", shader_norm_env_vertex, shader_norm_env_fragment) &&
             build(shader_norm_spec_lit, "norm_spec_lit", shader_norm_lit_vertex,
                   shader_norm_spec_lit_fragment);
    if (!ok) {
        delete_all();
        return 0;
    }
    // "tex" is not set because GLSL samplers start at unit 0. Drawers must put the normal map on
    // unit 1 and the specular map on unit 2.
    for (int i : {shader_norm_lit, shader_norm_env, shader_norm_spec_lit})
        bind_sampler(i, "nmap", 1);
    bind_sampler(shader_norm_spec_lit, "smap", 2);
    return 1;
}

// Out-of-range and repeated indices are ignored. An empty slot holds program 0, so asking for it
// gives the fixed pipeline, yet `current` still records the index asked for and the change is
// counted.
void shader_use(int index)
{
    if (index < 0 || index >= shader_count || index == current)
        return;
    current = index;
    if (gl_caps.glUseProgramObjectARB)
        gl_caps.glUseProgramObjectARB(programs[index].program);
    shader_changes++;
}

int shader_current()
{
    return current;
}

// Does nothing for an empty slot, so the matrix may be set when no programs were built. `location`
// refers to the caller's cache, so the lookup is not repeated once it has succeeded.
static void upload_envmat(int index, GLint& location, const float* column_major)
{
    if (!programs[index].program)
        return;
    shader_use(index);
    if (location == -1)
        location = gl_caps.glGetUniformLocationARB(programs[index].program, "envmat");
    if (location >= 0)
        gl_caps.glUniformMatrix3fvARB(location, 1, GL_FALSE, column_major);
}

void shader_set_envmat(const float m[9])
{
    // `m` is stored by rows and GL reads columns, so it is transposed here: m[1], row 0 column 1,
    // lands in t[3].
    const float t[9] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
    upload_envmat(shader_env, envmat_location[0], t);
    upload_envmat(shader_norm_env, envmat_location[1], t);
    // The fixed pipeline is left selected, not the program that was current before the call, so
    // drawers select theirs afterwards.
    shader_use(shader_fixed);
}

void shader_free()
{
    // shader_init builds nothing without this entry point, so a null pointer means there is
    // nothing to delete.
    if (gl_caps.glDeleteObjectARB) {
        shader_use(shader_fixed);
        delete_all();
    }
    current = shader_fixed;
}
