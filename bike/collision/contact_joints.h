#pragma once
// Contact joints into contact_group. Made at once, or, while a bike's
// contacts are worked out on a pool thread, kept back in that bike's own
// list and made later on the stepping thread, in the order they were
// found: the world then sees the same joints in the same order as when
// every bike is collided in turn.
#include <ode/ode.h>

#include <vector>

struct contact_kept {
    dContact contact;
    dBodyID body1, body2;
    dJointFeedback* feedback;
};

// What a bike's terrain test left to do on the stepping thread.
struct contacts_ahead {
    std::vector<contact_kept> joints;
    int crash = 0;  // the rider crashes
};

// A contact joint between body1 and body2 (null: the static world), with
// its feedback record (may be null).
void contact_joint_make(const dContact& contact, dBodyID body1, dBodyID body2, dJointFeedback* feedback);

// Until the next call, joints made on this thread go to `into` (null: they
// are made at once). Returns the list in use before.
contacts_ahead* contact_joints_keep(contacts_ahead* into);

// The list joints of this thread go to now, null when they are made at once.
contacts_ahead* contact_joints_kept();

// Makes the kept joints in order and empties the list.
void contact_joints_make_kept(contacts_ahead& kept);
