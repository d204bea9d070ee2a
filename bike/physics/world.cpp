/*
 * Opens and closes ODE and the world in a fixed order, with a private flag that makes closing
 * twice, or without opening, harmless.
 */
#include "bike/physics/world.h"

#include "bike/physics/world_threads.h"

dWorldID physics_world;
dJointGroupID contact_group;
static bool ode_open;

void physics_open()
{
    dInitODE2(0);
    ode_open = true;
    physics_world = dWorldCreate();
    dWorldSetGravity(physics_world, 0, -32, 0);
    contact_group = dJointGroupCreate(0);
    physics_threads_set(physics_threads_default());
}

void physics_contact_group_destroy()
{
    if (contact_group)
        dJointGroupDestroy(contact_group);
    contact_group = nullptr;
}

void physics_close()
{
    // The workers must be gone before the world whose bodies they may use.
    physics_threads_stop();
    if (physics_world)
        dWorldDestroy(physics_world);
    physics_world = nullptr;
    if (ode_open)
        dCloseODE();
    ode_open = false;
}
