#pragma once
// ".qb" models: submeshes with their own specular colour, optionally
// weighted to bones, shared through a cache and drawn in a lit and an
// environment pass with a level of detail picked by distance. Main thread
// only, with the context current.
#include <memory>
#include <string>
#include <vector>

struct data_file;

// One submesh; a model is the chain of its submeshes and the head stands
// for the whole model (path, generation, has_env of all, the LOD chain).
struct model {
    std::string path;
    std::unique_ptr<model> next;
    int generation = 0;
    int has_env = 0;              // reflective; in the head: any submesh is
    unsigned display_list = 0;    // 0 = drawn from the arrays
    int vertex_count = 0;
    int face_count = 0;
    int bone_count = 0;           // weights per vertex, 0 = rigid
    float r = 1, g = 1, b = 1, alpha = 1;
    float shininess = 32;         // -1: reflective
    // With bones each array holds 2V entries: the drawn (skinned) ones,
    // then the rest pose.
    std::vector<float> positions; // 3 per entry
    std::vector<float> normals;   // 3 per entry
    std::vector<float> tangents;  // 3 per entry, unit
    std::vector<float> uvs;       // 2 per vertex, v stored as 1 - v
    std::vector<float> weights;   // V x bone_count, each vertex sums to 1
    std::vector<int> faces;       // 3 per face, checked against V
    float bound_radius = -1;      // greatest |position| of a rigid one, -1 = not yet known
    int lod_index = 0;
    std::unique_ptr<model> next_lod;  // heads only

    model() = default;
    model(const model&) = delete;
    model& operator=(const model&) = delete;
    ~model();
};

// Bumped by race set-up before it loads a track.
extern int model_generation;
// 1: draw with glBegin/glEnd instead of vertex arrays ("--novertexarrays").
extern int no_vertex_arrays;
// Level-of-detail bias and distance scale, from "Model Geometric Detail"
// (the command line may override them).
extern float lod_bias;
extern float lod_scale;
// For the HUD: model faces ("Model polygons") and vertices drawn.
extern int model_faces_drawn;
extern int model_vertices_drawn;

// The cached model of that data path, or the model read now; null (and
// nothing cached) when the file is missing or no model.
model* model_load(const char* path);
const char* model_name(const model* m);
int model_has_env(const model* m);

// pos and rot (3 x 3, the model's axes as columns, stored row by row) are
// the model's place, already applied to the modelview matrix; eye is the
// viewer, from which the level of detail is measured. Bones: per bone a pivot, a move and a rotation (column-major
// 3 x 3); a submesh whose bone count differs is drawn as it stands.
void model_draw_lit(model* m, const float eye[3], const float pos[3], const float rot[9],
                    const float bone_pivots[][3], const float bone_moves[][3],
                    const float bone_rotations[][9], int bones);
void model_draw_env(model* m, const float eye[3], const float pos[3], const float rot[9],
                    const float bone_pivots[][3], const float bone_moves[][3],
                    const float bone_rotations[][9], int bones);
void model_draw_lit_rigid(model* m, const float eye[3], const float pos[3], const float rot[9]);
void model_draw_env_rigid(model* m, const float eye[3], const float pos[3], const float rot[9]);

// The head submesh's triangles as line loops (the editor).
void mesh_draw_wire(const model* m);

// The head submesh as a POV-Ray "mesh2" block.
void model_export_pov(const model* m, data_file* f);

// Deletes the models whose generation is neither 0 nor current.
void model_purge();
