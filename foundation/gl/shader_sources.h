#pragma once
// The GLSL texts of the five model programs. They read the fixed-function
// state (light 0, front material, light-model ambient, fog), so drawers set
// that state exactly as for the fixed-function path.

extern const char* const shader_lit_vertex;
extern const char* const shader_lit_fragment;
extern const char* const shader_env_vertex;
extern const char* const shader_env_fragment;
extern const char* const shader_norm_lit_vertex;
extern const char* const shader_norm_lit_fragment;
extern const char* const shader_norm_env_vertex;
extern const char* const shader_norm_env_fragment;
extern const char* const shader_norm_spec_lit_fragment;
