// Damaged lines files in a race on the sample track. The shipped novice
// lines, each time with one kind of damage, lie in a private user folder;
// the program starts, races four robots and shuts down. The damage costs
// its record only and one warning naming the file, the robots race on the
// rest (or, with nothing left, brake on the grid), and the lines saved
// afterwards are the good records alone.
#include "program_child.h"

#include "bike/physics/bike.h"
#include "bike/robots/line_store.h"
#include "game/race/race_setup.h"
#include "game/race/race_state.h"
#include "game/race/race_step.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int robots = 4;
constexpr int novice = 0;

// A lines file as text: per segment its records, each its number line and
// then its point lines.
struct lines_text {
    std::string header;
    std::vector<std::vector<std::vector<std::string>>> segments;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> text_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Reads a file the way the writer wrote it; empty segments when it is not
// such a file.
lines_text parse(const std::string& text)
{
    lines_text t;
    std::vector<std::string> lines = text_lines(text);
    size_t at = 0;
    if (lines.empty())
        return t;
    t.header = lines[at++];
    while (at < lines.size()) {
        int records = std::stoi(lines[at++]);
        std::vector<std::vector<std::string>> segment;
        for (int r = 0; r < records && at < lines.size(); r++) {
            std::vector<std::string> record = {lines[at++]};
            int count = std::stoi(record[0]);
            for (int k = 0; k < count && at < lines.size(); k++)
                record.push_back(lines[at++]);
            segment.push_back(record);
        }
        t.segments.push_back(segment);
    }
    return t;
}

std::string print(const lines_text& t)
{
    std::string out = t.header + "\n";
    for (const auto& segment : t.segments) {
        out += std::to_string(segment.size()) + "\n";
        for (const auto& record : segment)
            for (const std::string& l : record)
                out += l + "\n";
    }
    return out;
}

// The record's numbers with one replaced.
std::string with_number(const std::string& numbers, int index, const std::string& value)
{
    std::stringstream in(numbers);
    std::vector<std::string> n;
    for (std::string w; in >> w;)
        n.push_back(w);
    n.at(size_t(index)) = value;
    std::string out;
    for (const std::string& w : n)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// One kind of damage: what it does to the shipped text, and the records it
// leaves good.
struct damage_case {
    const char* name;
    std::function<std::string(lines_text& good)> damage;  // the damaged file; `good` loses the bad record
    int nothing_left;
};

// Point lines that hold the same point to a float's precision (the
// shipped file was printed from doubles).
bool same_point(const std::string& a, const std::string& b)
{
    double p[5], q[5];
    if (std::sscanf(a.c_str(), "[%lf %lf %lf] %lf %lf", &p[0], &p[1], &p[2], &p[3], &p[4]) != 5 ||
        std::sscanf(b.c_str(), "[%lf %lf %lf] %lf %lf", &q[0], &q[1], &q[2], &q[3], &q[4]) != 5)
        return false;
    for (int i = 0; i < 5; i++)
        if (!(std::fabs(p[i] - q[i]) <= 1e-6 + 1e-6 * std::fabs(q[i])))
            return false;
    return true;
}

std::string shipped_text() { return read_file(std::string(RV_RUN_DIR) + "/pinegully/lines_novice"); }

// Damage in the grid segment's last lines, which the four robots on the
// first row do not start on.
std::vector<std::string>& grid_record(lines_text& t, int from_end)
{
    auto& grid = t.segments.at(0);
    return grid.at(grid.size() - 1 - size_t(from_end));
}

std::string damage_and_drop(lines_text& good, int from_end, const std::function<void(std::vector<std::string>&)>& f)
{
    lines_text bad = good;
    f(grid_record(bad, from_end));
    auto& grid = good.segments.at(0);
    grid.erase(grid.end() - 1 - from_end);
    return print(bad);
}

const damage_case cases[] = {
    {"NanPoint",
     [](lines_text& good) {
         return damage_and_drop(good, 0, [](std::vector<std::string>& r) { r.at(2) = "[nan 2.000000 700.000000] 40.000000 0.000000"; });
     },
     0},
    {"InfText",
     [](lines_text& good) {
         return damage_and_drop(good, 1, [](std::vector<std::string>& r) { r.at(3) = "[276.0 2.9 700.0] inf 0.000000"; });
     },
     0},
    {"CountOne",
     [](lines_text& good) {
         return damage_and_drop(good, 2, [](std::vector<std::string>& r) {
             r.resize(2);
             r[0] = with_number(r[0], 0, "1");
         });
     },
     0},
    {"CountOfABillion",
     [](lines_text& good) {
         return damage_and_drop(good, 3, [](std::vector<std::string>& r) { r[0] = with_number(r[0], 0, "1000000000"); });
     },
     0},
    {"NegativeTests",
     [](lines_text& good) {
         return damage_and_drop(good, 4, [](std::vector<std::string>& r) { r[0] = with_number(r[0], 3, "-5"); });
     },
     0},
    {"CutLastRecord",
     [](lines_text& good) {
         std::string text = print(good);
         good.segments.back().pop_back();
         // Into the second-last point of the last record.
         size_t end = text.rfind('\n', text.size() - 2);
         end = text.rfind('\n', end - 1);
         return text.substr(0, end + 8);
     },
     0},
    {"NothingLeft",
     [](lines_text& good) {
         std::string text = print(good);
         for (auto& s : good.segments)
             s.clear();
         // Into the second point of the first record.
         size_t at = text.find('\n');
         at = text.find('\n', at + 1);
         at = text.find('\n', at + 1);
         at = text.find('\n', at + 1);
         return text.substr(0, at + 10);
     },
     1},
};

void PrintTo(const damage_case& c, std::ostream* out) { *out << c.name; }

std::string user_lines(const std::string& home) { return home + "/Rutvale/pinegully/lines_novice"; }

// In the child: start-up reads the damaged file; a race of four robots on
// what was read.
int race_child(const std::string& home, const lines_text& good, int nothing_left)
{
    if (!program_child_startup(home, {"--track", "pinegully"}))
        return 10;
    int codes[max_riders] = {};
    for (int i = 0; i < robots; i++)
        codes[i] = lineup_robot;
    race_reset(codes, 0, 0, 0, 1, novice);
    if (line_store.segments != int(good.segments.size()))
        return 11;
    for (int k = 0; k < line_store.segments; k++) {
        size_t stored = 0;
        for (const line_slot& s : lines_segment(k))
            stored += !s.points.empty();
        EXPECT_EQ(stored, good.segments[size_t(k)].size()) << "segment " << k;
    }
    float grid[robots][3];
    for (int i = 0; i < robots; i++) {
        if (!bikes[i])
            return 12;
        const dReal* p = dBodyGetPosition(bikes[i]->bodies[bike_body_frame]);
        for (int c = 0; c < 3; c++)
            grid[i][c] = float(p[c]);
    }
    // Long enough for the start and the first stretches.
    int until = race.race_start_tick + 30 * 128;
    while (race.race_clock < until)
        race_tick();
    for (int i = 0; i < robots; i++) {
        const bike* b = bikes[i];
        const dReal* p = dBodyGetPosition(b->bodies[bike_body_frame]);
        float moved = std::hypot(float(p[0]) - grid[i][0], float(p[2]) - grid[i][2]);
        EXPECT_TRUE(std::isfinite(moved)) << "robot " << i;
        if (nothing_left) {
            EXPECT_LT(moved, 2.0f) << "robot " << i;
            EXPECT_EQ(b->front_brake, 1) << "robot " << i;
            EXPECT_EQ(b->rear_brake, 1) << "robot " << i;
            EXPECT_EQ(b->dab, 1) << "robot " << i;
        } else {
            // Off the grid on lines of the first stretches. (Whether
            // each makes every gate is the controller's to answer.)
            EXPECT_GT(moved, 50.0f) << "robot " << i;
            EXPECT_GE(b->robot_stretch, 2) << "robot " << i;
        }
    }
    shell_shutdown();
    return 0;
}

struct LinesFileRace : testing::TestWithParam<damage_case> {};

TEST_P(LinesFileRace, TheDamageCostsItsRecordAndOneWarning)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    const damage_case& c = GetParam();
    lines_text good = parse(shipped_text());
    ASSERT_EQ(good.segments.size(), 36u);
    std::string damaged = c.damage(good);
    scratch_folder made("rv_lines_race");
    std::string home = program_child_home(1, made);
    if (!std::getenv("RV_PROGRAM_CHILD_RUN")) {
        std::filesystem::create_directories(home + "/Rutvale/pinegully");
        std::ofstream(user_lines(home), std::ios::binary) << damaged;
    }
    program_child_run(1, [&] { return race_child(home, good, c.nothing_left); });

    // One warning, naming the file.
    int warnings = 0, named = 0;
    for (const std::string& l : text_lines(read_file(home + "/log.txt"))) {
        if (l.find("Warning: lines file") == std::string::npos)
            continue;
        warnings++;
        named += l.find("'pinegully/lines_novice'") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(named, 1);

    // The save writes the good records only: the same records, the same
    // points (their statistics may have grown in the race).
    lines_text saved = parse(read_file(user_lines(home)));
    ASSERT_EQ(saved.segments.size(), good.segments.size());
    EXPECT_EQ(saved.header, good.header);
    for (size_t k = 0; k < good.segments.size(); k++) {
        ASSERT_EQ(saved.segments[k].size(), good.segments[k].size()) << "segment " << k;
        for (size_t r = 0; r < good.segments[k].size(); r++) {
            const std::vector<std::string>&a = saved.segments[k][r], &b = good.segments[k][r];
            ASSERT_EQ(a.size(), b.size()) << "segment " << k << " record " << r;
            for (size_t i = 1; i < a.size(); i++)
                EXPECT_TRUE(same_point(a[i], b[i])) << a[i] << " for " << b[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, LinesFileRace, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<damage_case>& info) { return info.param.name; });

}  // namespace
