#pragma once
// Records this module reads that their owners have not landed yet: the
// wheel of the bike record, the sphere-set shape of the track objects and
// the one physics world with its contact group.
#include <ode/ode.h>

struct wheel_contact {
    float point[3];
    float velocity[3];  // of the wheel body at the point
    float normal[3];    // unit
    float depth;        // above 0 while touching
    dJointFeedback feedback;
};

struct wheel {
    dBodyID body;
    float axle[3];  // body coordinates
    float rim_radius;
    float tube_radius;
    wheel_contact contact;
};

struct shape_sphere {
    float x, y, z;  // body coordinates in the master, world in a copy
    float radius;
    float friction;
    float spring;
    float damper;
};

struct shape {
    const char* name;
    int sphere_count;
    shape_sphere* spheres;
    const shape* master;  // null in a master
    float bound_radius;
};

extern dWorldID physics_world;
extern dJointGroupID contact_group;
