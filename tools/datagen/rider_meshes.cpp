// The rider: the skinned body in its T-pose at the figure table's pivots
// (QB2, nine bones: 0/1 forearms and gloves, 2/3 upper arms, 4/5 shins and
// boots, 6/7 thighs, 8 torso; left is -x, the chest faces -z), the
// first-person body of forearms and legs only, the number plate on the
// back, and the helmeted head with its origin at the neck pivot.
#include "bike_atlas.h"
#include "datagen.h"

#include "bike/physics/bike_info.h"

#include <array>

namespace {

namespace ra = rider_atlas;

constexpr int rider_bones = 9;
constexpr double blend_reach = 0.1;  // ft around elbows and knees

v3 pivot(int bone)
{
    const bike_figure_table& f = bike_figure_points;
    return {f[size_t(3 * bone)], f[size_t(3 * bone + 1)], f[size_t(3 * bone + 2)]};
}

// One box on one bone. A limb box blends with the bone across the joint
// at `joint` (an elbow or knee, -1 for none): its vertices within reach
// of that joint keep 0.6 on their own bone and give 0.4 to the other.
struct part {
    double x0, x1, y0, y1, z0, z1;
    uv_rect uv;
    int bone;
    int joint_bone = -1;  // the bone whose pivot is the joint
    int other = -1;       // the bone across it
};

void add_part(qb_mesh& m, const part& p)
{
    size_t first = m.vertices.size();
    mesh_box(m, p.x0, p.x1, p.y0, p.y1, p.z0, p.z1, p.uv);
    m.weights.resize(m.vertices.size() * rider_bones, 0.0);
    for (size_t i = first; i < m.vertices.size(); i++) {
        double* w = &m.weights[i * rider_bones];
        w[p.bone] = 1;
        if (p.joint_bone < 0)
            continue;
        v3 j = pivot(p.joint_bone), v = {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z};
        bool arm = p.joint_bone < 2;  // elbows lie along x, knees along y
        double d = arm ? std::fabs(v.x - j.x) : std::fabs(v.y - j.y);
        if (d <= blend_reach) {
            w[p.bone] = 0.6;
            w[p.other] = 0.4;
        }
    }
}

// Left parts (side -1) and their right twins.
std::vector<part> limbs(bool fp, bool coarse)
{
    std::vector<part> out;
    for (int side : {0, 1}) {
        double s = side ? 1 : -1;
        auto span = [s](double a, double b) { return s < 0 ? std::array<double, 2>{-b, -a} : std::array<double, 2>{a, b}; };
        double elbow = std::fabs(pivot(0).x), hand = 2.606;
        double knee_y = pivot(4).y, hip_y = pivot(6).y, sole = -3.909, hip_x = std::fabs(pivot(6).x);
        if (!fp) {
            auto x = span(0.52, elbow);
            out.push_back({x[0], x[1], 0.725, 1.025, -0.15, 0.15, ra::jersey, 2 + side, side, side});
        }
        if (coarse) {
            auto x = span(elbow, hand);
            out.push_back({x[0], x[1], 0.755, 0.995, -0.13, 0.13, ra::jersey, side, side, 2 + side});
        } else {
            auto x = span(elbow, 2.35), g = span(2.35, hand);
            out.push_back({x[0], x[1], 0.755, 0.995, -0.13, 0.13, ra::jersey, side, side, 2 + side});
            out.push_back({g[0], g[1], 0.765, 0.985, -0.12, 0.12, ra::gloves, side});
        }
        auto t = span(hip_x - 0.17, hip_x + 0.17);
        out.push_back({t[0], t[1], knee_y, hip_y + 0.08, -0.2, 0.2, ra::pants, 6 + side, 4 + side, 4 + side});
        if (coarse) {
            out.push_back({t[0], t[1], sole, knee_y, -0.3, 0.18, ra::boots, 4 + side, 4 + side, 6 + side});
        } else {
            out.push_back({t[0], t[1], -3.3, knee_y, -0.17, 0.17, ra::pants, 4 + side, 4 + side, 6 + side});
            auto b = span(hip_x - 0.16, hip_x + 0.16);
            out.push_back({b[0], b[1], sole, -3.3, -0.35, 0.2, ra::boots, 4 + side});
        }
    }
    return out;
}

qb_mesh body_mesh(bool fp, bool coarse)
{
    qb_mesh m;
    m.shininess = 6;
    if (!fp) {
        add_part(m, {-0.5, 0.5, -0.7, 1.05, -0.3, 0.3, ra::jersey, 8});
        add_part(m, {-0.5, 0.5, -1.05, -0.7, -0.28, 0.28, ra::pants, 8});
    }
    for (const part& p : limbs(fp, coarse))
        add_part(m, p);
    return m;
}

dg_file qb2_file(const char* data_name, int lod, const qb_mesh& m)
{
    std::string name = data_name + 1;
    if (lod)
        name.insert(name.rfind('.'), "_lod" + std::to_string(lod));
    std::string t = qb2_text(rider_bones, "rider", {m});
    return {name, std::vector<uint8_t>(t.begin(), t.end())};
}

qb_mesh plate_mesh()
{
    qb_mesh m;
    m.shininess = 8;
    mesh_quad(m, {-0.3, 0.15, 0.32}, {0.3, 0.15, 0.32}, {0.3, 0.75, 0.32}, {-0.3, 0.75, 0.32}, plate_uv);
    m.weights.assign(m.vertices.size() * rider_bones, 0.0);
    for (size_t i = 0; i < m.vertices.size(); i++)
        m.weights[i * rider_bones + 8] = 1;
    return m;
}

std::vector<qb_mesh> head_meshes(bool coarse)
{
    namespace ha = head_atlas;
    qb_mesh m;
    m.shininess = 30;
    mesh_box(m, -0.42, 0.42, 0.1, 0.95, -0.45, 0.45, ha::shell);
    mesh_box(m, -0.3, 0.3, 0.05, 0.35, -0.62, -0.4, ha::chin);
    mesh_box(m, -0.35, 0.35, 0.8, 0.86, -0.85, -0.4, ha::peak);
    if (coarse)
        return {m};
    mesh_box(m, -0.37, 0.37, 0.45, 0.65, -0.5, -0.45, ha::goggle);
    qb_mesh lens;
    lens.shininess = -1;
    lens.alpha = 0.5;
    lens.specular[0] = lens.specular[1] = lens.specular[2] = 1;
    mesh_box(lens, -0.3, 0.3, 0.47, 0.63, -0.53, -0.5, ha::lens);
    return {m, lens};
}

dg_file head_file(const char* data_name, int lod)
{
    std::string name = data_name + 1;
    if (lod)
        name.insert(name.rfind('.'), "_lod" + std::to_string(lod));
    std::string t = qb_text(head_meshes(lod != 0));
    return {name, std::vector<uint8_t>(t.begin(), t.end())};
}

}  // namespace

std::vector<dg_file> rider_models()
{
    const bike_info& b = *bike_info_list[0];
    return {qb2_file(b.body_model, 0, body_mesh(false, false)),
            qb2_file(b.body_model, 6, body_mesh(false, true)),
            qb2_file(b.body_fp_model, 0, body_mesh(true, false)),
            qb2_file(b.rider_plate_model, 0, plate_mesh()),
            head_file(b.head_model, 0),
            head_file(b.head_model, 5)};
}
