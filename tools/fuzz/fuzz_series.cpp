// The series reader on any bytes, with standings after the first NUL byte:
// a series that loads keeps its counts in range, and its standings, round
// ranks, table and grid stay inside their arrays.
#include "foundation/files/stream.h"
#include "game/series/series_table.h"
#include "game/shell.h"
#include "fuzz_scratch.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t head = nul ? size_t(nul - data) : size;
    fuzz_write_input("f.series_standings", nul ? nul + 1 : data + size, nul ? size - head - 1 : 0);
    const char* name = fuzz_write_input("f.series", data, head);
    program.tracks = {{"pinegully", "Pine Gully"}, {"flat", "Flat"}};

    series_record s;
    s.file = "f.series";
    s.standings_path = "@f.series_standings";
    std::string reason;
    file_handle f(file_open(name, "rb"));
    if (!f || !series_read(f.get(), program.tracks, &s, &reason)) {
        if (f && reason.empty())
            abort();
        return 0;
    }
    if (s.opponent_count < 0 || s.opponent_count > series_max_opponents ||
        s.events.size() > size_t(series_max_events))
        abort();
    series_read_standings(&s);
    if (s.events_done < 0 || s.events_done > int(s.events.size()))
        abort();
    series_compute_round_ranks(&s);
    for (int b = 0; b < series_block_count(s); b++)
        series_block_standings(s, b);
    for (const series_round& r : series_rounds(s))
        for (int rider = 0; rider <= s.opponent_count; rider++)
            series_cell_text(s, r, rider);
    series_grid(s);
    series_next_event_text(s);
    return 0;
}
