// The bike and rider models read back as text: where the parts meet the
// bike table's points, the tyres' size and the triangle budgets.
#include "generated.h"

#include "bike/physics/bike_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace {

// Vertices of all the file's blocks in file order, which centres() relies on, and the total
// triangle count. Face indices are checked while reading but not kept.
struct qb_model {
    std::vector<std::array<double, 3>> positions;
    int faces = 0;
};

qb_model read_qb(const char* data_name)
{
    std::vector<uint8_t> b = generated_file(data_name + 1);
    std::istringstream in(std::string(b.begin(), b.end()));
    std::string magic;
    in >> magic;
    int bones = 0;
    // QB2 puts a bone count and a skeleton name before the first block, and each vertex then
    // carries one extra number per bone.
    if (magic == "QB2") {
        std::string skeleton;
        in >> bones >> skeleton;
    } else {
        EXPECT_EQ(magic, "QB1") << data_name;
    }
    qb_model m;
    double shininess, alpha, r, g, bl;
    int v, f;
    // A file may hold several blocks, each with its own header. The loop ends when no further
    // header can be read, normally at the end of the text.
    while (in >> shininess >> alpha >> r >> g >> bl >> v >> f) {
        for (int i = 0; i < v; i++) {
            std::array<double, 3> p;
            double rest;
            in >> p[0] >> p[1] >> p[2];
            // Skips the rest of the vertex: five numbers after the position, plus the bone values.
            // A wrong count here would shift every later read.
            for (int k = 0; k < 5 + bones; k++)
                in >> rest;
            m.positions.push_back(p);
        }
        for (int i = 0; i < 3 * f; i++) {
            int c;
            in >> c;
            // Indices count from 0 within their own block, not across the whole model.
            EXPECT_TRUE(c >= 0 && c < v) << data_name;
        }
        m.faces += f;
    }
    EXPECT_FALSE(m.positions.empty()) << data_name;
    return m;
}

// Centres of every group of n consecutive vertices (4: a quad, 24: a box).
std::vector<std::array<double, 3>> centres(const qb_model& m, size_t n)
{
    std::vector<std::array<double, 3>> out;
    // Works only if a part's vertices are written together and every part before it is a multiple
    // of n long. Leftovers are dropped: 50 vertices with n = 24 give two centres.
    for (size_t i = 0; i + n <= m.positions.size(); i += n) {
        std::array<double, 3> c{};
        for (size_t k = 0; k < n; k++)
            for (int a = 0; a < 3; a++)
                c[size_t(a)] += m.positions[i + k][size_t(a)] / double(n);
        out.push_back(c);
    }
    return out;
}

// The nearest centre to p; `yz_only` ignores x (a part beside the point).
double nearest(const std::vector<std::array<double, 3>>& cs, std::array<double, 3> p, bool yz_only)
{
    // With no centres this stays huge, so the distance checks fail rather than pass.
    double best = 1e30;
    for (const auto& c : cs) {
        double dx = yz_only ? 0 : c[0] - p[0];
        best = std::min(best, std::sqrt(dx * dx + (c[1] - p[1]) * (c[1] - p[1]) + (c[2] - p[2]) * (c[2] - p[2])));
    }
    return best;
}

std::array<double, 3> minus(const bike_vec3& a, const bike_vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Pegs and grips are given from their body's centre already, the axles and
// the pivot in bike coordinates.
TEST(BikeModels, PartsMeetTheTablePoints)
{
    std::set<std::string> seen;
    for (const bike_info* b : bike_info_list) {
        // Skips empty slots and bikes whose frame model was already checked, so variants sharing a
        // frame are measured once.
        if (!b || !seen.insert(b->frame_model).second)
            continue;
        SCOPED_TRACE(b->model_name);
        // A box is six sides of four vertices, so the mean of its 24 is the box's centre, which
        // must fall on the peg.
        auto frame = centres(read_qb(b->frame_model), 24);
        EXPECT_LT(nearest(frame, minus(b->left_peg, {}), false), 0.05);
        EXPECT_LT(nearest(frame, minus(b->right_peg, {}), false), 0.05);
        auto fork = centres(read_qb(b->fork_upper_model), 24);
        EXPECT_LT(nearest(fork, minus(b->left_grip, {}), false), 0.05);
        EXPECT_LT(nearest(fork, minus(b->right_grip, {}), false), 0.05);
        // Grouped by single quads here, and x is ignored because the faces may lie to the side of
        // the axle point.
        auto lower = centres(read_qb(b->fork_lower_model), 4);
        EXPECT_LT(nearest(lower, minus(b->front_axle, b->fork_lower_position), true), 0.05);
        auto arm = centres(read_qb(b->swingarm_model), 4);
        EXPECT_LT(nearest(arm, minus(b->pivot, b->swingarm_position), true), 0.05);
        EXPECT_LT(nearest(arm, minus(b->rear_axle, b->swingarm_position), true), 0.05);

        // The budget covers the whole bike, wheels and plates included. The rider has a separate
        // limit in TyresAndRider.
        int triangles = 0;
        for (const char* part : {b->frame_model, b->fork_upper_model, b->fork_lower_model, b->swingarm_model,
                                 b->side_plates_model, b->front_plate_model, b->front_wheel_model,
                                 b->rear_wheel_model})
            triangles += read_qb(part).faces;
        EXPECT_LE(triangles, 2500);
    }
}

TEST(BikeModels, TyresAndRider)
{
    const bike_info& b = *bike_info_list[0];
    struct wheel {
        const char* name;
        double outer;
    };
    for (const wheel& w : {wheel{b.front_wheel_model, b.front_rim_radius + b.front_tube_radius},
                           wheel{b.rear_wheel_model, b.rear_rim_radius + b.rear_tube_radius}}) {
        // The axle runs along x through the model's origin, so the farthest vertex in y and z
        // gives the outer radius. It must match the rim plus tube radius from the bike table.
        double r = 0;
        for (const auto& p : read_qb(w.name).positions)
            r = std::max(r, std::hypot(p[1], p[2]));
        EXPECT_NEAR(r, w.outer, 0.02) << w.name;
    }
    qb_model body = read_qb(b.body_model);
    EXPECT_LE(body.faces, 1500);
    // Takes the widest |x| as the hand and the lowest y as the sole, so any other part of the body
    // reaching further would change these figures.
    double hand = 0, sole = 0;
    for (const auto& p : body.positions) {
        hand = std::max(hand, std::fabs(p[0]));
        sole = std::min(sole, p[1]);
    }
    EXPECT_NEAR(hand, 2.606, 1e-4);
    EXPECT_NEAR(sole, -3.909, 1e-4);
}

}  // namespace
