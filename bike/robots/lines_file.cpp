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
 * fewer than two points or more than any lap records, a point that does
 * not read or is not finite, a record cut short) is read past and its slot
 * left empty, so the rest of the file still reads; one warning names a
 * file that held such records. Points are lines of their own that start
 * with "[", which is how a short record is told from the next one. Ids and
 * pick times are not stored.
 */
#include "bike/robots/line_store.h"

#include "foundation/core/console.h"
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
    return n.count >= 2 && n.count <= lines_max_points;
}

int point_finite(const line_point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::isfinite(p.speed) && std::isfinite(p.lean);
}

// The next point line: 1 with a whole, finite point; 0 for a line that
// starts as a point but is not one (the rest of it is read past); -1 when
// no point line follows.
int read_point(data_file* f, line_point* p)
{
    if (file_scanf(f, " [") != 0)
        return -1;
    if (file_scanf(f, " %f %f %f ] %f %f", &p->x, &p->y, &p->z, &p->speed, &p->lean) == 5)
        return point_finite(*p);
    for (int c = file_getc(f); c != '\n' && c != -1; c = file_getc(f)) {
    }
    return 0;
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

lines_record lines_read_slot(data_file* f, line_slot* slot)
{
    slot_numbers n;
    if (file_scanf(f, " %d %d %d %d %d %d %d %d %d ", &n.count, &n.time1, &n.time2, &n.tests,
                   &n.best1, &n.best2, &n.sum1, &n.sum2, &n.failures) < 9)
        return lines_record_none;
    line_point p;
    if (!numbers_valid(n)) {
        // Whatever its count says, its points are the point lines that
        // follow.
        while (read_point(f, &p) >= 0) {
        }
        return lines_record_bad;
    }
    std::vector<line_point> points;
    points.reserve(size_t(n.count));
    int good = 1;
    for (int k = 0; k < n.count; k++) {
        int r = read_point(f, &p);
        if (r < 0)
            return lines_record_bad;
        good &= r;
        points.push_back(p);
    }
    if (!good)
        return lines_record_bad;
    if (!slot)
        return lines_record_good;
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
    return lines_record_good;
}

namespace {

std::string lines_path(const char* file_name)
{
    return std::string("@") + track_folder + "/" + file_name;
}

// What reading the segments met: the bad records left out, and the
// segment where the file stopped reading before its end (-1 when none).
struct segments_read {
    int bad = 0;
    int stopped = -1;
};

segments_read read_segments(data_file* f)
{
    segments_read r;
    for (int k = 0; k < line_store.segments; k++) {
        int records;
        if (file_scanf(f, " %d ", &records) != 1 || records < 0) {
            r.stopped = k;
            return r;
        }
        // Once a record's numbers do not read, nothing after them will: a
        // huge announced count ends there instead of trying on.
        std::span<line_slot, lines_per_segment> segment = lines_segment(k);
        for (int l = 0; l < records; l++) {
            lines_record got = lines_read_slot(f, l < lines_per_segment ? &segment[size_t(l)] : nullptr);
            if (got == lines_record_none) {
                r.stopped = k;
                return r;
            }
            r.bad += got == lines_record_bad;
        }
        if (debug_level > 0)
            log_printf("%d: %d\n", k, records);
    }
    return r;
}

void warn_damage(const char* name, const segments_read& r)
{
    const char* plural = r.bad == 1 ? "" : "s";
    if (r.stopped >= 0)
        console_printf("Warning: lines file '%.900s' does not read past segment %d: %d bad record%s left out",
                       name, r.stopped, r.bad, plural);
    else if (r.bad > 0)
        console_printf("Warning: lines file '%.900s' is damaged: %d bad record%s left out", name, r.bad,
                       plural);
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

// Only what the reader takes back is written: a point that is not finite
// would print as "nan" or "inf", and a line of one point is no line.
int writable(const line_slot& s)
{
    slot_numbers n = {int(s.points.size()), s.time1, s.time2, s.tests, s.best1, s.best2,
                      s.sum1, s.sum2, s.failures};
    if (!numbers_valid(n))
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
    warn_damage(lines_path(lines_file_name(level)).c_str() + 1, read_segments(f.get()));
}

void lines_save(const char* file_name)
{
    if (!learn || line_store.segments == 0)
        return;
    file_handle f{file_open_replace(lines_path(file_name).c_str())};
    if (f && write_store(f.get()))
        file_replace_commit(f.release());
}
