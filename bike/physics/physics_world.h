#pragma once
// The program's one physics world and the contact joint group. The game
// shell opens them at start-up and closes them at shut-down; every bike
// lives in this world, and every contact joint of a step goes into the
// group, which the race step empties after each world step.
#include <ode/ode.h>

// Race steps are 1/128 s long.
constexpr double physics_step_length = 1.0 / 128;
constexpr int physics_steps_per_second = 128;
constexpr double physics_gravity = 32;  // ft/s^2, downward

extern dWorldID physics_world;
extern dJointGroupID contact_group;

// Initialises the library and creates the world (gravity -32 ft/s^2 in y)
// and the contact group. 1 on success.
int physics_open();
// Destroys the group and the world and closes the library; safe to call
// when nothing is open.
void physics_close();
