/*
 * The physics world and the contact group. Nothing else in the program
 * creates a world: bikes, contacts and the per-step one-step joints all use
 * these two handles. The world is stepped with dWorldStep only (no quick
 * step, no threading, no auto-disable), which keeps a race a pure function
 * of its inputs.
 */
#include "bike/physics/physics_world.h"

dWorldID physics_world;
dJointGroupID contact_group;

int physics_open()
{
    if (physics_world)
        return 1;
    dInitODE2(0);
    physics_world = dWorldCreate();
    contact_group = dJointGroupCreate(0);
    if (!physics_world || !contact_group) {
        physics_close();
        return 0;
    }
    dWorldSetGravity(physics_world, 0, -physics_gravity, 0);
    return 1;
}

void physics_close()
{
    if (contact_group)
        dJointGroupDestroy(contact_group);
    contact_group = nullptr;
    if (physics_world) {
        dWorldDestroy(physics_world);
        dCloseODE();
    }
    physics_world = nullptr;
}
