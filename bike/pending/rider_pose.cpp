/*
 * Finds where the two feet stand in the world by carrying each peg point through the frame body's
 * transform, with a weight of 1 if the caller asks for one.
 */
#include "bike/pending/rider_pose.h"

#include "bike/physics/bike.h"

static void peg(const bike* b, const bike_vec3& p, float out[3], float* weight)
{
    dVector3 w;
    dBodyGetRelPointPos(b->bodies[bike_body_frame], p[0], p[1], p[2], w);
    for (int k = 0; k < 3; ++k)
        out[k] = float(w[k]);
    if (weight)
        *weight = 1;
}

void rider_contact_targets(const bike* b, float foot_left[3], float* weight_left,
                           float foot_right[3], float* weight_right)
{
    peg(b, b->info.left_peg, foot_left, weight_left);
    peg(b, b->info.right_peg, foot_right, weight_right);
}
