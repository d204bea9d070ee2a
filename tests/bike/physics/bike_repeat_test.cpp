// The same bikes under the same pushes give bit-identical bodies, run after
// run, each run in a fresh world.
#include "bike/physics/bike_digest.h"
#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_state.h"

#include "bike/bike_fixture.h"

#include <vector>

namespace {

using digest = std::array<uint8_t, rmd160_digest_size>;

// Drives two bikes through the joints' motors and outside pushes for n
// steps; one of them is replayed through its packed state every 64 steps.
std::vector<digest> run(int n)
{
    physics_contact_group_destroy();
    physics_close();
    physics_open();
    bike_ptr a = bike_make();
    bike_ptr b = bike_make("cr125");
    bike_translate(b.get(), 6, 0, 0);
    bike_rotate(a.get(), 0, 1, 0, 0.3);
    std::vector<digest> out;
    uint32_t seed = 12345;
    for (int step = 1; step <= n; ++step) {
        for (bike* k : {a.get(), b.get()}) {
            seed = seed * 1103515245u + 12345u;
            double push = double(seed >> 16 & 1023) / 64 - 8;
            dBodyAddForce(k->bodies[bike_body_frame], push, 40, -push);
            dBodyAddTorque(k->bodies[bike_body_rear_wheel], push * 3, 0, 0);
            dJointSetSliderParam(k->joints[bike_joint_fork_slide], dParamVel, 1000);
            dJointSetSliderParam(k->joints[bike_joint_fork_slide], dParamFMax, 200 + push);
            dJointSetHingeParam(k->joints[bike_joint_swingarm_pivot], dParamVel, -1000);
            dJointSetHingeParam(k->joints[bike_joint_swingarm_pivot], dParamFMax, 100);
        }
        dWorldStep(physics_world, physics_step_length);
        dJointGroupEmpty(contact_group);
        if (step % 64 == 0) {
            packed_bike_state s{};
            bike_pack_state(b.get(), s);
            bike_unpack_state(b.get(), s, 5, 1, step);
        }
        rmd160_state d;
        rmd160_init(&d);
        bike_digest_bodies(&d, a.get());
        bike_digest_bodies(&d, b.get());
        rmd160_final(&d);
        out.push_back(d.digest);
    }
    return out;
}

TEST_F(BikeTest, SameInputsGiveBitIdenticalBodies)
{
    std::vector<digest> first = run(600);
    std::vector<digest> second = run(600);
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k)
        ASSERT_EQ(first[k], second[k]) << "step " << k + 1;
    EXPECT_NE(first.front(), first.back());
}

}  // namespace
