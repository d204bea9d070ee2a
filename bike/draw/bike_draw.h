#pragma once
// Drawing one bike and its rider from the bike's bodies: the rigid parts,
// the skinned rider body, the head, the number plates and an additive
// reflection pass. Drawing reads the bodies and never writes them. Main
// thread only, with the context current.
#include "bike/physics/bike.h"
#include "bike/rider/rider_pose.h"

// Alpha of the lit material: below 1 while a faded rider is drawn.
extern float draw_alpha;

// How much of the bike a camera sees.
enum bike_view : int {
    bike_view_outside = 0,      // everything
    bike_view_hidden_rider = 1, // first person, the rider hidden
    bike_view_own_body = 2,     // first person, the rider's own body shown
};

// Draws the bike; eye is the viewer (level of detail, reflections).
void bike_draw(const bike* b, int view, const float eye[3]);

// The rider frame as drawn: the body's own frame, sat back by up to
// atan(0.375) about its x axis when the shoulders come closer than
// 1.25 ft to the bars, turned about the left hip so the hip stays put.
rider_frame bike_drawn_rider_frame(const bike* b);

// Pushes the modelview matrix and moves it to the body; writes the body's
// position and rotation (row by row) for the model drawing. The caller pops.
void gl_push_body_transform(dBodyID body, float pos_out[3], float rot_out[9]);

// Pushes the matrix and moves it to a frame given as a position and a
// rotation (row by row). The caller pops.
void gl_push_frame_transform(const float pos[3], const float rot[9]);

// Diffuse on unit 0; with fragment shaders the normal map on unit 1, the
// specular map on unit 2 (only with a normal map) and the matching program.
void bind_surface_textures(unsigned diffuse, unsigned normal_map, unsigned specular_map);
// With fragment shaders: the normal map for the reflection pass and its program.
void bind_env_normal_map(unsigned normal_map);

// Inside the caller's GL_QUADS: a robot path point as two squares.
void draw_path_point_quads(const float point[3], const float colour[3], float h);

// 1 when the rider has had a mishap and has not finished.
int bike_has_mishap(const bike* b);
