#pragma once
// The scene renderer: one 3-D frame of the track from an eye and a camera
// orientation (sky, fogged terrain, riders, statues, billboards, faded
// ghosts, lens flares). Main thread only, with the context current.
#include <array>

// The camera of the frame being drawn (also the sound listener).
// camera_rotation is row-major; its columns are the camera's right, up and
// backward axes. camera_velocity is set by the cameras before drawing.
extern std::array<float, 3> camera_position;
extern std::array<float, 9> camera_rotation;
extern std::array<float, 3> camera_velocity;

// Billboards drawn in the last frame ("Billboards").
extern int billboards_drawn;

// Draws one frame; own_slot is the slot whose rider's eyes the camera
// uses, or -1.
void render_world(const float eye[3], const float rotation[9], int own_slot);

// The phases of a frame, for the render bench: called after each one.
enum render_phase : int {
    render_phase_sky_terrain,
    render_phase_riders,
    render_phase_statues,
    render_phase_billboards,
    render_phase_flares,
    render_phase_count
};
using render_phase_hook = void (*)(int phase);
// Installs the hook (null for none).
void render_set_phase_hook(render_phase_hook hook);
const char* render_phase_name(int phase);
// GL errors found at the phase boundaries (debug builds look after every
// phase and log each with its phase).
extern int render_gl_errors;

// The fade of a ghost rider at distance d from the player with "Ghost Fade
// Distance" fade: 0 within fade / 2, 1 from fade on; always 1 for fade 0.
float render_ghost_fade(float d, float fade);
