// Reading the ".series" files. The format is read token by token, so line
// breaks do not matter: the title, the opponent count and skill word, the
// opponents' numbers, the event count, then per event its name, track,
// minutes and laps, 40 moto points and 40 round points. Names are a word or
// a text between double quotes. Every count and value is checked before it
// is used; the first bad one refuses the file.
#include "game/series/series.h"

#include "foundation/core/console.h"
#include "foundation/core/debug.h"
#include "foundation/files/index.h"
#include "foundation/files/name_pool.h"
#include "foundation/files/scan.h"
#include "foundation/files/stream.h"
#include "game/shell.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// series_load_all builds one record per series file: series_read fills it, the standings add the
// finished events, and the round ranks are computed last because they rest on those positions. The
// readers return 1 or 0 and leave the cause of a failure in a string that travels up unchanged to
// the console line. A refused record is dropped whole, so the list gains only files that passed.
// Names are interned because the records keep bare pointers that outlive the strings read here.
std::vector<series_record> series_list;
series_running series_running_event;

namespace {

constexpr const char* series_suffix = ".series";

int is_space(int c)
{
    // The negative end-of-file value matches none of these, so loops that skip space stop there.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A word, or the text between double quotes; the first series_name_max
// characters are kept.
int read_name(data_file* f, std::string* out)
{
    out->clear();
    int c = file_getc(f);
    while (is_space(c))
        c = file_getc(f);
    if (c < 0)
        return 0;
    bool quoted = c == '"';
    if (quoted)
        c = file_getc(f);
    for (;; c = file_getc(f)) {
        // The end of the file may close a plain word but not a quoted text, so a missing closing
        // quote counts as a failed read.
        if (c < 0)
            return !quoted;
        // The closing quote or space is consumed, so the next read starts after it. An empty pair
        // of quotes is a valid, empty name.
        if (quoted ? c == '"' : is_space(c))
            return 1;
        // Characters past the limit are still read, only not kept; otherwise the rest of a long
        // name would be taken for the next value.
        if (out->size() < size_t(series_name_max))
            out->push_back(char(c));
    }
}

int read_int(data_file* f, int* v)
{
    return file_scanf(f, "%d", v) == 1;
}

std::string reason_of(const char* format, ...) RV_PRINTF(1, 2);
std::string reason_of(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 255 characters and still terminated.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

int series_skill_of(const char* word)
{
    if (std::strcmp(word, "Novice") == 0)
        return series_novice;
    if (std::strcmp(word, "Amateur") == 0)
        return series_amateur;
    // The match is exact and case-sensitive, and every other word means expert: "novice" gives
    // series_expert.
    return series_expert;
}

int read_points(data_file* f, std::array<int, series_slots>* points, int event, std::string* reason)
{
    // Exactly series_slots values are read, however few riders the series has; a shorter list
    // would take its missing points from whatever follows.
    for (int& p : *points) {
        if (!read_int(f, &p)) {
            *reason = reason_of("event %d: points missing", event);
            return 0;
        }
        if (p < 0 || p > series_max_points) {
            *reason = reason_of("event %d: points %d not in 0..%d", event, p, series_max_points);
            return 0;
        }
    }
    return 1;
}

int read_event(data_file* f, std::span<const track_entry> tracks, int k, series_event* e,
               std::string* reason)
{
    std::string name, track;
    if (!read_name(f, &name) || !read_name(f, &track)) {
        *reason = reason_of("event %d missing", k);
        return 0;
    }
    // The field's default of 0 is a valid track index, so -1 has to mark "not found". The loop
    // below stops at the first track whose directory matches exactly.
    e->track = -1;
    for (size_t i = 0; i < tracks.size() && e->track < 0; i++)
        if (tracks[i].dir == track)
            e->track = int(i);
    if (e->track < 0) {
        *reason = reason_of("event %d: track \"%.40s\" not installed", k, track.c_str());
        return 0;
    }
    e->name = str_intern(name.c_str());
    debug_printf("  event %s (%s)\n", track.c_str(), e->name);
    if (!read_int(f, &e->minutes) || !read_int(f, &e->laps)) {
        *reason = reason_of("event %d: minutes or laps missing", k);
        return 0;
    }
    if (e->minutes < 0 || e->minutes > series_max_limit || e->laps < 0 || e->laps > series_max_limit) {
        *reason = reason_of("event %d: minutes %d or laps %d not in 0..%d", k, e->minutes, e->laps,
                            series_max_limit);
        return 0;
    }
    // The moto points stand first in the file. If they fail, the round points are not read and the
    // first reason is kept.
    return read_points(f, &e->moto_points, k, reason) && read_points(f, &e->round_points, k, reason);
}

int read_opponents(data_file* f, series_record* s, std::string* reason)
{
    int n;
    // Holds the 1023 characters the scan below may store plus the terminator; the two sizes must
    // change together.
    char skill[series_name_max + 1];
    if (!read_int(f, &n)) {
        *reason = "opponent count missing";
        return 0;
    }
    // Checked before the loop below uses n, as numbers has only series_slots places and the player
    // needs one position beyond the opponents.
    if (n < 0 || n > series_max_opponents) {
        *reason = reason_of("%d opponents, not 0..%d", n, series_max_opponents);
        return 0;
    }
    if (file_scanf(f, "%1023s", skill) != 1) {
        *reason = "skill missing";
        return 0;
    }
    s->opponent_count = n;
    s->skill = series_skill_of(skill);
    for (int i = 0; i < n; i++) {
        int& v = s->numbers[size_t(i)];
        if (!read_int(f, &v)) {
            *reason = reason_of("opponent %d missing", i + 1);
            return 0;
        }
        if (v < 0 || v > series_max_number) {
            *reason = reason_of("opponent number %d not in 0..%d", v, series_max_number);
            return 0;
        }
        // Finishers are matched to opponents by number and the first match wins, so a second
        // opponent with the same number could never be placed. For 5, 7, 5 the third is refused
        // against the first.
        for (int j = 0; j < i; j++)
            if (s->numbers[size_t(j)] == v) {
                *reason = reason_of("opponent number %d given twice", v);
                return 0;
            }
    }
    return 1;
}

int ends_with(const char* name, const char* suffix)
{
    size_t n = std::strlen(name), k = std::strlen(suffix);
    // The length test comes first, because for a shorter name the pointer would fall before its
    // start. A "_standings" file does not end in the suffix and is passed over.
    return n >= k && std::strcmp(name + n - k, suffix) == 0;
}

}  // namespace

int series_read(data_file* f, std::span<const track_entry> tracks, series_record* s,
                std::string* reason)
{
    std::string title;
    if (!read_name(f, &title)) {
        *reason = "title missing";
        return 0;
    }
    // s->file must already be set by the caller, as the debug line prints it. On a later failure
    // the record is left partly filled.
    s->title = str_intern(title.c_str());
    debug_printf("series %s (%s)\n", s->file.c_str(), s->title);
    if (!read_opponents(f, s, reason))
        return 0;
    int count;
    if (!read_int(f, &count)) {
        *reason = "event count missing";
        return 0;
    }
    if (count < 0 || count > series_max_events) {
        *reason = reason_of("%d events, not 0..%d", count, series_max_events);
        return 0;
    }
    s->events.clear();
    for (int k = 1; k <= count; k++) {
        // A fresh event each time, so its positions and ranks start at zero.
        series_event e;
        if (!read_event(f, tracks, k, &e, reason))
            return 0;
        debug_printf("  event %s (%s)\n", tracks[size_t(e.track)].dir.c_str(), e.name);
        s->events.push_back(e);
    }
    return 1;
}

void series_load_all()
{
    series_list.clear();
    // The running event holds indexes into the list just emptied, so it is reset with it.
    series_running_event = {};
    for (const char* const* n = file_list_all(); n && *n; n++) {
        if (!ends_with(*n, series_suffix))
            continue;
        series_record s;
        s.file = *n;
        s.standings_path = "@" + s.file + "_standings";
        std::string reason;
        file_handle f(file_open(("@" + s.file).c_str(), "rb"));
        int ok = f ? series_read(f.get(), program.tracks, &s, &reason) : 0;
        if (!f)
            reason = "cannot be opened";
        if (!ok) {
            // A refusal costs only this series; the loop goes on with the next file.
            console_printf("Series \"%s\" refused: %s\n", s.file.c_str(), reason.c_str());
            continue;
        }
        f.reset();
        // Needs the opponent count and events read above, and has to come before the ranks, which
        // cover only events marked as done.
        series_read_standings(&s);
        series_compute_round_ranks(&s);
        series_list.push_back(std::move(s));
    }
}
