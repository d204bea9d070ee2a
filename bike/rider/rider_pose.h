#pragma once
// The rider's posture derived from the bike's bodies: the lean angle of a
// body, a horizontal pull toward a target velocity, the two foot targets,
// and for drawing the arm, leg and head poses of the skinned rider. Only
// body_pull_toward changes anything (it adds a force).
#include "bike/physics/bike.h"

#include <array>

using rider_vec = std::array<float, 3>;

// Lean (roll) in radians: 0 upright, positive when the body's up axis
// leans toward its -x side (the rider's left). 0 when the forward axis is
// vertical.
float body_lean_angle(dBodyID body);

// A horizontal force of up to k against the difference between the body's
// velocity and the target: none below 0.25 ft/s, all of k from 1.5 ft/s.
void body_pull_toward(dBodyID body, float k, const float target_velocity[3]);

// World positions of the two feet (on the pegs, spread in a crash, put
// down while dabbing, following the loose crash feet) and, when asked, the
// weight 0..1 with which each is on the ground or loose.
void rider_contact_targets(const bike* b, float foot_left[3], float* weight_left,
                           float foot_right[3], float* weight_right);

// The middle joint of a two-segment limb from root (segment a) to end
// (segment b), on the side of the pole; the limb never straightens beyond
// 95 % of its length.
void solve_two_bone(float joint[3], const float root[3], float a, const float end[3], float b,
                    const float pole[3]);

// The rider body's frame as the drawing shows it: position and rotation
// (3 x 3 row by row, axes as columns).
struct rider_frame {
    rider_vec position;
    std::array<float, 9> rotation;
};
// The rider body's own frame.
rider_frame rider_body_frame(const bike* b);

// Bones 0..3 (forearms, upper arms) and 4..7 (shins, thighs): joint points
// and rotations (three unit axes, the model's rest x, y, z in world
// directions).
void rider_arm_pose(const bike* b, const rider_frame& body, float joints[9][3],
                    float rotations[9][9]);
void rider_leg_pose(const bike* b, const rider_frame& body, float joints[9][3],
                    float rotations[9][9]);
// The neck point and the head's axes as columns, row by row.
void rider_head_pose(const bike* b, const rider_frame& body, float neck[3], float head_frame[9]);
