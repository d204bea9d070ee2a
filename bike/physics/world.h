#pragma once
// The program's one rigid-body world and its one contact joint group.
// Start-up opens them and shut-down closes them, in its own order, through
// these calls; the race step empties the group after every world step.
#include <ode/ode.h>

extern dWorldID physics_world;
extern dJointGroupID contact_group;

// Opens the physics library, then the world (gravity 32 ft/s^2 down), the
// contact group and the default pool of threads for the bikes' work.
void physics_open();

// Destroys the contact group; nothing when there is none.
void physics_contact_group_destroy();

// Stops the pool, destroys the world and closes the physics library;
// nothing for what was never opened.
void physics_close();
