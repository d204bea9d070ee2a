/*
 * Lines files: the racing-line store as text, one file per skill level.
 *
 *     ct03 <segments>
 *     <lines in segment 0>
 *     <count> <time1> <time2> <tests> <best1> <best2> <sum1> <sum2> <failures>
 *     [<x> <y> <z>] <speed> <lean>          (count lines)
 *     ...
 *
 * A file for another segment count is ignored whole (the gates changed).
 * A record that cannot be right (a negative number, a time beyond "none",
 * more points than any lap records) or that holds a number that is not
 * finite is read past and its slot left empty, so the rest of the file
 * still reads. Ids and pick times are not stored.
 */
#include "bike/robots/line_store.h"

#include "foundation/files/scan.h"
#include "foundation/files/stream.h"
#include "foundation/core/debug.h"
#include "bike/robots/robots.h"
#include "track/load/track_choice.h"
#include "platform/log/log.h"

#include <cmath>
#include <string>

constexpr int lines_max_points = 100000;
constexpr int lines_max_sum = 100000000;
constexpr int lines_max_count = 65535;
constexpr int lines_rescale_passes = 17;

namespace {

struct slot_numbers {
    int count, time1, time2, tests, best1, best2, sum1, sum2, failures;
};

int numbers_valid(const slot_numbers& n)
{
    for (int v : {n.count, n.time1, n.time2, n.tests, n.best1, n.best2, n.sum1, n.sum2, n.failures})
        if (v < 0)
            return 0;
    for (int time : {n.time1, n.time2, n.best1, n.best2})
        if (time > lines_no_time)
            return 0;
    return n.count <= lines_max_points;
}

int point_finite(const line_point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::isfinite(p.speed) && std::isfinite(p.lean);
}

// 1 when a whole point was read.
int read_point(data_file* f, line_point* p)
{
    return file_scanf(f, " [ %f %f %f ] %f %f ", &p->x, &p->y, &p->z, &p->speed, &p->lean) == 5;
}

// Old evidence weighs less: statistics that outgrew their limits are
// halved, keeping the averages.
void rescale(line_slot& s)
{
    for (int pass = 0; pass < lines_rescale_passes &&
                       (s.sum2 > lines_max_sum || s.tests > lines_max_count ||
                        s.failures > lines_max_count);
         pass++) {
        int h = s.tests / 2;
        if (h != 0) {
            s.sum1 = h * (s.sum1 / s.tests);
            s.sum2 = h * (s.sum2 / s.tests);
            s.tests = h;
        }
        s.failures /= 2;
    }
    s.sum1 = std::min(s.sum1, lines_max_sum);
    s.sum2 = std::min(s.sum2, lines_max_sum);
    s.tests = std::min(s.tests, lines_max_count);
    s.failures = std::min(s.failures, lines_max_count);
}

}  // namespace

int lines_read_slot(data_file* f, line_slot* slot)
{
    slot_numbers n;
    if (file_scanf(f, " %d %d %d %d %d %d %d %d %d ", &n.count, &n.time1, &n.time2, &n.tests,
                   &n.best1, &n.best2, &n.sum1, &n.sum2, &n.failures) < 9)
        return 0;
    line_point p;
    if (!slot || !numbers_valid(n)) {
        for (int k = 0; k < n.count && read_point(f, &p); k++) {
        }
        return 1;
    }
    std::vector<line_point> points;
    points.reserve(size_t(n.count));
    int finite = 1;
    for (int k = 0; k < n.count; k++) {
        if (!read_point(f, &p))
            return 1;
        finite &= point_finite(p);
        points.push_back(p);
    }
    if (!finite)
        return 1;
    slot->points = std::move(points);
    slot->time1 = n.time1;
    slot->time2 = n.time2;
    slot->tests = n.tests;
    slot->best1 = n.best1;
    slot->best2 = n.best2;
    slot->sum1 = n.sum1;
    slot->sum2 = n.sum2;
    slot->failures = n.failures;
    slot->id = ++line_id_counter;
    rescale(*slot);
    return 1;
}

namespace {

std::string lines_path(const char* file_name)
{
    return std::string("@") + track_folder + "/" + file_name;
}

void read_segments(data_file* f)
{
    for (int k = 0; k < line_store.segments; k++) {
        int records;
        if (file_scanf(f, " %d ", &records) != 1)
            return;
        // Once a record's numbers do not read, nothing after them will: a
        // huge announced count ends there instead of trying on.
        std::span<line_slot, lines_per_segment> segment = lines_segment(k);
        for (int l = 0; l < records; l++)
            if (!lines_read_slot(f, l < lines_per_segment ? &segment[size_t(l)] : nullptr))
                return;
        if (debug_level > 0)
            log_printf("%d: %d\n", k, records);
    }
}

int write_slot(data_file* f, const line_slot& s)
{
    if (file_printf(f, "%d %d %d %d %d %d %d %d %d\n", int(s.points.size()), s.time1, s.time2,
                    s.tests, s.best1, s.best2, s.sum1, s.sum2, s.failures) < 0)
        return 0;
    for (const line_point& p : s.points)
        if (file_printf(f, "[%f %f %f] %f %f\n", double(p.x), double(p.y), double(p.z),
                        double(p.speed), double(p.lean)) < 0)
            return 0;
    return 1;
}

// A line with a point that is not finite would print as "nan" or "inf",
// which no reader takes: it is left out.
int writable(const line_slot& s)
{
    if (s.points.empty())
        return 0;
    for (const line_point& p : s.points)
        if (!point_finite(p))
            return 0;
    return 1;
}

int write_store(data_file* f)
{
    if (file_printf(f, "ct03 %d\n", line_store.segments) < 0)
        return 0;
    for (int k = 0; k < line_store.segments; k++) {
        std::span<line_slot, lines_per_segment> segment = lines_segment(k);
        int lines = 0;
        for (const line_slot& s : segment)
            lines += writable(s);
        if (file_printf(f, "%d\n", lines) < 0)
            return 0;
        for (const line_slot& s : segment)
            if (writable(s) && !write_slot(f, s))
                return 0;
    }
    return 1;
}

}  // namespace

void lines_load(int level)
{
    if (line_store.segments == 0)
        return;
    lines_level = level;
    file_handle f{file_open(lines_path(lines_file_name(level)).c_str(), "rb")};
    if (!f)
        return;
    int segments;
    if (file_scanf(f.get(), "ct03 %d ", &segments) != 1 || segments != line_store.segments)
        return;
    read_segments(f.get());
}

void lines_save(const char* file_name)
{
    if (!learn || line_store.segments == 0)
        return;
    file_handle f{file_open_replace(lines_path(file_name).c_str())};
    if (f && write_store(f.get()))
        file_replace_commit(f.release());
}
