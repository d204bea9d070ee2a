// Bike models for every make of the bike table: frame, fork upper, fork
// lower, swingarm and number plates, each in its own body's coordinates
// (bike point minus the body's rest position), with "_lod5" and "_lod7"
// files of less detail; and the two wheels. Every make shares one texture
// layout (bike_atlas.h), so every bike texture and skin fits every make.
#include "bike_atlas.h"
#include "datagen.h"

#include "bike/physics/bike_info.h"

#include <set>

namespace {

namespace ba = bike_atlas;

v3 vec(const bike_vec3& a)
{
    return {a[0], a[1], a[2]};
}

// A box and its twin mirrored across x = 0 (x0 > 0).
void mirrored_box(qb_mesh& m, double x0, double x1, double y0, double y1, double z0, double z1, uv_rect uv)
{
    mesh_box(m, x0, x1, y0, y1, z0, z1, uv);
    mesh_box(m, -x1, -x0, y0, y1, z0, z1, uv);
}

// Negates x at both ends, so a slanted beam keeps its slant: one from x 0.05 to 0.28 gets a twin
// from -0.05 to -0.28.
void mirrored_beam(qb_mesh& m, v3 a, v3 b, double hw, uv_rect uv)
{
    mesh_beam(m, a, b, hw, {1, 0, 0}, uv);
    mesh_beam(m, {-a.x, a.y, a.z}, {-b.x, b.y, b.z}, hw, {1, 0, 0}, uv);
}

// Takes the meshes by value because it moves them: the body parts are built in bike coordinates,
// and origin is the rest position of the body they hang on. The wheels are built around their own
// axle and pass zero.
dg_file model_file(const char* data_name, int lod, std::vector<qb_mesh> meshes, v3 origin)
{
    std::string name = data_name + 1;  // past the "@"
    // The level goes before the last dot, so "a.x" at level 5 becomes "a_lod5.x". The name must
    // hold a dot, or insert would throw.
    if (lod)
        name.insert(name.rfind('.'), "_lod" + std::to_string(lod));
    for (qb_mesh& m : meshes)
        mesh_shift(m, origin);
    std::string t = qb_text(meshes);
    return {name, std::vector<uint8_t>(t.begin(), t.end())};
}

// Detail 0 for the full model, 1 for "_lod5", 2 for "_lod7".
std::vector<qb_mesh> frame_meshes(const bike_info& b, int detail)
{
    qb_mesh m;
    // The coarsest frame is three boxes and returns before anything is read from b, so it has the
    // same shape for every bike.
    if (detail == 2) {
        mesh_box(m, -0.42, 0.42, 2.6, 3.3, 2.3, 5.4, ba::plastic);
        mesh_box(m, -0.34, 0.34, 1.4, 2.6, 2.8, 4.0, ba::metal);
        mesh_box(m, -0.28, 0.28, 2.95, 3.12, 5.4, 6.9, ba::plastic);
        return {m};
    }
    mesh_box(m, -0.42, 0.42, 2.75, 3.25, 2.35, 3.3, ba::plastic);   // tank
    mesh_box(m, -0.28, 0.28, 3.1, 3.32, 3.25, 5.45, ba::seat);
    mirrored_box(m, 0.3, 0.44, 2.45, 3.1, 4.2, 5.3, ba::plastic);   // side panels
    mirrored_box(m, 0.44, 0.47, 2.5, 3.05, 4.3, 5.2, ba::dark);     // behind the side numbers
    mesh_box(m, -0.28, 0.28, 3.0, 3.12, 5.45, 6.9, ba::plastic);    // rear fender
    mesh_box(m, -0.34, 0.34, 1.35, 2.45, 2.85, 4.0, ba::metal);     // engine
    // right_peg is relative to the frame body, so the rest position is added to place it among
    // parts given in bike coordinates.
    v3 peg = vec(b.frame_position) + vec(b.right_peg);
    mirrored_box(m, peg.x - 0.15, peg.x + 0.15, peg.y - 0.05, peg.y + 0.05, peg.z - 0.07, peg.z + 0.07,
                 ba::metal);
    if (b.two_stroke) {  // expansion chamber and silencer
        // The section left out at lower detail ends at {0.3, 1.6, 2.65}, where the next one
        // starts, so the remaining pipe needs no other change.
        if (detail == 0)
            mesh_beam(m, {0.05, 2.2, 2.7}, {0.3, 1.6, 2.65}, 0.13, {1, 0, 0}, ba::exhaust);
        mesh_beam(m, {0.3, 1.6, 2.65}, {0.36, 1.95, 3.9}, 0.17, {1, 0, 0}, ba::exhaust);
        mesh_beam(m, {0.38, 2.2, 4.1}, {0.42, 2.75, 5.7}, 0.11, {1, 0, 0}, ba::exhaust);
    } else {  // header and silencer
        if (detail == 0)
            mesh_beam(m, {0.1, 2.4, 2.75}, {0.3, 1.9, 2.55}, 0.06, {1, 0, 0}, ba::exhaust);
        mesh_beam(m, {0.3, 1.9, 2.55}, {0.36, 2.35, 4.25}, 0.06, {1, 0, 0}, ba::exhaust);
        mesh_beam(m, {0.38, 2.4, 4.3}, {0.42, 2.8, 5.8}, 0.14, {1, 0, 0}, ba::exhaust);
    }
    if (detail == 0) {
        mirrored_box(m, 0.42, 0.56, 2.35, 3.15, 2.2, 3.05, ba::graphic);  // shrouds
        mesh_box(m, -0.28, 0.28, 2.3, 2.75, 2.6, 3.2, ba::metal);         // cylinder
        mirrored_beam(m, {0.05, 2.75, 2.25}, {0.28, 1.6, 3.0}, 0.05, ba::frame);  // down tubes
        // The spars share their front end with the down tubes, and the next pair starts at their
        // rear end {0.3, 2.65, 3.9}. Move such a point in every place it appears, or the frame
        // comes apart.
        mirrored_beam(m, {0.05, 2.75, 2.25}, {0.3, 2.65, 3.9}, 0.06, ba::frame);  // spars
        mirrored_beam(m, {0.3, 2.65, 3.9}, {0.3, 1.6, 4.15}, 0.06, ba::frame);
        mirrored_beam(m, {0.25, 2.85, 4.1}, {0.22, 2.98, 6.0}, 0.04, ba::frame);  // subframe
    }
    return {m};
}

std::vector<qb_mesh> fork_upper_meshes(const bike_info& b, int detail)
{
    v3 u = vec(b.fork_upper_position), l = vec(b.fork_lower_position);
    // a points up the fork from the lower body to the upper, and front works out as {0, -a.z,
    // a.y}, square to both a and side. Blocks built on these axes lean with the fork. The two
    // positions must differ, or there is no direction to take.
    v3 a = unit(u - l), side = {1, 0, 0}, front = cross(side, a);
    v3 grip = u + vec(b.right_grip);
    double leg = b.fork_leg_spacing / 2;
    qb_mesh m;
    // The clamp covers 0.39 to 0.51 along the fork axis and the tubes end at 0.5, so their tops
    // stay inside it.
    mesh_block(m, u + 0.45 * a, side, a, front, {leg + 0.1, 0.06, 0.16}, ba::metal);  // top clamp
    // The bar and grips run along x, so they pass {0, 1, 0} where the other beams pass {1, 0, 0},
    // which would be parallel to them.
    mesh_beam(m, {-grip.x + 0.2, grip.y, grip.z}, {grip.x - 0.2, grip.y, grip.z}, 0.04, {0, 1, 0}, ba::bars);
    mesh_beam(m, {grip.x - 0.197, grip.y, grip.z}, {grip.x + 0.197, grip.y, grip.z}, 0.07, {0, 1, 0}, ba::rubber);
    mesh_beam(m, {-grip.x - 0.197, grip.y, grip.z}, {-grip.x + 0.197, grip.y, grip.z}, 0.07, {0, 1, 0},
              ba::rubber);
    mesh_box(m, -0.32, 0.32, 2.95, 3.55, 2.0, 2.05, ba::dark);   // plate backing
    mesh_box(m, -0.27, 0.27, 2.72, 2.82, 0.6, 2.0, ba::plastic); // front fender
    if (detail == 2)
        return {m};
    mesh_block(m, u - 0.1 * a, side, a, front, {leg + 0.1, 0.06, 0.16}, ba::metal);  // bottom clamp
    if (detail == 0)
        mirrored_beam(m, u + 0.45 * a + v3{0.2, 0, 0}, {0.2, grip.y, grip.z}, 0.04, ba::bars);  // risers
    // A mesh of its own, since shininess, alpha and specular are set per mesh and must not reach
    // the clamps and plastics.
    qb_mesh tubes;
    tubes.shininess = -1;
    tubes.alpha = 0.4;
    tubes.specular[0] = tubes.specular[1] = tubes.specular[2] = 1;
    mirrored_beam(tubes, u + 0.5 * a + v3{leg, 0, 0}, l + 0.25 * a + v3{leg, 0, 0}, 0.085, ba::chrome);
    return {m, tubes};
}

std::vector<qb_mesh> fork_lower_meshes(const bike_info& b, int detail)
{
    v3 l = vec(b.fork_lower_position), axle = vec(b.front_axle);
    v3 a = unit(vec(b.fork_upper_position) - l);
    double leg = b.fork_leg_spacing / 2;
    qb_mesh m;
    mirrored_beam(m, l + 0.2 * a + v3{leg, 0, 0}, axle + v3{leg, 0, 0}, 0.11, ba::dark);
    if (detail < 2)
        mirrored_box(m, leg - 0.13, leg + 0.13, axle.y - 0.1, axle.y + 0.1, axle.z - 0.12, axle.z + 0.12,
                     ba::metal);
    return {m};
}

std::vector<qb_mesh> swingarm_meshes(const bike_info& b, int detail)
{
    // Both points are already in bike coordinates, so no body position is added as it is for the
    // pegs and grips.
    v3 p = vec(b.pivot), axle = vec(b.rear_axle);
    qb_mesh m;
    mirrored_beam(m, p + v3{0.32, 0, 0}, axle + v3{0.32, 0, 0}, 0.09, ba::frame);
    if (detail < 2)
        mesh_box(m, -0.32, 0.32, 1.42, 1.56, 4.5, 4.75, ba::frame);  // brace
    if (detail == 0)
        mirrored_box(m, 0.2, 0.28, 1.25, 1.5, 4.8, 5.6, ba::dark);   // chain guide, slider
    return {m};
}

// Quads 0.02 ft before their backings, readable from outside.
std::vector<qb_mesh> side_plate_meshes()
{
    qb_mesh m;
    m.shininess = 8;
    // Corners run bottom left, bottom right, top right, top left as seen from the plate's own
    // side. The +x plate therefore starts at the rear and the -x plate at the front; negating x
    // alone would mirror the number and turn the face inward.
    mesh_quad(m, {0.49, 2.52, 5.18}, {0.49, 2.52, 4.32}, {0.49, 3.03, 4.32}, {0.49, 3.03, 5.18}, plate_uv);
    mesh_quad(m, {-0.49, 2.52, 4.32}, {-0.49, 2.52, 5.18}, {-0.49, 3.03, 5.18}, {-0.49, 3.03, 4.32}, plate_uv);
    return {m};
}

std::vector<qb_mesh> front_plate_meshes()
{
    qb_mesh m;
    m.shininess = 8;
    // Seen from ahead of the bike, +x is on the left, so the corners start there.
    mesh_quad(m, {0.3, 2.97, 1.98}, {-0.3, 2.97, 1.98}, {-0.3, 3.53, 1.98}, {0.3, 3.53, 1.98}, plate_uv);
    return {m};
}

// A ring of `count` blocks between two radii in the y-z plane.
void ring(qb_mesh& m, int count, double inner, double outer, double half_x, double x, uv_rect uv, int every = 1)
{
    // Half the chord of one step at the outer radius, plus 2 percent. With 20 blocks and radius 1
    // that is 0.156 * 1.02, about 0.16.
    double half_t = outer * std::sin(M_PI / count) * 1.02;
    // Steps of 2 leave every other place empty, so 20 places give 10 evenly spaced blocks. An odd
    // count would put the first and last side by side.
    for (int i = 0; i < count; i += every) {
        double t = 2 * M_PI * (i + 0.5) / count;
        v3 radial = {0, std::cos(t), std::sin(t)}, tangent = {0, -std::sin(t), std::cos(t)};
        mesh_block(m, v3{x, 0, 0} + ((inner + outer) / 2) * radial, {1, 0, 0}, radial, tangent,
                   {half_x, (outer - inner) / 2, half_t}, uv);
    }
}

std::vector<qb_mesh> wheel_meshes(double rim_radius, double tube_radius, int detail)
{
    namespace wa = wheel_atlas;
    // With a rim radius of 0.9 and a tube radius of 0.2, the tyre reaches out to 1.1 and in to
    // 0.78, where the rim ring takes over.
    double outer = rim_radius + tube_radius, knob = 0.05, inner = rim_radius - 0.6 * tube_radius;
    int segments = detail == 0 ? 20 : detail == 1 ? 10 : 6;
    qb_mesh m;
    m.shininess = 4;
    // Where knobs are drawn, the tyre is lowered by their height so that they end at the true
    // outer radius. Without them it fills that radius itself, and the wheel keeps its size at
    // every level.
    ring(m, segments, inner, outer - (detail < 2 ? knob : 0), 0.3, 0, wa::tyre);
    if (detail < 2)
        ring(m, segments, outer - knob - 0.01, outer, 0.26, 0, wa::knob, 2);
    qb_mesh metal;
    metal.shininess = 40;
    ring(metal, detail == 0 ? 16 : 8, inner - 0.07, inner, 0.18, 0, wa::rim);
    mesh_box(metal, -0.28, 0.28, -0.12, 0.12, -0.12, 0.12, wa::hub);
    if (detail < 2) {
        mesh_box(metal, -0.26, -0.22, -0.36, 0.36, -0.36, 0.36, wa::disc);
        int spokes = detail == 0 ? 8 : 4;
        for (int i = 0; i < spokes; i++) {
            double t = 2 * M_PI * i / spokes;
            v3 radial = {0, std::cos(t), std::sin(t)};
            // Spokes alternate between the hub's two sides and lean in to half that x at the rim.
            // They start inside the hub box and end 0.01 inside the rim ring, so neither end shows
            // a gap.
            double x = i % 2 ? 0.12 : -0.12;
            mesh_beam(metal, v3{x, 0, 0} + 0.1 * radial, v3{x * 0.5, 0, 0} + (inner - 0.06) * radial, 0.015,
                      {1, 0, 0}, wa::spoke);
        }
    }
    return {m, metal};
}

}  // namespace

std::vector<dg_file> bike_models()
{
    std::vector<dg_file> out;
    std::set<std::string> made;
    for (const bike_info* b : bike_info_list) {
        // Null entries are skipped. Bikes are told apart by the frame model's name alone, so those
        // sharing it must share the other body models too, and the first one listed supplies the
        // geometry.
        if (!b || !made.insert(b->frame_model).second)
            continue;
        for (int lod : {0, 5, 7}) {
            int detail = lod == 0 ? 0 : lod == 5 ? 1 : 2;
            out.push_back(model_file(b->frame_model, lod, frame_meshes(*b, detail), vec(b->frame_position)));
            out.push_back(model_file(b->fork_upper_model, lod, fork_upper_meshes(*b, detail),
                                     vec(b->fork_upper_position)));
            out.push_back(model_file(b->fork_lower_model, lod, fork_lower_meshes(*b, detail),
                                     vec(b->fork_lower_position)));
            out.push_back(model_file(b->swingarm_model, lod, swingarm_meshes(*b, detail),
                                     vec(b->swingarm_position)));
            // Plates have no coarser form, but are still written under each level's name. They
            // take the origin of the body that carries them: the frame here, the fork upper for
            // the front one.
            out.push_back(model_file(b->side_plates_model, lod, side_plate_meshes(), vec(b->frame_position)));
            out.push_back(model_file(b->front_plate_model, lod, front_plate_meshes(), vec(b->fork_upper_position)));
        }
    }
    // The wheels come from the first entry only, which must not be null although the loop above
    // allows gaps.
    const bike_info& b = *bike_info_list[0];
    for (int lod : {0, 5, 7}) {
        int detail = lod == 0 ? 0 : lod == 5 ? 1 : 2;
        out.push_back(model_file(b.front_wheel_model, lod, wheel_meshes(b.front_rim_radius, b.front_tube_radius, detail),
                                 {0, 0, 0}));
        out.push_back(model_file(b.rear_wheel_model, lod, wheel_meshes(b.rear_rim_radius, b.rear_tube_radius, detail),
                                 {0, 0, 0}));
    }
    return out;
}
