/*
 * Turns the text header at the front of a demo into a demo_header, and back. Reading goes line by
 * line through one helper that counts the bytes it takes, so the final count is the offset at
 * which the frames begin. Values are gathered in a local header and moved to the caller only after
 * the last check has passed. Writing puts out the same lines in the same order: the numbers, the
 * track, then two lines per rider.
 */
#include "game/demo/demo_file.h"

#include "foundation/files/data_name.h"

#include <cstdio>

namespace {

constexpr int demo_line_max = 1023;

enum line_result { line_ok, line_cut_short, line_too_long };

// One line without its line feed; *used counts the bytes taken.
line_result demo_read_line(data_file* f, std::string* line, int* used)
{
    line->clear();
    for (;;) {
        int c = file_getc(f);
        if (c < 0)
            return line_cut_short;
        ++*used;
        if (c == '\n')
            return line_ok;
        // The line feed is tested first, so a line of exactly 1023 characters still passes; one
        // more character is counted in *used but not stored.
        if (int(line->size()) >= demo_line_max)
            return line_too_long;
        line->push_back(char(c));
    }
}

// A skin field is kept only as a data name inside the data folders.
std::string demo_skin(const std::string& field)
{
    if (field.size() < 2 || field[0] != '@' || !data_name_is_safe(std::string_view(field).substr(1)))
        return {};
    return field;
}

void demo_split_rider(const std::string& line, demo_rider* r)
{
    std::string* fields[] = {&r->model, &r->gear, &r->bike, &r->wheels, &r->helmet};
    size_t start = 0;
    for (std::string* field : fields) {
        // "a|b" sets the model and the gear and leaves the other fields as they were; text after a
        // fifth bar is dropped.
        size_t bar = line.find('|', start);
        *field = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    for (std::string* skin : {&r->gear, &r->bike, &r->wheels, &r->helmet})
        *skin = demo_skin(*skin);
}

int demo_refuse(const char** reason, const char* why)
{
    *reason = why;
    return 0;
}

}  // namespace

int demo_record_size(int version)
{
    return version == 4 ? 26 : version == 5 ? 39 : 0;
}

int demo_header_read(data_file* f, demo_header* out, const char** reason)
{
    demo_header h;
    std::string line;
    int used = 0;
    line_result got = demo_read_line(f, &line, &used);
    if (got == line_too_long)
        return demo_refuse(reason, "not a demo");
    int version = 0, riders = 0, length = 0, laps = 0, start = demo_default_start_tick;
    // Three numbers are enough: "RV4 2 0" leaves laps at 0 and start at the default, because
    // sscanf does not touch targets it never reaches.
    int n = std::sscanf(line.c_str(), "RV%d %d %d %d %d", &version, &riders, &length, &laps, &start);
    if (n < 3)
        return demo_refuse(reason, got == line_cut_short ? "cut short" : "not a demo");
    if (demo_record_size(version) == 0)
        return demo_refuse(reason, "bad version");
    // The rider loop below indexes h.riders with this count, so it must be bounded first.
    if (riders < 0 || riders > demo_max_riders)
        return demo_refuse(reason, "bad rider count");
    if (length < 0 || laps < 0 || start < 0)
        return demo_refuse(reason, "bad race numbers");
    // Tested after the numbers, so that a bad version or count is reported as such even when the
    // line feed is missing.
    if (got != line_ok)
        return demo_refuse(reason, "cut short");
    if (demo_read_line(f, &h.track, &used) != line_ok)
        return demo_refuse(reason, "cut short");
    for (int r = 0; r < riders; r++) {
        demo_rider& rider = h.riders[size_t(r)];
        if (demo_read_line(f, &line, &used) != line_ok)
            return demo_refuse(reason, "cut short");
        demo_split_rider(line, &rider);
        if (demo_read_line(f, &line, &used) != line_ok)
            return demo_refuse(reason, "cut short");
        rider.number = line.substr(0, 3);
    }
    h.version = version;
    h.rider_count = riders;
    h.length = length;
    h.laps = laps;
    h.start_tick = start;
    h.header_length = used;
    *out = std::move(h);
    return 1;
}

int demo_header_write(data_file* f, const demo_header& h)
{
    int ok = file_printf(f, "RV%02d %d %d %d %d\n%s\n", h.version, h.rider_count, h.length, h.laps,
                         h.start_tick, h.track.c_str()) >= 0;
    for (int r = 0; ok && r < h.rider_count && r < demo_max_riders; r++) {
        const demo_rider& d = h.riders[size_t(r)];
        ok = file_printf(f, "%s|%s|%s|%s|%s\n%s\n", d.model.c_str(), d.gear.c_str(), d.bike.c_str(),
                         d.wheels.c_str(), d.helmet.c_str(), d.number.c_str()) >= 0;
    }
    return ok;
}
