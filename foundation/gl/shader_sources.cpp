// GLSL 1.10 texts of the model programs. All vectors are in eye space and
// light 0 is directional (its position is the direction towards it).
#include "foundation/gl/shader_sources.h"

// Shared by the lit vertex shaders: normal, viewer, the two colour terms.
#define LIT_VERTEX_COMMON \
    "varying vec3 normal;\n" \
    "varying vec3 viewer;\n" \
    "varying vec4 diffuse;\n" \
    "varying vec4 ambient;\n" \
    "void lit_vertex()\n" \
    "{\n" \
    "    normal = normalize(gl_NormalMatrix * gl_Normal);\n" \
    "    vec4 p = gl_ModelViewMatrix * gl_Vertex;\n" \
    "    viewer = p.xyz / p.w;\n" \
    "    diffuse = gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse;\n" \
    "    ambient = gl_FrontMaterial.ambient * gl_LightSource[0].ambient\n" \
    "            + gl_LightModel.ambient * gl_FrontMaterial.ambient;\n" \
    "    ambient.a = min(ambient.a, 1.0);\n" \
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n" \
    "    gl_Position = ftransform();\n" \
    "}\n"

// Shared by the lit fragment shaders: diffuse and ambient times the
// texture, then specular(rdl) added, then exponential fog.
#define LIT_FRAGMENT_COMMON \
    "varying vec3 normal;\n" \
    "varying vec3 viewer;\n" \
    "varying vec4 diffuse;\n" \
    "varying vec4 ambient;\n" \
    "uniform sampler2D tex;\n" \
    "vec4 lit_colour(vec3 n, out float rdl)\n" \
    "{\n" \
    "    vec3 l = normalize(gl_LightSource[0].position.xyz);\n" \
    "    float ndl = dot(n, l);\n" \
    "    rdl = max(dot(reflect(normalize(viewer), n), l), 0.0);\n" \
    "    if (ndl < 0.0) {\n" \
    "        ndl = 0.0;\n" \
    "        rdl = 0.0;\n" \
    "    }\n" \
    "    vec4 c = vec4(ambient.rgb + diffuse.rgb * ndl, ambient.a);\n" \
    "    return c * texture2D(tex, gl_TexCoord[0].st);\n" \
    "}\n" \
    "vec4 fogged(vec4 c)\n" \
    "{\n" \
    "    float z = gl_FragCoord.z / gl_FragCoord.w;\n" \
    "    float f = clamp(exp2(-1.4426950408889634 * gl_Fog.density * z), 0.0, 1.0);\n" \
    "    return vec4(mix(gl_Fog.color.rgb, c.rgb, f), c.a);\n" \
    "}\n"

// The normal map turned by the frame (t, b, n) of the interpolated normal
// and tangent.
#define NORMAL_MAP \
    "uniform sampler2D nmap;\n" \
    "varying vec3 tangent;\n" \
    "vec3 mapped_normal()\n" \
    "{\n" \
    "    vec3 n = normalize(normal);\n" \
    "    vec3 t = normalize(tangent);\n" \
    "    t = normalize(t - n * dot(n, t));\n" \
    "    vec3 b = cross(n, t);\n" \
    "    vec3 m = texture2D(nmap, gl_TexCoord[0].st).xyz * 2.0 - 1.0;\n" \
    "    return normalize(mat3(t, b, n) * m);\n" \
    "}\n"

// Angular reflection map: +y of the map frame at the centre, -y on the
// circle of radius 0.5. A reflection with no sideways part (straight up or
// down) samples the centre instead of an undefined direction.
#define ENV_LOOKUP \
    "uniform sampler2D tex;\n" \
    "uniform mat3 envmat;\n" \
    "vec4 env_colour(vec3 r)\n" \
    "{\n" \
    "    vec3 v = normalize(envmat * r);\n" \
    "    float side = length(v.xz);\n" \
    "    vec2 t = vec2(0.0);\n" \
    "    if (side > 0.0)\n" \
    "        t = v.xz / side * acos(clamp(v.y, -1.0, 1.0)) * 0.15915494309189535;\n" \
    "    return texture2D(tex, t + 0.5) * gl_Color;\n" \
    "}\n"

const char* const shader_lit_vertex =
    LIT_VERTEX_COMMON
    "void main()\n"
    "{\n"
    "    lit_vertex();\n"
    "}\n";

const char* const shader_lit_fragment =
    LIT_FRAGMENT_COMMON
    "void main()\n"
    "{\n"
    "    float rdl;\n"
    "    vec4 c = lit_colour(normalize(normal), rdl);\n"
    "    c.rgb += gl_FrontMaterial.specular.rgb * gl_LightSource[0].specular.rgb\n"
    "           * pow(rdl, gl_FrontMaterial.shininess);\n"
    "    gl_FragColor = fogged(c);\n"
    "}\n";

const char* const shader_norm_lit_vertex =
    LIT_VERTEX_COMMON
    "varying vec3 tangent;\n"
    "void main()\n"
    "{\n"
    "    lit_vertex();\n"
    "    tangent = normalize(gl_NormalMatrix * gl_MultiTexCoord1.xyz);\n"
    "}\n";

const char* const shader_norm_lit_fragment =
    LIT_FRAGMENT_COMMON
    NORMAL_MAP
    "void main()\n"
    "{\n"
    "    float rdl;\n"
    "    vec4 c = lit_colour(mapped_normal(), rdl);\n"
    "    c.rgb += gl_FrontMaterial.specular.rgb * gl_LightSource[0].specular.rgb\n"
    "           * pow(rdl, gl_FrontMaterial.shininess);\n"
    "    gl_FragColor = fogged(c);\n"
    "}\n";

// The specular map's alpha chooses the exponent; alpha 1 (127.875 and
// more) hands it back to the material.
const char* const shader_norm_spec_lit_fragment =
    LIT_FRAGMENT_COMMON
    NORMAL_MAP
    "uniform sampler2D smap;\n"
    "void main()\n"
    "{\n"
    "    float rdl;\n"
    "    vec4 c = lit_colour(mapped_normal(), rdl);\n"
    "    vec4 s = texture2D(smap, gl_TexCoord[0].st);\n"
    "    float e = s.a * 128.0 + 0.125;\n"
    "    if (e >= 127.875)\n"
    "        e = gl_FrontMaterial.shininess;\n"
    "    c.rgb += s.rgb * gl_LightSource[0].specular.rgb * pow(rdl, e);\n"
    "    gl_FragColor = fogged(c);\n"
    "}\n";

const char* const shader_env_vertex =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    "void main()\n"
    "{\n"
    "    normal = normalize(gl_NormalMatrix * gl_Normal);\n"
    "    vec4 p = gl_ModelViewMatrix * gl_Vertex;\n"
    "    viewer = p.xyz / p.w;\n"
    "    gl_FrontColor = gl_Color;\n"
    "    gl_Position = ftransform();\n"
    "}\n";

const char* const shader_env_fragment =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    ENV_LOOKUP
    "void main()\n"
    "{\n"
    "    gl_FragColor = env_colour(reflect(viewer, normalize(normal)));\n"
    "}\n";

// Like "env" but normal-mapped; its viewer vector is not divided by w.
const char* const shader_norm_env_vertex =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    "varying vec3 tangent;\n"
    "void main()\n"
    "{\n"
    "    normal = normalize(gl_NormalMatrix * gl_Normal);\n"
    "    viewer = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"
    "    tangent = normalize(gl_NormalMatrix * gl_MultiTexCoord1.xyz);\n"
    "    gl_FrontColor = gl_Color;\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "    gl_Position = ftransform();\n"
    "}\n";

const char* const shader_norm_env_fragment =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    ENV_LOOKUP
    NORMAL_MAP
    "void main()\n"
    "{\n"
    "    gl_FragColor = env_colour(reflect(viewer, mapped_normal()));\n"
    "}\n";
