/*
 * Turns contacts into joints at once or, while the calling thread has a list set in `keeping`,
 * stores them there for contact_joints_make_kept to make later in the same order.
 */
#include "bike/collision/contact_joints.h"

#include "bike/physics/world.h"

namespace {

// Null when a thread starts, so its joints are made at once until a list is set.
thread_local contacts_ahead* keeping;

void joint_make(const dContact& contact, dBodyID body1, dBodyID body2, dJointFeedback* feedback)
{
    dJointID joint = dJointCreateContact(physics_world, contact_group, &contact);
    dJointAttach(joint, body1, body2);
    if (feedback)
        dJointSetFeedback(joint, feedback);
}

}  // namespace

void contact_joint_make(const dContact& contact, dBodyID body1, dBodyID body2, dJointFeedback* feedback)
{
    if (keeping)
        keeping->joints.push_back({contact, body1, body2, feedback});
    else
        joint_make(contact, body1, body2, feedback);
}

contacts_ahead* contact_joints_keep(contacts_ahead* into)
{
    contacts_ahead* before = keeping;
    keeping = into;
    return before;
}

contacts_ahead* contact_joints_kept()
{
    return keeping;
}

void contact_joints_make_kept(contacts_ahead& kept)
{
    // Goes straight to joint_make, so a list in force on this thread cannot grow while it is being
    // walked.
    for (const contact_kept& k : kept.joints)
        joint_make(k.contact, k.body1, k.body2, k.feedback);
    kept.joints.clear();
}
