/*
 * Copies the last lap's recording in blocks of up to 1024 bytes and commits it as the best lap
 * only once the whole input was read and written.
 */
#include "game/race/race_best_lap.h"

#include "foundation/files/stream.h"

#include <string>

int race_keep_best_lap_demo(const char* folder)
{
    std::string base = std::string("@") + folder + "/";
    data_file* in = file_open((base + "lastlap.rvdemo").c_str(), "rb");
    if (!in)
        return 0;
    data_file* out = file_open_replace((base + "fastlap.rvdemo").c_str());
    if (!out) {
        file_close(in);
        return 0;
    }
    char block[1024];
    int ok = 1;
    for (int n; ok && (n = file_read(in, block, sizeof block)) > 0;)
        ok = file_write(out, block, n) == n;
    // The loop also ends on a failed read, so the error test is what tells that from the end of
    // the file.
    ok = ok && !file_error(in);
    file_close(in);
    if (!ok) {
        file_close(out);  // drops the temporary
        return 0;
    }
    return file_replace_commit(out);
}
