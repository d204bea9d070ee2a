/*
 * Timing gates and lap sequences.
 *
 * "timing_gates" is a list of sections, each opened by a keyword word:
 * "startinggate:" (up to 40 lines "[x y z] angle"), "checkpoints:" (up to
 * 256 lines "radius [point] [direction]"), then "firstlap:" and
 * "normallap:" with up to 256 entries each. A section ends at the first
 * line that does not scan. Entries are normalised so that every one names
 * an existing gate; the track has timing only when there are gates and
 * both laps hold at least one timed entry, otherwise all of it but the
 * start gates is dropped. Nothing here prints anything while reading.
 *
 * Start gates are kept where the file put them: the statue stands 3 ft
 * behind, and the writer writes the gate, not the statue.
 */
#include "track/objects/timing.h"

#include "foundation/files/scan.h"
#include "track/objects/object_save.h"
#include "track/objects/statue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

track_timing timing;

namespace {

constexpr int word_size = 81;  // " %80s "

int read_word(data_file* f, char (&word)[word_size])
{
    word[0] = 0;
    return file_scanf(f, " %80s ", word) == 1;
}

void read_start_gates(data_file* f)
{
    start_gate g{};
    while (timing.start_gate_count < timing_max_start_gates &&
           file_scanf(f, " [ %f %f %f ] %f ", &g.x, &g.y, &g.z, &g.angle) == 4) {
        g.statue = track_add_statue(g.x - 3 * std::sin(g.angle), g.y, g.z - 3 * std::cos(g.angle),
                                    g.angle, "@startgate.qb", "@startgate.ppm", "@startgate.shp");
        g.drop = 0;
        timing.start_gates[size_t(timing.start_gate_count++)] = g;
    }
}

void read_checkpoints(data_file* f)
{
    timing_gate g{};
    while (timing.gates.size() < size_t(timing_max_gates) &&
           file_scanf(f, "%f [ %f %f %f ] [ %f %f %f ] ", &g.radius, &g.point[0], &g.point[1],
                      &g.point[2], &g.direction[0], &g.direction[1], &g.direction[2]) == 7)
        timing.gates.push_back(g);
    timing.gate_count = int(timing.gates.size());
}

// Appends up to timing_max_lap entries; returns how many were timed.
int read_lap(data_file* f, int* length)
{
    int timed = 0, e = 0;
    *length = 0;
    while (*length < timing_max_lap && file_scanf(f, "%d", &e) == 1) {
        timing.lap_sequence.push_back(e);
        timed += e < timing_untimed;
        ++*length;
    }
    return timed;
}

int normalise_entry(int e, int gate_count)
{
    if (e < 0)
        return 0;
    int untimed = e >= timing_untimed ? timing_untimed : 0;
    return untimed + std::min(e % timing_untimed, gate_count - 1);
}

void drop_gates()
{
    std::array<start_gate, timing_max_start_gates> kept = timing.start_gates;
    int kept_count = timing.start_gate_count;
    timing = {};
    timing.start_gates = kept;
    timing.start_gate_count = kept_count;
}

int read_timing(data_file* f)
{
    char word[word_size];
    if (!read_word(f, word))
        return 0;
    if (std::strcmp(word, "startinggate:") == 0) {
        read_start_gates(f);
        if (!read_word(f, word))
            return 0;
    }
    if (std::strcmp(word, "checkpoints:") != 0)
        return 0;
    read_checkpoints(f);
    if (!read_word(f, word))
        return 0;
    if (std::strcmp(word, "firstlap:") == 0) {
        timing.first_lap_timed = read_lap(f, &timing.first_lap_length);
        if (!read_word(f, word))
            return 0;
    }
    if (std::strcmp(word, "normallap:") == 0)
        timing.normal_lap_timed = read_lap(f, &timing.normal_lap_length);
    for (int& e : timing.lap_sequence)
        e = normalise_entry(e, timing.gate_count);
    return timing.gate_count > 0 && timing.first_lap_length > 0 && timing.normal_lap_length > 0 &&
           timing.first_lap_timed > 0 && timing.normal_lap_timed > 0;
}

int write_timing(data_file* f)
{
    int ok = 1;
    if (timing.start_gate_count > 0) {
        ok &= file_puts(f, "startinggate:\n") >= 0;
        for (int i = 0; i < timing.start_gate_count; i++) {
            const start_gate& g = timing.start_gates[size_t(i)];
            ok &= file_printf(f, "[%f %f %f] %f\n", g.x, g.y, g.z, g.angle) >= 0;
        }
    }
    if (timing.gate_count > 0) {
        ok &= file_puts(f, "checkpoints:\n") >= 0;
        for (const timing_gate& g : timing.gates)
            ok &= file_printf(f, "%f [%f %f %f] [%f %f %f]\n", g.radius, g.point[0], g.point[1],
                              g.point[2], g.direction[0], g.direction[1], g.direction[2]) >= 0;
    }
    const char* keywords[2] = {"firstlap:\n", "normallap:\n"};
    int lengths[2] = {timing.first_lap_length, timing.normal_lap_length};
    size_t at = 0;
    for (int part = 0; part < 2; part++) {
        if (lengths[part] <= 0)
            continue;
        ok &= file_puts(f, keywords[part]) >= 0;
        for (int i = 0; i < lengths[part]; i++)
            ok &= file_printf(f, "%d ", timing.lap_sequence[at + size_t(i)]) >= 0;
        ok &= file_puts(f, "\n") >= 0;
        at += size_t(lengths[part]);
    }
    return ok;
}

}  // namespace

int track_load_timing_gates(const char* path)
{
    timing = {};
    file_handle f(file_open(path, "rb"));
    if (!f)
        return 0;
    if (read_timing(f.get())) {
        timing.gates.shrink_to_fit();
        timing.lap_sequence.shrink_to_fit();
        return 1;
    }
    drop_gates();
    return 0;
}

int track_save_timing_gates(const char* folder_path)
{
    return object_save(folder_path, "timing_gates", write_timing);
}

int timing_entry_at(int p)
{
    int first = timing.first_lap_length, normal = timing.normal_lap_length;
    if (normal <= 0 || p < 0)
        return -1;
    if (p < first)
        return timing.lap_sequence[size_t(p)];
    return timing.lap_sequence[size_t(first + (p - first) % normal)];
}

int race_timed_gate_count(int n)
{
    int first = timing.first_lap_length, normal = timing.normal_lap_length;
    if (n <= 0 || normal <= 0)
        return 0;
    auto timed_in = [](int from, int count) {
        int t = 0;
        for (int i = 0; i < count; i++)
            t += timing_entry_timed(timing.lap_sequence[size_t(from + i)]);
        return t;
    };
    if (n < first)
        return timed_in(0, n);
    int laps = (n - first) / normal, rest = (n - first) % normal;
    return timing.first_lap_timed + laps * timing.normal_lap_timed + timed_in(first, rest);
}
