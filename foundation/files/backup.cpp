/*
 * Copies a file to a free numbered name before the path is opened for the caller. The copy must be
 * complete first, because a mode such as "wb" empties the old file on opening.
 */
#include "foundation/files/backup.h"

#include "platform/host/host.h"

#include <array>
#include <memory>
#include <string>

namespace {

struct file_closer {
    void operator()(FILE* f) const { fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

int backup_copy(FILE* from, FILE* to)
{
    std::array<char, 65536> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), from))
        if (fwrite(buf.data(), 1, n, to) != n)
            return 0;
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    return !ferror(from);
}

}  // namespace

int backup_keep(const char* path)
{
    host_status st;
    if (!host_stat(path, &st))
        return 1;
    if (st.is_folder)
        return 0;
    file_ptr old(host_open_file(path, "rb"));
    if (!old)
        return 0;
    for (int n = 1; n <= backup_max_number; n++) {
        std::string name = std::string(path) + ".~" + std::to_string(n) + "~";
        if (host_stat(name.c_str(), &st))
            continue;
        // 'x': never write through a name that appeared meanwhile.
        file_ptr copy(host_open_file(name.c_str(), "wbx"));
        if (!copy)
            continue;
        bool ok = backup_copy(old.get(), copy.get());
        // Closing flushes the last buffered bytes, so a failed write may show only here. release()
        // keeps the pointer from closing the file again.
        ok = fclose(copy.release()) == 0 && ok;
        if (!ok)
            remove(name.c_str());
        return ok;
    }
    return 0;
}

FILE* backup_open(const char* path, const char* mode)
{
    return backup_keep(path) ? host_open_file(path, mode) : nullptr;
}
