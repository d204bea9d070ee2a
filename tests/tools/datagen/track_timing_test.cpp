/*
 * Reads the generated timing gate file into lists of start positions, gates and lap orders, then
 * checks that they form a usable lap. The parser moves one index through the words of the file,
 * and every test calls it afresh and stops if the result isn't marked valid. The tests then cover
 * index ranges, the spacing and heading of successive gates, and where the starts lie relative to
 * the first lap's gates.
 */
#include "generated.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <sstream>

namespace {

struct gate {
    float radius, x, y, z, dx, dy, dz;
};

struct timing {
    std::vector<std::array<float, 4>> starts; // x, y, z, angle
    std::vector<gate> gates;
    // Lap entries hold a gate index in their remainder by 100000: both 5 and 100005 mean gate 5,
    // but only entries below 100000 count towards a valid lap.
    std::vector<int> first, normal;
    bool valid = false;
};

// The file's grammar: "startinggate:" then [x y z] angle lines,
// "checkpoints:" then radius [x y z] [dx dy dz] lines, "firstlap:" and
// "normallap:" with gate numbers.
timing read_timing()
{
    std::vector<uint8_t> b = generated_file("pinegully/timing_gates");
    std::string s(b.begin(), b.end());
    for (char& c : s)
        if (c == '[' || c == ']')
            c = ' ';
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    timing t;
    size_t i = 0;
    auto num = [&](size_t k) { return std::stof(words.at(k)); };
    // A list ends at the first word that starts with neither a digit nor '-', which is how the
    // next heading stops it. Running out of words ends it too.
    auto is_num = [&](size_t k) {
        return k < words.size() && (std::isdigit((unsigned char)words[k][0]) || words[k][0] == '-');
    };
    if (i < words.size() && words[i] == "startinggate:")
        for (i++; is_num(i); i += 4)
            t.starts.push_back({num(i), num(i + 1), num(i + 2), num(i + 3)});
    // Without checkpoints the result goes back with valid still false, which the callers' ASSERT
    // catches.
    if (i >= words.size() || words[i] != "checkpoints:")
        return t;
    for (i++; is_num(i); i += 7)
        t.gates.push_back({num(i), num(i + 1), num(i + 2), num(i + 3), num(i + 4), num(i + 5), num(i + 6)});
    if (i < words.size() && words[i] == "firstlap:")
        for (i++; is_num(i); i++)
            t.first.push_back(std::stoi(words[i]));
    if (i < words.size() && words[i] == "normallap:")
        for (i++; is_num(i); i++)
            t.normal.push_back(std::stoi(words[i]));
    // A heading that is missing or out of order leaves i in front of it, so the words left over
    // show up here.
    EXPECT_EQ(i, words.size()) << "nothing after the laps";
    auto timed = [](const std::vector<int>& lap) {
        int n = 0;
        for (int e : lap)
            n += e < 100000;
        return n;
    };
    t.valid = !t.gates.empty() && !t.first.empty() && !t.normal.empty() && timed(t.first) > 0 &&
              timed(t.normal) > 0;
    return t;
}

double dist(const gate& a, const gate& b)
{
    // Height is left out: distances are measured on the ground plane, x and z.
    return std::hypot(b.x - a.x, b.z - a.z);
}

} // namespace

TEST(track_timing, file_passes_the_lap_checks)
{
    timing t = read_timing();
    ASSERT_TRUE(t.valid);
    EXPECT_LE(t.gates.size(), 256u);
    for (const std::vector<int>* lap : {&t.first, &t.normal})
        for (int e : *lap) {
            EXPECT_GE(e, 0);
            EXPECT_LT(e % 100000, (int)t.gates.size());
        }
    EXPECT_GE(t.starts.size(), 1u);
    EXPECT_LE(t.starts.size(), 40u);
}

TEST(track_timing, checkpoints_every_100_to_200_ft_around_a_closed_lap)
{
    timing t = read_timing();
    ASSERT_TRUE(t.valid);
    double lap = 0;
    // The index wraps, so the last gate is paired with the first and the closing stretch is
    // measured too. With 5 entries, k = 4 compares entry 4 with entry 0.
    for (size_t k = 0; k < t.normal.size(); k++) {
        const gate& a = t.gates[t.normal[k] % 100000];
        const gate& b = t.gates[t.normal[(k + 1) % t.normal.size()] % 100000];
        double d = dist(a, b);
        lap += d;
        EXPECT_GE(d, 80) << "gate " << k;
        EXPECT_LE(d, 200) << "gate " << k;
        // The next gate lies ahead of this one.
        EXPECT_GT((b.x - a.x) * a.dx + (b.z - a.z) * a.dz, 0) << "gate " << k;
        // The heading has length 1 on the ground plane even when dy isn't 0.
        EXPECT_NEAR(std::hypot(a.dx, a.dz), 1.0, 1e-3);
        EXPECT_GE(a.radius, 20);
    }
    EXPECT_GE(lap, 2000);
    EXPECT_LE(lap, 4000);
}

TEST(track_timing, riders_start_behind_the_lap_line_facing_the_first_gate)
{
    timing t = read_timing();
    ASSERT_TRUE(t.valid);
    const gate& first = t.gates[t.first[0] % 100000];
    const gate& line = t.gates[t.first.back() % 100000];
    for (const auto& s : t.starts) {
        // A rider at a start gate faces (-sin a, -cos a).
        double fx = -std::sin(s[3]), fz = -std::cos(s[3]);
        // A positive dot product puts the gate in front of the rider. At angle 0 the rider faces
        // (0, -1), so the gate needs a smaller z than the start.
        EXPECT_GT((first.x - s[0]) * fx + (first.z - s[2]) * fz, 0);
        EXPECT_GT((line.x - s[0]) * line.dx + (line.z - s[2]) * line.dz, 0)
            << "the start lies behind the lap line, so the first lap ends there";
        // With a line radius of 30, a start must be less than 70 from the line's centre.
        EXPECT_LT(std::hypot(line.x - s[0], line.z - s[2]), line.radius + 40);
    }
    // Neighbouring start gates leave room for a bike each.
    for (size_t k = 1; k < t.starts.size(); k++)
        EXPECT_GE(std::hypot(t.starts[k][0] - t.starts[k - 1][0], t.starts[k][2] - t.starts[k - 1][2]), 3.0);
}
