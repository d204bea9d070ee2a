// The standings file and the round ranks. A standings row holds the N + 1
// one-based finishing positions of one done event, opponents first, the
// player last; reading stops at the first incomplete row, at a value that
// is no position, or after the last event.
#include "game/series/series.h"

#include "foundation/core/console.h"
#include "foundation/files/scan.h"
#include "foundation/files/stream.h"

namespace {

// Saving goes through this pointer so that series_set_standings_write can swap in another writer.
// A replacement must return the number of bytes it took, since anything but the full length counts
// as a failed save.
int (*standings_write)(data_file* f, const void* data, int count) = file_write;

// Turns the file's one-based places into zero-based ones. A failure can leave the array half
// filled, so the caller passes a scratch row.
int read_row(data_file* f, int riders, std::array<int, series_slots>* position)
{
    for (int r = 0; r < riders; r++) {
        int v;
        if (file_scanf(f, "%d", &v) != 1 || v < 1 || v > riders)
            return 0;
        (*position)[size_t(r)] = v - 1;
    }
    return 1;
}

}  // namespace

void series_read_standings(series_record* s)
{
    // Cleared before the file is opened, so a missing file means that no event is done.
    s->events_done = 0;
    file_handle f(file_open(s->standings_path.c_str(), "rb"));
    if (!f)
        return;
    int riders = s->opponent_count + 1;
    for (series_event& e : s->events) {
        std::array<int, series_slots> row{};
        if (!read_row(f.get(), riders, &row))
            return;
        // Stored only once the whole row has been read; an incomplete row leaves the event's old
        // positions alone and uncounted.
        e.position = row;
        s->events_done++;
    }
}

std::string series_standings_text(const series_record& s)
{
    std::string text;
    for (int k = 0; k < s.events_done; k++) {
        for (int r = 0; r <= s.opponent_count; r++)
            text += std::to_string(s.events[size_t(k)].position[size_t(r)] + 1) + " ";
        text += "\n";
    }
    return text;
}

void series_set_standings_write(int (*write)(data_file* f, const void* data, int count))
{
    standings_write = write ? write : file_write;
}

int series_write_standings(const series_record& s)
{
    std::string text = series_standings_text(s);
    data_file* f = file_open_replace(s.standings_path.c_str());
    // A file that couldn't be made and a short write both end up as 0 here; only a full write goes
    // on to the commit.
    int ok = f && standings_write(f, text.data(), int(text.size())) == int(text.size());
    if (ok)
        ok = file_replace_commit(f);
    else if (f)
        file_close(f);
    if (!ok)
        console_printf("Couldn't save \"%s_standings\"\n", s.file.c_str());
    return ok;
}

void series_compute_round_ranks(series_record* s)
{
    int riders = s->opponent_count + 1;
    // Points add up over the motos of one round and are cleared after the event that closes it.
    std::array<int, series_slots> total{};
    for (int k = 0; k < s->events_done; k++) {
        series_event& e = s->events[size_t(k)];
        for (int r = 0; r < riders; r++)
            total[size_t(r)] += e.moto_points[size_t(e.position[size_t(r)])];
        // A zero for first place marks an event that doesn't close a round: its points stay in the
        // total and it gets no ranks.
        if (e.round_points[0] == 0)
            continue;
        std::array<bool, series_slots> ranked{};
        // Picks the best unranked rider once per rank. With two riders on 47 points from places
        // 1-2 and 2-1, the second ranks higher, having the better place in the closing moto.
        for (int rank = 0; rank < riders; rank++) {
            int best = -1;
            for (int r = 0; r < riders; r++) {
                if (ranked[size_t(r)])
                    continue;
                if (best < 0 || total[size_t(r)] > total[size_t(best)] ||
                    (total[size_t(r)] == total[size_t(best)] && e.position[size_t(r)] < e.position[size_t(best)]))
                    best = r;
            }
            ranked[size_t(best)] = true;
            e.round_rank[size_t(best)] = rank;
        }
        total = {};
    }
}
