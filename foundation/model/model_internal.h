#pragma once
// Inside the model module: the reader, the per-submesh geometry work, the
// level-of-detail rules and the drawing helpers, each in its own file.
#include "foundation/model/model.h"

#include <memory>
#include <string>

// Limits on what a file may ask for, checked before anything is allocated.
constexpr int model_max_vertices = 1 << 20;
constexpr int model_max_faces = 1 << 21;
constexpr int model_max_bones = 256;

// Reads a ".qb" file (QB1, QB2 with bones, or the legacy form) into a
// submesh chain with uvs flipped, weights normalised and tangents made.
// Null when the file does not open (silently) or holds no model
// (reported once on the console).
std::unique_ptr<model> model_read(const char* path);

// Tangents of the submesh from its positions and texture layout; with
// bones they are copied into the rest half too.
void model_compute_tangents(model& m);

// The level-of-detail file name for `digit`: the path with "_lod" and the
// digit before its last "."; empty when the path has no ".".
std::string model_lod_path(const char* path, int digit);
// The model of the head's LOD chain to draw at pos seen from camera.
model* model_pick_lod(model* head, const float pos[3], const float camera[3], float scale,
                      float bias);

// Poses the drawn half of a skinned submesh from its rest half; nothing
// when bones differs from the submesh's bone count.
void model_skin(model& m, const float pivots[][3], const float moves[][3],
                const float rotations[][9], int bones);
// The texture coordinates that make an angular environment map look
// reflected, for a viewer at eye and the model at pos with rotation rot.
void model_env_uvs(model& m, const float eye[3], const float pos[3], const float rot[9]);
// The angular-map coordinates of a unit world direction.
void model_env_direction_uv(const float d[3], float uv[2]);

// Compiles each submesh of the chain that can keep a display list: rigid,
// and lit or drawn by shaders (reflective ones without shaders get new
// texture coordinates every draw).
void model_compile(model& head);

// The six planes of the current view volume (projection times modelview)
// in the coordinates the next vertices are given in.
void model_view_planes(double planes[6][4]);
// 1 when the rigid submesh lies wholly outside one of those planes.
int model_outside_view(model& m, const double planes[6][4]);
