// The data check. The archive must lie at the top of a data folder under
// exactly its name: it is opened as a real file, never through the index,
// an archive or a ".gz" fallback.
#include "foundation/files/data_check.h"

#include "foundation/files/archive.h"
#include "foundation/files/folders.h"
#include "foundation/files/rmd160.h"
#include "platform/host/host.h"
#include "platform/log/log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

static const char* expected_digest = data_expected_digest;

void data_check_set_expected(const char* hex40)
{
    expected_digest = hex40 ? hex40 : data_expected_digest;
}

int data_digest_of_file(const char* path, uint8_t* digest20)
{
    struct closer {
        void operator()(FILE* f) const { fclose(f); }
    };
    std::unique_ptr<FILE, closer> f(host_open_file(path, "rb"));
    if (!f)
        return 0;
    rmd160_state s;
    rmd160_init(&s);
    std::array<uint8_t, 256> buf;
    for (int fed = 0; fed < data_check_bytes;) {
        size_t n = fread(buf.data(), 1, buf.size(), f.get());
        if (n == 0)
            break;
        int take = std::min(int(n), data_check_bytes - fed);
        rmd160_update(&s, buf.data(), take);
        fed += take;
    }
    rmd160_final(&s);
    std::copy(s.digest.begin(), s.digest.end(), digest20);
    return 1;
}

// Hands the log its file: the log reads a first message "BRAM_LOGFILE=path"
// (after formatting, so the folder name is never a format) as its path,
// unless the user set the variable.
static void data_name_log_file(const char* folder)
{
    log_printf("BRAM_LOGFILE=%slastlog.txt", folder);
}

int data_locate()
{
    if (const char* folder = data_folder(0)) {
        host_make_parent_folders(folder);
        data_name_log_file(folder);
    }
    for (int i = 0; const char* folder = data_folder(i); i++) {
        std::string path = std::string(folder) + data_archive_name;
        std::array<uint8_t, rmd160_digest_size> digest;
        if (!data_digest_of_file(path.c_str(), digest.data()) ||
            !rmd160_equals_hex(expected_digest, digest.data()))
            continue;
        // The digest covers the first mebibyte only: an archive cut short
        // or damaged past it is no game data either.
        std::vector<archive_member> members;
        if (archive_read_directory(path.c_str(), members))
            return 1;
    }
    return 0;
}
