// The bikes' collision shapes posed as the physics poses them, and the
// sample points series, read back from the generated files.
#include "generated.h"

#include "bike/physics/bike_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// One shape entry, its fields in the order the file lists them. The centre is relative to the
// body's own position, which callers add to get bike coordinates.
struct sphere {
    double x, y, z, r, mu, kp, kd;
};

// The first character of `data_name` is dropped to get the name generated_file takes. A bad file
// records a failure but doesn't stop the test, so callers still get a list back.
std::vector<sphere> read_shape(const char* data_name)
{
    std::vector<uint8_t> b = generated_file(data_name + 1);
    std::istringstream in(std::string(b.begin(), b.end()));
    // Reading from empty text leaves this at -1, and the clamp below turns that into an empty list
    // instead of a huge size_t.
    int n = -1;
    in >> n;
    std::vector<sphere> out(size_t(std::max(n, 0)));
    for (sphere& s : out)
        in >> s.x >> s.y >> s.z >> s.r >> s.mu >> s.kp >> s.kd;
    // The stream tests false if any number was missing or malformed. Reaching the end of the text
    // right after the last number is fine.
    EXPECT_TRUE(n > 0 && in) << data_name;
    return out;
}

struct vec {
    double x, y, z;
};
vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec operator*(double k, vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec v3(const bike_vec3& a) { return {a[0], a[1], a[2]}; }
vec centre(const sphere& s) { return {s.x, s.y, s.z}; }

// A suspension state: fork compressed by `fork` ft along its axis, the
// swingarm turned by `arm` rad about x through the pivot, tyres squashed
// by `squash`, the bike leaned by `lean` rad.
struct pose {
    const char* what;
    double fork, arm, squash, lean;
};

struct posed_bike {
    const bike_info& b;
    pose p;

    // Slides along the line from the fork's lower position to its upper one, so a positive `fork`
    // moves the front axle towards the upper part. The division makes the axis a unit vector: for
    // an axis of (0, 3, 4) and fork 0.17 the move is (0, 0.102, 0.136).
    vec fork_move() const
    {
        vec a = v3(b.fork_upper_position) - v3(b.fork_lower_position);
        return (p.fork / std::sqrt(dot(a, a))) * a;
    }
    // Turns y towards z for a positive arm. With arm = -0.135, a point 1 ft along +z from the
    // pivot ends about 0.135 up and 0.991 along, so a negative arm lifts what lies on that side.
    vec swing(vec q) const
    {
        vec v = q - v3(b.pivot);
        double c = std::cos(p.arm), s = std::sin(p.arm);
        return v3(b.pivot) + vec{v.x, v.y * c - v.z * s, v.y * s + v.z * c};
    }
    vec front_axle() const { return v3(b.front_axle) + fork_move(); }
    vec rear_axle() const { return swing(v3(b.rear_axle)); }

    // The ground touching both tyres: unit normal n, n.q = d on it.
    void ground(vec& n, double& d) const
    {
        vec f = front_axle(), r = rear_axle(), fr = f - r;
        // A leaned rim reaches only rim * cos(lean) towards the ground, while the round tube
        // reaches its full radius in any direction. That is why k scales the rims below but not
        // the tubes.
        double k = std::cos(p.lean);
        double want = b.front_rim_radius - b.rear_rim_radius;  // equal tubes
        double rho = std::hypot(fr.y, fr.z), alpha = std::atan2(fr.z, fr.y);
        // Equal distances to both tyres need rho * cos(phi - alpha) = want, the factor k having
        // cancelled. The two solutions are the tangent planes below and above the wheels, and the
        // smaller |phi| is the one whose normal points most nearly up. With equal rims and level
        // axles, fr = (0, 0, -4) gives alpha = -pi/2 and phi = -pi or 0, so 0 is kept.
        double phi = alpha - std::acos(want / rho);
        if (std::fabs(alpha + std::acos(want / rho)) < std::fabs(phi))
            phi = alpha + std::acos(want / rho);
        n = {std::sin(p.lean), k * std::cos(phi), k * std::sin(phi)};
        d = dot(n, f) - b.front_rim_radius * k - (b.front_tube_radius - p.squash);
        // The same plane worked out from the rear wheel. It agrees with d only if the tubes are
        // equal and, when leaned, the axles share the same x, which the solution for phi takes for
        // granted.
        double d_rear = dot(n, r) - b.rear_rim_radius * k - (b.rear_tube_radius - p.squash);
        EXPECT_NEAR(d, d_rear, 1e-9) << p.what;
    }

    // Clearance of the body's spheres above the ground (negative: touching).
    double clearance(const std::vector<sphere>& shape, int body) const
    {
        vec n;
        double d;
        ground(n, d);
        // Returned unchanged for an empty shape, for which read_shape has already recorded a
        // failure.
        double least = 1e30;
        for (const sphere& s : shape) {
            vec q;
            // The body numbers follow the order of `shapes` in PartsMissTheGroundInEveryPose, so
            // change both together. Frame and fork upper stay put, the fork lower slides with the
            // fork, and the swingarm turns about the pivot.
            switch (body) {
            case 0: q = v3(b.frame_position) + centre(s); break;
            case 1: q = v3(b.fork_upper_position) + centre(s); break;
            case 2: q = v3(b.fork_lower_position) + centre(s) + fork_move(); break;
            default: q = swing(v3(b.swingarm_position) + centre(s)); break;
            }
            least = std::min(least, dot(n, q) - s.r - d);
        }
        return least;
    }
};

TEST(BikeShapes, PartsMissTheGroundInEveryPose)
{
    const bike_info& b = *bike_info_list[0];
    // Bottomed out squashes the front tyre by its whole tube radius, which brings the ground up to
    // the rim. The two leaned poses differ only in the sign of the normal's x, so they tell apart
    // spheres on the left and right.
    const pose poses[] = {
        {"rest", 0, 0, 0, 0},
        {"bottomed out", b.fork_travel, -b.swingarm_limit, b.front_tube_radius, 0},
        {"sag leaned left", 0.17, -0.135, 0.11, M_PI / 4},
        {"sag leaned right", 0.17, -0.135, 0.11, -M_PI / 4},
    };
    const char* shapes[] = {b.frame_shape, b.fork_upper_shape, b.fork_lower_shape, b.swingarm_shape};
    for (const pose& p : poses)
        for (int body = 0; body < 4; body++) {
            double c = posed_bike{b, p}.clearance(read_shape(shapes[body]), body);
            EXPECT_GT(c, 0) << p.what << ": " << shapes[body];
        }
    // The fork lower reaches down to its axle and the swingarm to its own.
    std::vector<sphere> lower = read_shape(b.fork_lower_shape);
    std::vector<sphere> arm = read_shape(b.swingarm_shape);
    auto nearest = [](const std::vector<sphere>& s, vec q) {
        double best = 1e30;
        for (const sphere& k : s)
            best = std::min(best, std::sqrt(dot(centre(k) - q, centre(k) - q)));
        return best;
    };
    // The points are shifted into the body's frame to match the sphere centres. Distances run to
    // centres and ignore the radii.
    EXPECT_LT(nearest(lower, v3(b.front_axle) - v3(b.fork_lower_position)), 0.6);
    EXPECT_LT(nearest(arm, v3(b.rear_axle) - v3(b.swingarm_position)), 0.45);
    EXPECT_LT(nearest(arm, v3(b.pivot) - v3(b.swingarm_position)), 0.45);
}

TEST(BikeShapes, RiderSitsClearOfTheFrame)
{
    const bike_info& b = *bike_info_list[0];
    std::vector<sphere> rider = read_shape(b.rider_shape);
    std::vector<sphere> frame = read_shape(b.frame_shape);
    // Stops the test before rider[0] is used. That sphere is the head and the rest count as torso.
    ASSERT_GE(rider.size(), size_t(3));
    vec head = centre(rider[0]) - v3(b.head_point);
    EXPECT_LT(std::sqrt(dot(head, head)), rider[0].r);  // over the head point
    for (const sphere& r : rider)
        for (const sphere& f : frame) {
            // Both centres go into bike coordinates first, since each shape is relative to its own
            // body. The gap is the centre distance less both radii.
            vec a = v3(b.rider_position) + centre(r), c = v3(b.frame_position) + centre(f);
            EXPECT_GT(std::sqrt(dot(a - c, a - c)) - r.r - f.r, 0.05);
        }
    // Upside down on flat ground the torso touches before anything of
    // the frame could: the lowest torso point lies above the frame's top.
    double torso_top = -1e30, frame_top = -1e30;
    // Starts at 1 to leave out the head. The highest reach of the upright torso is what comes
    // lowest once the bike is upside down.
    for (size_t i = 1; i < rider.size(); i++)
        torso_top = std::max(torso_top, b.rider_position[1] + rider[i].y + rider[i].r);
    for (const sphere& f : frame)
        frame_top = std::max(frame_top, b.frame_position[1] + f.y + f.r);
    EXPECT_GT(torso_top, frame_top);
}

TEST(BikeShapes, WheelsAreRingsOfTubeSpheres)
{
    const bike_info& b = *bike_info_list[0];
    struct wheel {
        const char* name;
        double rim, tube;
    };
    for (const wheel& w : {wheel{b.front_wheel_shape, b.front_rim_radius, b.front_tube_radius},
                           wheel{b.rear_wheel_shape, b.rear_rim_radius, b.rear_tube_radius}}) {
        std::vector<sphere> s = read_shape(w.name);
        ASSERT_EQ(s.size(), size_t(12)) << w.name;
        for (const sphere& k : s) {
            EXPECT_EQ(k.x, 0);
            // Wheel spheres sit in the plane x = 0 with their centres on the rim circle, so centre
            // distance plus radius gives the tyre's outer radius. The tolerance allows for
            // rounding in the text.
            EXPECT_NEAR(std::hypot(k.y, k.z), w.rim, 1e-5) << w.name;
            EXPECT_NEAR(k.r, w.tube, 1e-5);
            EXPECT_EQ(k.mu, 1);
            EXPECT_EQ(k.kp, 25000);
            EXPECT_EQ(k.kd, 2500);
        }
    }
    for (const char* part : {b.frame_shape, b.fork_upper_shape, b.fork_lower_shape, b.swingarm_shape,
                             b.rider_shape})
        for (const sphere& k : read_shape(part)) {
            // Exact comparison works because the text 0.6 parses to the same double as the
            // literal.
            EXPECT_EQ(k.mu, 0.6);
            EXPECT_EQ(k.kp, 20000);
            EXPECT_EQ(k.kd, 2000);
        }
}

// Quoted strings or single words, as the series reader takes them.
std::vector<std::string> series_tokens(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // The cast matters: isspace is undefined for negative char values, which bytes above 127
        // can be.
        if (std::isspace((unsigned char)text[i])) {
            i++;
        } else if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            // Quotes are dropped and spaces inside them kept, so "Pine Gully Cup" is a single
            // token.
            out.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !std::isspace((unsigned char)text[end]))
                end++;
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

TEST(Series, PineGullyCup)
{
    std::vector<uint8_t> b = generated_file("pinegully.series");
    std::vector<std::string> t = series_tokens(std::string(b.begin(), b.end()));
    ASSERT_GE(t.size(), size_t(13));
    EXPECT_EQ(t[0], "Pine Gully Cup");
    EXPECT_EQ(t[1], "9");
    EXPECT_EQ(t[2], "Novice");
    EXPECT_EQ(std::vector<std::string>(t.begin() + 3, t.begin() + 12),
              (std::vector<std::string>{"20", "25", "30", "35", "40", "45", "50", "60", "80"}));
    ASSERT_EQ(t[12], "4");
    size_t at = 13;
    for (int e = 0; e < 4; e++) {
        // An event takes 84 tokens: 4 of header, then two blocks of 40. The check keeps the
        // indexing below within the list.
        ASSERT_LE(at + 4 + 80, t.size());
        EXPECT_EQ(t[at + 1], "pinegully");
        EXPECT_EQ(t[at + 2], "0");
        EXPECT_EQ(t[at + 3], "3");
        EXPECT_EQ(t[at + 4], "25");
        // The first block's 20th entry is 1 and its 21st is 0.
        EXPECT_EQ(t[at + 4 + 19], "1");
        EXPECT_EQ(t[at + 4 + 20], "0");
        // First entry of the second block: 0 for the first and third events, 25 for the second and
        // fourth.
        EXPECT_EQ(t[at + 44], e % 2 ? "25" : "0") << "round points of event " << e + 1;
        at += 84;
    }
    // Nothing may follow the last event, so the file has exactly 13 + 4 * 84 = 349 tokens.
    EXPECT_EQ(at, t.size());
}

}  // namespace
