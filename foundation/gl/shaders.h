#pragma once
// The model shader programs: built once at start-up when the driver offers
// vertex and fragment shaders, then switched per submesh. Index 0 is the
// fixed-function pipeline; without built programs every index selects it.
// Main thread only, with the context current.

constexpr int shader_fixed = 0;
constexpr int shader_lit = 1;
constexpr int shader_env = 2;
constexpr int shader_norm_lit = 3;
constexpr int shader_norm_env = 4;
constexpr int shader_norm_spec_lit = 5;
constexpr int shader_count = 6;

// Program switches made by shader_use ("Shader Changes").
extern int shader_changes;

// Builds the five programs and binds their samplers: 1 when all built;
// 0 (everything deleted again, compile and link logs in the log file) when
// one failed or the driver lacks the shader extensions.
int shader_init();
// Makes program `index` current; nothing when it is outside 0..5 or
// already current.
void shader_use(int index);
// The currently selected index.
int shader_current();
// Uploads m (3 x 3, row after row) as "envmat" of "env" and "norm_env";
// leaves the fixed-function pipeline current.
void shader_set_envmat(const float m[9]);
// Deletes the programs and selects index 0 (before the context goes).
void shader_free();
