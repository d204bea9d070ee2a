#include "foundation/files/backup.h"

#include "foundation/files/sys.h"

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
    return !ferror(from);
}

}  // namespace

FILE* backup_open(const char* path, const char* mode)
{
    sys_status st;
    if (!sys_status_of(path, &st))
        return fopen(path, mode);
    if (st.is_folder)
        return nullptr;
    file_ptr old(fopen(path, "rb"));
    if (!old)
        return nullptr;
    for (int n = 1; n <= backup_max_number; n++) {
        std::string name = std::string(path) + ".~" + std::to_string(n) + "~";
        if (sys_status_of(name.c_str(), &st))
            continue;
        // 'x': never write through a name that appeared meanwhile.
        file_ptr copy(fopen(name.c_str(), "wbx"));
        if (!copy)
            continue;
        bool ok = backup_copy(old.get(), copy.get());
        ok = fclose(copy.release()) == 0 && ok;
        if (!ok) {
            remove(name.c_str());
            return nullptr;
        }
        return fopen(path, mode);
    }
    return nullptr;
}
