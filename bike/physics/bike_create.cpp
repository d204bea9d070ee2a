/*
 * Building a bike: its assets, then its seven bodies and six joints in the
 * physics world, then the rest pose.
 *
 * The library checks every mass it is given: mass above 0 and the centre
 * at the body's origin to within 2.2e-16. A mass built from several parts
 * (wheel rim spheres, fork legs, swingarm sides) sums to a centre that is
 * only nearly 0, so every built-up mass is moved onto its own centre before
 * it is set. Joints are attached first and given their anchors, axes and
 * stops afterwards, all with every body at rest: hinge angles and the
 * slider position count from this pose.
 *
 * Assets come in groups (bike, wheels, rider body, rider head), each drawn
 * with one texture. A group whose texture or main model fails to load falls
 * back to the model's default texture and models as a whole, so a skin
 * never shows with the wrong models.
 */
#include "bike/physics/bike.h"

#include "bike/physics/bike_setup.h"
#include "bike/physics/bike_skin.h"
#include "bike/physics/physics_world.h"
#include "foundation/image/texture.h"
#include "track/objects/shape.h"
#include "foundation/text/text_texture.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double pi = 3.14159265358979323846;
// Used both to create and to delete the plate texture, and the two calls must agree.
constexpr int plate_size = 128;
// Tied to the pi / 8 turn in bike_set_wheel_mass: 16 turns of 22.5 degrees close the circle.
// Changing one needs the other changed too.
constexpr int wheel_rim_spheres = 16;

bike* bike_allocate()
{
    // The empty braces zero every field without its own default, so pointers start null and
    // texture ids 0. Later code counts on that where a step is skipped, such as the maps of a
    // group without a texture.
    bike* b = new (std::nothrow) bike{};
    if (!b)
        util_fatal_out_of_memory();
    return b;
}

// The mass comes in by value, so the shift doesn't reach the caller's copy. Moving it with the
// library call also corrects the inertia for the new centre.
void body_set_mass_centred(dBodyID body, dMass m)
{
    dMassTranslate(&m, -m.c[0], -m.c[1], -m.c[2]);
    dBodySetMass(body, &m);
}

void rotation_about_x(dMatrix3 r, double angle)
{
    dRFromAxisAndAngle(r, 1, 0, 0, angle);
}

// Hub sphere plus rim spheres around the axle (x).
void bike_set_wheel_mass(dBodyID body, float rim_radius, float tube_radius, float rim_mass,
                         float hub_radius, float hub_mass)
{
    dMass m, s;
    dMassSetSphereTotal(&m, hub_mass, hub_radius);
    // Each rim sphere carries a sixteenth of the rim mass and starts one rim radius up the y axis,
    // outside the hub at the origin.
    dMassSetSphereTotal(&s, double(rim_mass) / wheel_rim_spheres, tube_radius);
    dMassTranslate(&s, 0, rim_radius, 0);
    dMatrix3 r;
    rotation_about_x(r, pi / 8);
    for (int k = 0; k < wheel_rim_spheres; ++k) {
        dMassAdd(&m, &s);
        // The same sphere is turned on from where it last stood, so the angles add up: 0, 22.5, 45
        // and so on to 337.5 degrees.
        dMassRotate(&s, r);
    }
    body_set_mass_centred(body, m);
}

// Two parts of one shape at x = +offset and -offset, summed, then laid
// along the body by a rotation about x.
dMass mass_pair(const dMass& part, double offset, double angle)
{
    dMass a = part, b = part;
    // Both parts are moved out before they are summed, so their distance from the middle counts in
    // the inertia. The later turn is about x, the line they were moved along, and leaves the
    // spacing as it is.
    dMassTranslate(&a, offset, 0, 0);
    dMassTranslate(&b, -offset, 0, 0);
    dMassAdd(&a, &b);
    dMatrix3 r;
    rotation_about_x(r, angle);
    dMassRotate(&a, r);
    return a;
}

void bike_set_masses(bike* b)
{
    const bike_info& i = b->info;
    dMass m;
    // The rider's mass is split: two thirds ride rigidly in the frame's box and one third in the
    // rider body. A rider of 6 slugs adds 4 to the frame and 2 to the rider, so the total is kept.
    dMassSetBoxTotal(&m, double(i.frame_mass) + 2.0 / 3.0 * double(i.rider_mass), i.frame_box[0],
                     i.frame_box[1], i.frame_box[2]);
    body_set_mass_centred(b->bodies[bike_body_frame], m);
    dMassSetSphereTotal(&m, double(i.rider_mass) / 3.0, 1);
    body_set_mass_centred(b->bodies[bike_body_rider], m);

    bike_set_wheel_mass(b->bodies[bike_body_front_wheel], i.front_rim_radius, i.front_tube_radius,
                        i.front_rim_mass, i.front_hub_radius, i.front_hub_mass);
    bike_set_wheel_mass(b->bodies[bike_body_rear_wheel], i.rear_rim_radius, i.rear_tube_radius,
                        i.rear_rim_mass, i.rear_hub_radius, i.rear_hub_mass);

    // The legs are cylinders along y (direction 2), turned to the line between the two fork
    // bodies. With the lower one 2 below and 1 ahead, fz / fy is 0.5 and the turn is about 26.6
    // degrees. Both fork bodies are given the same mass.
    double fy = double(i.fork_lower_position[1]) - i.fork_upper_position[1];
    double fz = double(i.fork_lower_position[2]) - i.fork_upper_position[2];
    dMass leg;
    dMassSetCylinderTotal(&leg, double(i.fork_mass) / 2, 2, double(i.fork_leg_spacing) / 8,
                          2.0 / 3.0 * double(i.fork_leg_factor));
    dMass fork = mass_pair(leg, double(i.fork_leg_spacing) / 2, std::atan(fz / fy));
    body_set_mass_centred(b->bodies[bike_body_fork_upper], fork);
    body_set_mass_centred(b->bodies[bike_body_fork_lower], fork);

    // The sides are boxes along z, from pivot to axle. The minus sign is needed because a positive
    // turn about x takes +z downwards: an axle 2 behind and 0.5 below the pivot gives +14 degrees.
    double sy = double(i.rear_axle[1]) - i.pivot[1];
    double sz = double(i.rear_axle[2]) - i.pivot[2];
    double sx = double(i.rear_axle[0]) - i.pivot[0];
    double length = std::sqrt(sx * sx + sy * sy + sz * sz);
    double w = double(i.frame_box[0]) / 4;
    dMass side;
    dMassSetBoxTotal(&side, i.swingarm_mass, w, w, length);
    dMass arm = mass_pair(side, double(i.frame_box[0]) / 2, -std::atan(sy / sz));
    body_set_mass_centred(b->bodies[bike_body_swingarm], arm);
}

void bike_create_bodies(bike* b)
{
    // Bodies are created in the order of bike_body_index, which all later indexing relies on. They
    // start at the world origin until bike_place_at_rest moves them.
    for (dBodyID& body : b->bodies)
        body = dBodyCreate(physics_world);
    // Wheels spin fast about one axis; this mode makes the library integrate their rotation more
    // accurately than its default for large turns per step.
    dBodySetFiniteRotationMode(b->bodies[bike_body_front_wheel], 1);
    dBodySetFiniteRotationMode(b->bodies[bike_body_rear_wheel], 1);
    bike_set_masses(b);
    // The wheel records repeat the body handle and the radii, so a change to either must be made
    // in both places.
    b->front_wheel.body = b->bodies[bike_body_front_wheel];
    b->front_wheel.axle = {1, 0, 0};
    b->front_wheel.rim_radius = b->info.front_rim_radius;
    b->front_wheel.tube_radius = b->info.front_tube_radius;
    b->rear_wheel.body = b->bodies[bike_body_rear_wheel];
    b->rear_wheel.axle = {1, 0, 0};
    b->rear_wheel.rim_radius = b->info.rear_rim_radius;
    b->rear_wheel.tube_radius = b->info.rear_tube_radius;
}

dJointID hinge(bike* b, int first, int second, const bike_vec3& anchor, double ax, double ay,
               double az)
{
    // The anchor and axis are world values. Model coordinates can be passed directly only because
    // the bodies stand at their model positions. The order of the two bodies sets the sign of the
    // angle, and the axis need not be of unit length.
    dJointID j = dJointCreateHinge(physics_world, nullptr);
    dJointAttach(j, b->bodies[first], b->bodies[second]);
    dJointSetHingeAnchor(j, anchor[0], anchor[1], anchor[2]);
    dJointSetHingeAxis(j, ax, ay, az);
    return j;
}

void bike_create_joints(bike* b)
{
    const bike_info& i = b->info;
    // Points from the lower fork body to the upper one and serves as both the steering axis and
    // the slide direction. It isn't normalised here; the library does that when the axis is set.
    double fork_axis[3] = {double(i.fork_upper_position[0]) - i.fork_lower_position[0],
                           double(i.fork_upper_position[1]) - i.fork_lower_position[1],
                           double(i.fork_upper_position[2]) - i.fork_lower_position[2]};
    auto& j = b->joints;
    j[bike_joint_front_axle] =
        hinge(b, bike_body_fork_lower, bike_body_front_wheel, i.front_axle, 1, 0, 0);
    j[bike_joint_rear_axle] =
        hinge(b, bike_body_swingarm, bike_body_rear_wheel, i.rear_axle, 1, 0, 0);

    j[bike_joint_steering] = hinge(b, bike_body_fork_upper, bike_body_frame,
                                   i.fork_upper_position, fork_axis[0], fork_axis[1], fork_axis[2]);
    // Steering is held to 45 degrees either side of straight ahead.
    dJointSetHingeParam(j[bike_joint_steering], dParamLoStop, -pi / 4);
    dJointSetHingeParam(j[bike_joint_steering], dParamHiStop, pi / 4);

    j[bike_joint_fork_slide] = dJointCreateSlider(physics_world, nullptr);
    dJointAttach(j[bike_joint_fork_slide], b->bodies[bike_body_fork_upper],
                 b->bodies[bike_body_fork_lower]);
    dJointSetSliderAxis(j[bike_joint_fork_slide], fork_axis[0], fork_axis[1], fork_axis[2]);
    dJointSetSliderParam(j[bike_joint_fork_slide], dParamBounce, 0);
    // The rest pose is full extension, at 0. Compression moves the upper body against the axis, so
    // it counts negative: a travel of 0.9 allows -0.9 to 0.
    dJointSetSliderParam(j[bike_joint_fork_slide], dParamLoStop, -double(i.fork_travel));
    dJointSetSliderParam(j[bike_joint_fork_slide], dParamHiStop, 0);

    j[bike_joint_swingarm_pivot] = hinge(b, bike_body_swingarm, bike_body_frame, i.pivot, 1, 0, 0);
    dJointSetHingeParam(j[bike_joint_swingarm_pivot], dParamBounce, 0);
    // Like the fork, the swingarm rests at one end of its range and swings only to the negative
    // side, as far as swingarm_limit.
    dJointSetHingeParam(j[bike_joint_swingarm_pivot], dParamLoStop, -double(i.swingarm_limit));
    dJointSetHingeParam(j[bike_joint_swingarm_pivot], dParamHiStop, 0);

    j[bike_joint_rider] = dJointCreateHinge2(physics_world, nullptr);
    // The joint must exist before this call, which attaches it and places its anchor and axes; the
    // stops are set afterwards. Equal stops of 0 lock its first axis at the rest angle.
    bike_seat_rider(b);
    dJointSetHinge2Param(j[bike_joint_rider], dParamLoStop, 0);
    dJointSetHinge2Param(j[bike_joint_rider], dParamHiStop, 0);

    // The library keeps these pointers and writes the joint forces through them on each step, so
    // the bike must outlive its joints and must not be moved in memory.
    for (int k = 0; k < bike_joint_count; ++k)
        dJointSetFeedback(j[k], &b->joint_feedback[k]);
}

unsigned load_texture(const char* path)
{
    // A null path gives 0, the same as a failed load, so load_group treats a missing skin and a
    // broken one alike.
    return path ? tex_load(path) : 0;
}

// The models of one texture group, in loading order.
struct model_slot {
    // Pointers to members let one loop fill the fields of any group from the matching paths in the
    // bike's record.
    model* bike::*field;
    const char* bike_info::*path;
    int warn;
};

constexpr model_slot bike_group[] = {
    {&bike::frame_model, &bike_info::frame_model, 1},
    {&bike::side_plates_model, &bike_info::side_plates_model, 1},
    {&bike::fork_upper_model, &bike_info::fork_upper_model, 1},
    {&bike::front_plate_model, &bike_info::front_plate_model, 1},
    {&bike::fork_lower_model, &bike_info::fork_lower_model, 1},
    {&bike::swingarm_model, &bike_info::swingarm_model, 1},
};
constexpr model_slot wheels_group[] = {
    {&bike::front_wheel_model, &bike_info::front_wheel_model, 1},
    {&bike::rear_wheel_model, &bike_info::rear_wheel_model, 1},
};
constexpr model_slot body_group[] = {
    {&bike::rider_plate_model, &bike_info::rider_plate_model, 0},
    {&bike::body_model, &bike_info::body_model, 1},
    {&bike::body_fp_model, &bike_info::body_fp_model, 0},
};
constexpr model_slot head_group[] = {
    {&bike::head_model, &bike_info::head_model, 1},
};

struct texture_group {
    std::span<const model_slot> models;
    unsigned bike::*texture;
    unsigned bike::*normal_map;
    unsigned bike::*specular_map;
    const char* bike_info::*default_texture;
    // A group with a single main model lists it twice, so the test in load_group needs no special
    // case.
    model* bike::*required[2];  // the group falls back when either failed
};

// bike_create picks these by position: 0 bike, 1 wheels, 2 rider body, 3 rider head. Keep the
// order when adding a group.
const texture_group groups[] = {
    {bike_group, &bike::bike_texture, &bike::bike_normal_map, &bike::bike_specular_map,
     &bike_info::bike_texture, {&bike::frame_model, &bike::frame_model}},
    {wheels_group, &bike::wheels_texture, &bike::wheels_normal_map, &bike::wheels_specular_map,
     &bike_info::wheels_texture, {&bike::front_wheel_model, &bike::rear_wheel_model}},
    {body_group, &bike::body_texture, &bike::body_normal_map, &bike::body_specular_map,
     &bike_info::body_texture, {&bike::body_model, &bike::body_model}},
    {head_group, &bike::head_texture, &bike::head_normal_map, &bike::head_specular_map,
     &bike_info::head_texture, {&bike::head_model, &bike::head_model}},
};

void load_group_models(bike* b, const texture_group& g, const char* skin)
{
    // Writes every model field of the group, so a second call with the default texture also
    // replaces models that did load with the skin.
    for (const model_slot& m : g.models)
        b->*m.field = skin_load_model(b->info.*m.path, skin, m.warn);
}

// Loads the group's texture and models with the skin, falling back to the
// defaults; then its normal and specular maps.
void load_group(bike* b, const texture_group& g, const char* skin)
{
    const char* chosen = skin;
    b->*g.texture = load_texture(skin);
    load_group_models(b, g, skin);
    // One failure is enough: if the skin's texture loads but the front wheel doesn't, the texture
    // and both wheels are taken again with the default. With no skin the texture is 0, so this
    // branch always runs.
    if (!(b->*g.texture) || !(b->*g.required[0]) || !(b->*g.required[1])) {
        chosen = b->info.*g.default_texture;
        b->*g.texture = load_texture(chosen);
        load_group_models(b, g, chosen);
    }
    // Reached with null only when there is neither a usable skin nor a default texture; the map
    // ids then stay 0.
    if (!chosen)
        return;
    const char* default_name = b->info.*g.default_texture;
    // alternative may point into the text held by variant, so variant has to live until both map
    // loads are done.
    mem_string variant = skin_model_variant_path(default_name, chosen, ".foo");
    const char* alternative = variant ? variant.get() : default_name;
    b->*g.normal_map = skin_load_normal_map(chosen, alternative);
    b->*g.specular_map = skin_load_specular_map(chosen, alternative);
}

void bike_load_shapes(bike* b)
{
    const bike_info& i = b->info;
    // A record without a path leaves the field null. What is loaded belongs to this bike alone and
    // is given back in bike_destroy.
    b->frame_shape = i.frame_shape ? shape_copy(i.frame_shape) : nullptr;
    b->fork_upper_shape = i.fork_upper_shape ? shape_copy(i.fork_upper_shape) : nullptr;
    b->fork_lower_shape = i.fork_lower_shape ? shape_copy(i.fork_lower_shape) : nullptr;
    b->swingarm_shape = i.swingarm_shape ? shape_copy(i.swingarm_shape) : nullptr;
    b->rider_shape = i.rider_shape ? shape_copy(i.rider_shape) : nullptr;
    b->front_wheel_shape = i.front_wheel_shape ? shape_copy(i.front_wheel_shape) : nullptr;
    b->rear_wheel_shape = i.rear_wheel_shape ? shape_copy(i.rear_wheel_shape) : nullptr;
}

}  // namespace

bike* bike_create(const char* model_name, int slot, const char* number, const char* body_texture,
                  const char* head_texture, const char* bike_texture, const char* wheels_texture)
{
    const bike_info* found = bike_info_lookup(model_name);
    bike* b = bike_allocate();
    // The record is copied first because shapes, textures, masses and joints are all built from
    // the bike's own copy.
    b->info = *found;
    bike_load_shapes(b);

    load_group(b, groups[0], skin_path_checked(bike_texture));
    load_group(b, groups[1], skin_path_checked(wheels_texture));
    load_group(b, groups[2], skin_path_checked(body_texture));
    load_group(b, groups[3], skin_path_checked(head_texture));

    // strncpy writes no terminating zero when the number has 7 characters or more, so the last
    // place is set by hand. "12345678" is kept as "1234567", and the plate below shows the cut
    // text.
    strncpy(b->number.data(), number ? number : "", bike_number_length);
    b->number[bike_number_length] = '\0';
    b->plate_texture = tex_create_text(b->number.data(), plate_size, plate_size);

    b->engine_inertia = b->info.engine_inertia;
    // The order is fixed: the bodies must exist to be placed, and must be placed before the joints
    // take their zero positions from them.
    bike_create_bodies(b);
    bike_place_at_rest(b);
    bike_create_joints(b);

    array_init(b->gate_ticks);
    for (growable_array<line_point>& path : b->recorded_paths)
        array_init(path);
    array_init(b->robot_path);

    bike_init_controls(b);
    dMass m;
    // Summed from the bodies rather than from the record, so it matches what the physics really
    // moves, including both fork bodies.
    double total = 0;
    for (dBodyID body : b->bodies) {
        dBodyGetMass(body, &m);
        total += m.mass;
    }
    b->total_mass = float(total);
    bike_reset_pose(b);
    b->slot = slot;
    return b;
}

void bike_destroy(bike* b)
{
    if (!b)
        return;
    // Joints go before bodies, because destroying a body only detaches its joints and leaves them
    // in the world. They also go before the bike is freed, since their feedback points into it.
    for (dJointID j : b->joints)
        if (j)
            dJointDestroy(j);
    for (dBodyID body : b->bodies)
        if (body)
            dBodyDestroy(body);
    // The plate texture was made for this bike's number, so unlike the cached textures it is
    // deleted here, with the size it was created with.
    if (b->plate_texture)
        tex_delete_text(b->plate_texture, plate_size, plate_size);
    for (shape* s : {b->frame_shape, b->fork_upper_shape, b->fork_lower_shape, b->swingarm_shape,
                     b->rider_shape, b->front_wheel_shape, b->rear_wheel_shape})
        if (s)
            shape_free(s);
    delete b;
}
