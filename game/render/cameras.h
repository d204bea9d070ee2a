#pragma once
// The cameras: the rider's own eyes, the chase camera behind or around the
// viewed rider, and the free camera. Each turns its state into an eye and
// an orientation and draws the scene from there.
#include <ode/ode.h>

#include <array>

// The chase camera around a rider who is not the local player.
struct chase_orbit_record {
    float angle = 0;
    float distance = 10;
    float height = 5;
};
extern chase_orbit_record chase_orbit;

struct free_camera_record {
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0;
    float yaw_rate = 0, pitch_rate = 0;
    float speed = 0;
};
extern free_camera_record free_camera;

// The rider's eyes on the body ("1st Person Height", "1st Person Angle");
// slot is the rider whose own body the view hides or shows.
void render_view_from_body(dBodyID body, int slot);
// A camera at eye looking at target that never rolls; no own slot.
void render_view_look_at(const float eye[3], const float target[3]);
// The chase camera on the viewed rider.
void camera_chase_draw();
// The free camera.
void camera_free_draw();

// The first-person eye in the body's coordinates and the body's camera
// orientation (row-major) pitched by the angle in degrees.
std::array<float, 3> camera_first_person_point(double height);
std::array<float, 9> camera_first_person_rotation(dBodyID body, double angle_degrees);
// The look-at orientation (row-major, columns right, up, backward).
std::array<float, 9> camera_look_at_rotation(const float eye[3], const float target[3]);

// The chase camera's horizontal heading (x, z) from the bike's nose and
// velocity; rigid follows the nose only. A heading without horizontal
// length keeps `previous`.
std::array<float, 2> camera_chase_heading(const float nose[2], const float velocity[2], int rigid,
                                          const std::array<float, 2>& previous);
