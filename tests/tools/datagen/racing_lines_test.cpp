// The sample track's racing lines read back: the format, every line joining
// the next segment's by the planner's rule, the grid spots and the course.
#include "course.h"
#include "generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// A negative speed marks a point in the air, so code that compares speeds takes the absolute
// value.
struct point {
    double x, y, z, speed, lean;
};
struct line {
    int count, time1, time2, tests, best1, best2, sum1, sum2, failures;
    std::vector<point> pts;
};
using store = std::vector<std::vector<line>>;

// The file is the word ct03, a segment count, then for each segment a line count and its lines. A
// line is nine integers followed by as many points as its first integer says.
store read_lines(const std::string& name, int& segments)
{
    std::vector<uint8_t> b = generated_file("pinegully/" + name);
    std::string text(b.begin(), b.end());
    // Brackets only group the numbers, so turning them into spaces lets plain stream extraction
    // read everything.
    for (char& c : text)
        if (c == '[' || c == ']')
            c = ' ';
    std::istringstream in(text);
    std::string magic;
    in >> magic >> segments;
    EXPECT_EQ(magic, "ct03");
    // Counts are clamped at 0 so that a negative one cannot become a huge size.
    store s(size_t(std::max(segments, 0)));
    for (auto& seg : s) {
        int n = 0;
        in >> n;
        seg.resize(size_t(std::max(n, 0)));
        for (line& l : seg) {
            in >> l.count >> l.time1 >> l.time2 >> l.tests >> l.best1 >> l.best2 >> l.sum1 >> l.sum2 >> l.failures;
            l.pts.resize(size_t(std::max(l.count, 0)));
            for (point& p : l.pts)
                in >> p.x >> p.y >> p.z >> p.speed >> p.lean;
        }
    }
    // A stream that failed once stays failed, so this one check covers every read above. The next
    // one makes sure nothing is left over.
    EXPECT_TRUE(in) << name;
    std::string rest;
    EXPECT_FALSE(in >> rest) << name << ": more after the last segment";
    return s;
}

// The planner's joining rule, in x and z.
bool compatible(const line& a, const line& b)
{
    // The rule needs three points to lay a circle through the end of a, and two to see where b
    // heads.
    if (a.pts.size() < 3 || b.pts.size() < 2)
        return false;
    const point &p = a.pts[a.pts.size() - 3], &q = a.pts[a.pts.size() - 2], &r = a.pts.back();
    double m1x = (p.x + q.x) / 2, m1z = (p.z + q.z) / 2, m2x = (q.x + r.x) / 2, m2z = (q.z + r.z) / 2;
    // l is half the cross product of the last two steps, and t is how far the circle's centre lies
    // along the normal from the first midpoint. For (0,0), (0,1), (1,1) in x and z, l and t are
    // both 0.5 and the centre is (0.5, 0.5). On a near-straight end l is close to 0, so a huge t
    // puts the centre far away and the arc is almost a line.
    double l = (q.z - p.z) * (r.x - q.x) / 2 - (r.z - q.z) * (q.x - p.x) / 2;
    double t = std::fabs(l) <= 1e-6 ? 1e6 : ((m2x - m1x) * (r.x - q.x) + (m2z - m1z) * (r.z - q.z)) / 2 / l;
    double ex = m1x + t * (q.z - p.z), ez = m1z + t * (p.x - q.x);
    double rad = std::hypot(r.x - ex, r.z - ez);
    double d0 = std::hypot(b.pts[0].x - ex, b.pts[0].z - ez), d1 = std::hypot(b.pts[1].x - ex, b.pts[1].z - ez);
    // Clamping at 0 matters for radii under 2.5, where squaring a negative bound would shut out
    // points near the centre. With radius 10, b may start 7.5 to 12.5 from the centre.
    double lo = std::max(rad - 2.5, 0.0);
    return std::fabs(r.speed) <= std::fabs(b.pts[0].speed) + 15 && lo * lo <= d0 * d0 &&
           d0 * d0 <= (rad + 2.5) * (rad + 2.5) && std::fabs(d1 - d0) <= 2;
}

int gate_count()
{
    std::vector<uint8_t> b = generated_file("pinegully/timing_gates");
    std::string text(b.begin(), b.end());
    size_t from = text.find("checkpoints:"), to = text.find("firstlap:");
    int n = 0;
    for (size_t i = from; i < to; i++)
        n += text[i] == '\n';
    // The newline that ends the "checkpoints:" line is not a gate, hence the minus one. If that
    // heading is missing the result is -1, which the caller's check on m refuses.
    return n - 1;
}

struct start_spot {
    double x, z, angle;
};

std::vector<start_spot> start_gates()
{
    std::vector<uint8_t> b = generated_file("pinegully/timing_gates");
    std::istringstream in(std::string(b.begin(), b.end()));
    std::vector<start_spot> out;
    std::string line;
    std::getline(in, line);
    // The first line is a heading, and the list ends at the first line that does not open with a
    // bracket.
    while (std::getline(in, line) && line[0] == '[') {
        start_spot s{};
        double y = 0;
        std::sscanf(line.c_str(), "[%lf %lf %lf] %lf", &s.x, &y, &s.z, &s.angle);
        out.push_back(s);
    }
    return out;
}

TEST(RacingLines, EveryLevelJoinsUpRoundTheLap)
{
    int m = gate_count();
    ASSERT_GT(m, 2);
    std::vector<start_spot> grid = start_gates();
    const course& c = course_get();
    for (const char* name : {"lines_novice", "lines_amateur", "lines_expert"}) {
        SCOPED_TRACE(name);
        int segments = 0;
        store s = read_lines(name, segments);
        // The first m segments are the first lap and the next m the normal lap. With 3 gates,
        // segments 0 to 2 run into 3 to 5, and 5 leads back to 3.
        ASSERT_EQ(segments, 2 * m);
        // The first segment has one line for each start gate, in the same order, which the start
        // check further down relies on.
        ASSERT_EQ(s[0].size(), grid.size());
        for (int seg = 0; seg < segments; seg++) {
            ASSERT_FALSE(s[size_t(seg)].empty()) << seg;
            int next = seg + 1 == segments ? m : seg + 1;  // the normal lap closes on itself
            for (const line& l : s[size_t(seg)]) {
                EXPECT_GE(l.pts.size(), size_t(3)) << seg;
                EXPECT_EQ(l.count, int(l.pts.size()));
                EXPECT_EQ(l.tests, 5);
                EXPECT_EQ(l.failures, 0);
                EXPECT_EQ(l.best1, l.time1);
                EXPECT_EQ(l.best2, l.time2);
                EXPECT_EQ(l.sum1, 5 * l.time1);
                EXPECT_EQ(l.sum2, 5 * l.time2);
                // time2 covers this segment plus the next one, taken along the first line of the
                // next.
                EXPECT_EQ(l.time2, l.time1 + s[size_t(next)][0].time1) << seg;
                for (const line& k : s[size_t(next)])
                    EXPECT_TRUE(compatible(l, k)) << seg << " into " << next;
                for (const point& p : l.pts) {
                    course_hit h = course_nearest(c, p.x, p.z);
                    EXPECT_TRUE(h.near);
                    // Lines keep 3 inside the course edge; the 0.01 allows for rounding.
                    EXPECT_LE(std::fabs(h.lateral), course_half_width(c, h.s) - 3 + 0.01) << seg;
                    EXPECT_LE(std::fabs(p.speed), 90);
                }
            }
        }
        // The first lap runs into the normal lap's first segment.
        EXPECT_TRUE(compatible(s[size_t(m - 1)][0], s[size_t(m)][0]));
        for (size_t i = 0; i < grid.size(); i++) {
            // Forward of a start gate is (-sin, -cos) of its angle.
            double sx = grid[i].x + 0.625 * std::sin(grid[i].angle), sz = grid[i].z + 0.625 * std::cos(grid[i].angle);
            // The expected start is 0.625 behind the gate. At angle 0 forward is -z, so that point
            // has z larger by 0.625, and the line must begin within 4 of it.
            EXPECT_LT(std::hypot(s[0][i].pts[0].x - sx, s[0][i].pts[0].z - sz), 4) << i;
        }
    }
}

TEST(RacingLines, JumpsAreFlownAndLowerSkillsRideSlower)
{
    int segments = 0;
    store expert = read_lines("lines_expert", segments);
    store novice = read_lines("lines_novice", segments);
    int airborne = 0;
    double expert_lap = 0, novice_lap = 0;
    // Only the second half, the normal lap, is summed, along the first line of each segment.
    for (int seg = segments / 2; seg < segments; seg++) {
        for (const point& p : expert[size_t(seg)][0].pts)
            airborne += p.speed < 0;
        expert_lap += expert[size_t(seg)][0].time1;
        novice_lap += novice[size_t(seg)][0].time1;
    }
    EXPECT_GT(airborne, 4);
    EXPECT_GT(novice_lap, expert_lap * 1.05);
    // With an expert lap of 100 the novice lap must fall between 105 and about 118.6.
    EXPECT_LT(novice_lap, expert_lap / 0.85 + 1);
}

// From point to point (0.25 s) and into the next segment, no line asks
// for more than the bike does under a robot: it brakes at under 0.5 g,
// from a landing too, and speeds up at under 0.625 g.
TEST(RacingLines, SpeedChangesNoFasterThanTheBikeBrakesOrSpeedsUp)
{
    for (const char* name : {"lines_novice", "lines_amateur", "lines_expert"}) {
        SCOPED_TRACE(name);
        int segments = 0;
        store s = read_lines(name, segments);
        ASSERT_GT(segments, 2);
        for (int seg = 0; seg < segments; seg++) {
            int next = seg + 1 == segments ? segments / 2 : seg + 1;
            for (const line& l : s[size_t(seg)]) {
                std::vector<double> v;
                for (const point& p : l.pts)
                    v.push_back(std::fabs(p.speed));
                // Adding the next segment's first speed puts the seam between segments under the
                // same limits.
                v.push_back(std::fabs(s[size_t(next)][0].pts[0].speed));
                for (size_t k = 1; k < v.size(); k++) {
                    // With g taken as 32, a step of 0.25 s may lose at most 4 and gain at most 5.
                    EXPECT_LE(v[k - 1] - v[k], 0.5 * 32 * 0.25) << seg << " point " << k;
                    EXPECT_LE(v[k] - v[k - 1], 0.625 * 32 * 0.25) << seg << " point " << k;
                }
            }
        }
    }
}

}  // namespace
